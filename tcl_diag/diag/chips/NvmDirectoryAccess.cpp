// Chip support's road to the NVRAM directory: the directory reader over the
// driver's NVRAM requests, and the Zr4 directory over the driver's secure
// NVRAM access.
#include "ChipAccess.h"
#include "ChipNvram.h"
#include "NvmDirectory.h"
#include "Zr4NvmDirectory.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

namespace vtdm {
namespace chips {

uint32_t FindNvramImage(_ADAPTER_INFO* adapter, uint32_t type, uint32_t need, uint32_t* start, uint32_t* length) {
  uint32_t readStatus = VTMAPI_OK;
  const nvmdir::ReadFn read = [&](uint32_t offset, uint8_t* bytes, uint32_t len) {
    readStatus = ReadNvram(adapter, offset, bytes, len);
    return readStatus == VTMAPI_OK;
  };
  const nvmdir::Layout& layout =
      FamilyOf(adapter)->Serves(kFamilyExtendedNvmDirectory) ? nvmdir::kMorvikLayout : nvmdir::kZv2Layout;
  nvmdir::ImagePlace place;
  if (!nvmdir::FindImage(read, type, &place, layout)) {
    LogMsg(VTMAPI_LOG_DEBUG, "FindNvramImage() no image of type 0x%08X in the NVRAM directory\r\n", type);
    return readStatus != VTMAPI_OK ? readStatus : VTMAPI_NO_NVMDIR_FOUND;
  }
  if (place.length < need) {
    LogMsg(VTMAPI_LOG_DEBUG, "FindNvramImage() the image of type 0x%08X holds %u bytes, %u needed\r\n", type,
           place.length, need);
    return VTMAPI_INVALID_NVRAM_SIZE;
  }
  *start = place.start;
  if (length != nullptr) *length = place.length;
  return VTMAPI_OK;
}

uint32_t FindZr4NvramImage(_ADAPTER_INFO* adapter, uint32_t type, uint32_t need, uint32_t* start,
                           uint32_t* length) {
  uint32_t readStatus = VTMAPI_OK;
  const nvmdir::ReadFn read = [&](uint32_t offset, uint8_t* bytes, uint32_t len) {
    readStatus = secure_nvm_read(adapter->service_name, offset, len, bytes, 1);
    return readStatus == VTMAPI_OK;
  };
  nvmdir::ImagePlace place;
  if (!zr4dir::FindImage(read, type, &place)) {
    LogMsg(VTMAPI_LOG_DEBUG, "FindZr4NvramImage() no image of type %u in the NVRAM directory\r\n", type);
    return readStatus != VTMAPI_OK ? readStatus : VTMAPI_NO_NVMDIR_FOUND;
  }
  if (place.length < need) {
    LogMsg(VTMAPI_LOG_DEBUG, "FindZr4NvramImage() the image of type %u holds %u bytes, %u needed\r\n", type,
           place.length, need);
    return VTMAPI_INVALID_NVRAM_SIZE;
  }
  *start = place.start;
  if (length != nullptr) *length = place.length;
  return VTMAPI_OK;
}

}  // namespace chips
}  // namespace vtdm
