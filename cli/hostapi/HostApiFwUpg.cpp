// A function's firmware upgrade from an image file and its firmware dump.
// On the local host the library runs both. A remote host gets the image
// itself: the file is read whole here and sent in 64 KiB pieces with the
// upgrade request (the save file stays the agent's own), and the agent's
// answer is the upgrade's return code as it sent it. A remote host has no
// firmware dump. The message of a return code is the library's, for either
// road.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "NamedFile.h"
#include "RemoteDispatch.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The file-read failure of the host API's status space.
constexpr GAM_STATUS kFileReadError = -28;
constexpr GAM_STATUS kFileOpenFailed = GAM_STATUS_BASE + VtDM_eFILE_OPEN_FAILED;
// The request carries the whole option text its field holds: an option
// cut to four characters would reach the agent as another one ("-vpdv0"
// as "-vpd", which takes the value file for a VPD image).

// A failure of the remote preparation: its line, no exit line.
GAM_STATUS PrepareFailed(GAM_STATUS status) {
  OSSLogMessage(GAM_LOG_WARNING, "GAM_FWUpg-RPC Error Status: 0x%x ", status);
  return status;
}

// The whole image file into image, read as every file an administrator
// names (a FIFO, a device or another user's link is never read); 0 or the
// preparation's failure.
GAM_STATUS ReadImage(const char* path, std::vector<unsigned char>& image) {
  std::string bytes;
  switch (vtdm::ReadNamedFile(path, bytes)) {
    case vtdm::NamedFileRefusal::kNone:
      break;
    case vtdm::NamedFileRefusal::kReadFailed:
      return kFileReadError;
    default:
      return kFileOpenFailed;
  }
  if (bytes.empty()) return kFileOpenFailed;
  try {
    image.assign(bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    return GAM_STATUS_NO_MEMORY;
  }
  return 0;
}

// The image as a chain of pieces: each full but the last, which holds the
// rest (empty when the size is a multiple of a piece).
GAM_STATUS CutImage(const std::vector<unsigned char>& image, std::vector<FlashData>& pieces) {
  const size_t width = sizeof(FlashData::data);
  const size_t count = image.size() / width + 1;
  try {
    pieces.resize(count);
  } catch (const std::bad_alloc&) {
    return GAM_STATUS_NO_MEMORY;
  }
  memset(pieces.data(), 0, count * sizeof(FlashData));
  for (size_t i = 0; i < count; ++i) {
    const size_t offset = i * width;
    const size_t n = i + 1 < count ? width : image.size() - offset;
    pieces[i].iSize = static_cast<int>(n);
    if (n > 0) memcpy(pieces[i].data, image.data() + offset, n);
    pieces[i].next = i + 1 < count ? &pieces[i + 1] : nullptr;
  }
  return 0;
}

// The upgrade through the agent; a request that could not be prepared ends
// the member with the preparation's failure, without its exit line.
GamOutcome RemoteFwUpg(GAM_HOST_RECORD* host, uint32_t function, uint8_t noReset, uint8_t force,
                       const char* option, const char* image, uint32_t* returnCode) {
  FWUpgRequest request;
  memset(&request, 0, sizeof request);
  request.iVersion = 1;
  request.iHash = static_cast<int>(function);
  request.bDeferDeviceReset = noReset;
  request.bForce = force;
  strncpy(request.szFWType, option, sizeof request.szFWType - 1);
  std::vector<unsigned char> bytes;
  GAM_STATUS status = ReadImage(image, bytes);
  std::vector<FlashData> pieces;
  if (status == 0) status = CutImage(bytes, pieces);
  if (status != 0) return {PrepareFailed(status), false};
  request.FlashData = pieces.data();
  Status response;
  memset(&response, 0, sizeof response);
  status = gu_RpcFwUpg(host->AgentSlot, &response, request);
  GAM_STATUS result = status;
  if (status != 0) {
    OSSLogMessage(GAM_LOG_WARNING, "GAM_FWUpg-RPC Error Status: 0x%x ",
                  status > 0 ? GAM_TranslateErrorCode_VtDM_TO_GAMAPI(status) : status);
  } else {
    result = response.iStatus;
  }
  OSSLogMessage(GAM_LOG_WARNING, "GAM_FWUpg- Error Code: %d ", result);
  *returnCode = static_cast<uint32_t>(result);
  return {result, true};
}

// The library's firmware operation with its return code line.
VtDM_Status LibraryFirmware(const char* name, const uint32_t* returnCode, VtDM_Status rc) {
  OSSLogMessage(GAM_LOG_WARNING, "%s-Returned : %d %d ", name, *returnCode, rc);
  return rc;
}

}  // namespace

#include "HostApiFwUpg.def"

// One table of messages serves both roads: an agent answers the return code
// alone, and its message is the library's linked here.
const char* GAM_GetFwUpgStatusText(int32_t returnCode) { return VtDM_GetFwUpgStatusText(returnCode); }
