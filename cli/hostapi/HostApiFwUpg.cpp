// A function's firmware upgrade from an image file and its firmware dump.
// On the local host the library runs both. A remote host gets the image
// itself: the file is read whole here and sent in 64 KiB pieces with the
// upgrade request (the save file stays the agent's own), and the agent's
// answer is the upgrade's return code as it sent it. A remote host has no
// firmware dump.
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
// The characters of the option text the request carries.
constexpr size_t kSentOptionLength = 4;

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

// The upgrade through the agent; *sent false when the request could not be
// prepared (the status is then the preparation's failure).
GAM_STATUS RemoteFwUpg(GAM_HOST_RECORD* host, uint32_t function, uint8_t noReset, uint8_t force,
                       const char* option, const char* image, uint32_t* returnCode, bool* sent) {
  *sent = false;
  FWUpgRequest request;
  memset(&request, 0, sizeof request);
  request.iVersion = 1;
  request.iHash = static_cast<int>(function);
  request.bDeferDeviceReset = noReset;
  request.bForce = force;
  strncpy(request.szFWType, option, kSentOptionLength);
  std::vector<unsigned char> bytes;
  GAM_STATUS status = ReadImage(image, bytes);
  std::vector<FlashData> pieces;
  if (status == 0) status = CutImage(bytes, pieces);
  if (status != 0) return PrepareFailed(status);
  request.FlashData = pieces.data();
  *sent = true;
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
  return result;
}

}  // namespace

GAM_STATUS GAM_FwUpg(uint32_t function, uint8_t noReset, uint8_t force, const char* option, const char* image,
                     const char* saveImage, uint32_t* returnCode) {
  static const char name[] = "GAM_FwUpg";
  if (option == nullptr || image == nullptr || saveImage == nullptr || returnCode == nullptr)
    return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered ", name);
  GAM_HOST_RECORD* host = nullptr;
  if (!GamFindHost(GamFrame{name, "", kLostFull, nullptr, false}, GamKey{function, {&g_FunctionHandleMapList}}, &host))
    return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_FwUpg(function, noReset, force, option, image, saveImage, returnCode);
    OSSLogMessage(GAM_LOG_WARNING, "GAM_FwUpg-Returned : %d %d ", *returnCode, rc);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    bool sent = false;
    status = RemoteFwUpg(host, function, noReset, force, option, image, returnCode, &sent);
    if (!sent) return status;
  }
  TraceExit(name, status);
  return status;
}

namespace {

// The dump as the library answers it, with its return code line.
VtDM_Status LibraryDump(uint32_t function, uint32_t type, const char* saveImage, uint32_t* returnCode) {
  const VtDM_Status rc = VtDM_GetFirmwareDump(function, static_cast<eVtDM_DumpType>(type), saveImage, returnCode);
  OSSLogMessage(GAM_LOG_WARNING, "GAM_GetFirmwareDump-Returned : %d %d ", *returnCode, rc);
  return rc;
}

}  // namespace

// name, parameters; frame (steps, host-not-found line, library failure word,
// agent road live); entry line; key; missing argument; library call; agent
// step (GAM_ROAD, HostApiRoads.h).
GAM_ROAD(GAM_GetFirmwareDump, (uint32_t function, uint32_t type, const char* saveImage, uint32_t* returnCode),
         ("CEH", kLostFull, "Function", false), ("%s - Entered "), (function, {&g_FunctionHandleMapList}),
         GamMissing(saveImage == nullptr || returnCode == nullptr),
         LibraryDump(function, type, saveImage, returnCode), GAM_STATUS_NOT_IMPLEMENTED)
