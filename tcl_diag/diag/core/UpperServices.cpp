/*
 * Holds the single table of upper-layer services, zeroed on first use.
 */
#include "UpperServices.h"

UpperServices& Upper() {
  static UpperServices services{};
  return services;
}
