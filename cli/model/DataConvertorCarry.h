// The field copy shared by the record conversions (DataConvertorUtil).
#ifndef VTDM_CLI_MODEL_DATA_CONVERTOR_CARRY_H
#define VTDM_CLI_MODEL_DATA_CONVERTOR_CARRY_H

#include <type_traits>

// Copies one field in the chosen direction, narrowing or widening to the
// destination's width. A macro: the host records are packed, and their fields
// cannot be bound to references.
#define CARRY_FIELD(h, m, toModel)                                    \
  do {                                                          \
    if (toModel) {                                              \
      (m) = static_cast<std::decay_t<decltype(m)>>(h);          \
    } else {                                                    \
      (h) = static_cast<std::decay_t<decltype(h)>>(m);          \
    }                                                           \
  } while (0)

#endif
