// The hooks of the Morvik image road (see MorvikImageRoad.h).
#include "MorvikImageRoad.h"

MorvikImageRoad& MorvikImages() {
  static MorvikImageRoad road = {};
  return road;
}
