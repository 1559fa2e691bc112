// Link codes of the object model's records (function, NIC device, port).
#ifndef VTDM_OBJIMP_TMLINKTYPES_H
#define VTDM_OBJIMP_TMLINKTYPES_H

#include <cstdint>

enum eLinkStatus : uint32_t {
  kLinkDown = 0,
  kLinkUp = 1,
};

enum eMediaType : uint32_t {
  kMediaTypeUnknown = 0,
  kMediaTypeUTP = 1,
  kMediaTypeBNC = 2,
  kMediaTypeAUI = 3,
  kMediaTypeFIBER = 4,
  kMediaTypeSERDES = 5,
  kMediaTypeSERDES_SGMII = 6,
  kMediaTypeXGXS = 7,
  kMediaTypeXGXS_SGMII = 8,
  kMediaTypeDA = 9,
  kMediaTypeKR = 10,
};

#endif
