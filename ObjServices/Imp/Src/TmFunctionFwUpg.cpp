// A PCI function's firmware upgrade and NVRAM dump: the function selects its
// adapter for the firmware front end, which evaluates one command of its
// command table in a fresh interpreter; the front end's return code becomes
// the caller's return code and, mapped, the operation's status. One firmware
// operation runs in the process at a time: a second one is refused at once
// (code 8), whichever function it is on.
//
// The command reaches the interpreter as a list of words, so a file name is
// one literal word whatever it holds (blanks, quotes, brackets); a command
// that does not fit the front end's buffer whole is refused, never cut. The
// firmware option must be one of the upgrade command's image options (or a
// VPD value option): the command would read any other word as a file name.
#include "TmFunctionImp.h"

#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"  // g_AdapterInfoEx, g_TslyAdapterInfoEx
#include "FwUpgStatus.h"
#include "FwUpgUpgradeCmd.h"  // GetFwFileType

#include "NamedFile.h"
#include "SysRoot.h"
#include "TslyCounter.h"
#include "TslyDebug.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <string>
#include <unistd.h>
#include <vector>

#define FWUPG_LOG LinenoLog("TmFunctionFwUpg.cpp", __LINE__)

namespace {

constexpr U32 kFuncFwUpgLogProgress = 1;
constexpr U32 kFuncFwUpgLogFailure = 4;
// The front end's codes this operation gives itself.
constexpr U32 kFwBusy = 8;
constexpr U32 kFwFileUnreadable = 13;
// The longest VPD value line read from a value file.
constexpr size_t kVpdLineMax = 255;

// The firmware operations in progress in this process.
TslyCounter gFwUpgCounter(0);

// One firmware operation of a function: refused while another runs or while
// the function is in diagnostics mode; otherwise the function is the front
// end's selected device for the scope.
class FwOperation {
 public:
  FwOperation(bool& inDiag, bool busy) : m_inDiag(inDiag) {
    m_running = gFwUpgCounter.Increment() <= 1 && !busy;
    if (!m_running) gFwUpgCounter.Decrement();
    else m_inDiag = true;
  }
  ~FwOperation() {
    if (!m_running) return;
    m_inDiag = false;
    gFwUpgCounter.Decrement();
  }
  FwOperation(const FwOperation&) = delete;
  FwOperation& operator=(const FwOperation&) = delete;
  bool Running() const { return m_running; }

 private:
  bool& m_inDiag;
  bool m_running;
};

bool IsFirmwareNic(U32 nicType) { return nicType == 4 || nicType == 5 || nicType == 6; }

// A file name as the command takes it: forward slashes only.
std::string CommandPath(const char* name) {
  std::string path = name != nullptr ? name : "";
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The first line of a VPD value file (at most kVpdLineMax characters); false
// when the file cannot be opened or has no line. The name is the host's, as
// the upgrade's image names are: it is read under the host's root, as every
// file an administrator names is read (a FIFO, a device or another user's
// link is not).
bool ReadValueLine(const std::string& file, std::string& line) {
  const int fd = vtdm::OpenNamedFile(vtdm::RootPath(file), nullptr);
  if (fd < 0) return false;
  FILE* f = fdopen(fd, "r");
  if (f == nullptr) {
    close(fd);
    return false;
  }
  char buffer[kVpdLineMax + 1];
  const bool read = fgets(buffer, sizeof buffer, f) != nullptr;
  fclose(f);
  if (read) line = buffer;
  return read;
}

// An option the upgrade command takes as its image option ("-upg" is the
// PHY command's; "-fixmac" is one whose kind the image filter refuses).
bool IsImageOption(const char* option) {
  const FwupgZv2::eFwFileType kind = GetFwFileType(option);
  if (kind == FwupgZv2::kUnknownFw) return strcasecmp(option, "-fixmac") == 0;
  return kind != FwupgZv2::kPHY;
}

// The command's words for szFW, or the code that refuses it.
U32 BuildCommand(bool bNoReset, bool bForce, const char* szFW, const std::string& image,
                 const std::string& save, std::vector<std::string>& words) {
  const std::string fw = szFW;
  if (fw == "-vpdv0" || fw == "-vpdyb") {
    std::string line;
    if (!ReadValueLine(image, line)) {
      FWUPG_LOG.Print(kFuncFwUpgLogFailure, "TmFunctionImp::FwUpgZv2() failed to read file %s.\n", image.c_str());
      return kFwFileUnreadable;
    }
    if (fw == "-vpdv0") {
      if (!line.empty() && line.back() == '\n') line.pop_back();
      words = {"cfg", "-noreset", "-vpdv0", line};
    } else {
      words = {"cfg", "-vpdyb", line};
    }
    return kFwOk;
  }
  if (!IsImageOption(szFW)) {
    FWUPG_LOG.Print(kFuncFwUpgLogFailure, "TmFunctionImp::FwUpgZv2() %s is no firmware option.\n", szFW);
    return kFwUsage;
  }
  words = {"upgrade"};
  if (bNoReset) words.push_back("-noreset");
  if (bForce) words.push_back("-F");
  words.push_back(fw);
  words.push_back(image);
  words.push_back(save);
  return kFwOk;
}

// Works on the adapter selected in g_AdapterInfoEx; the result is eOk,
// eRebootRequired (code 95) or eFailed with the code in uFwupgReturnCode.
ErrorStatus FwUpgZv2(bool bNoReset, bool bForce, const char* szFW, const char* szImage,
                     const char* szSaveImage, U32& uFwupgReturnCode) {
  if (!_CanUpgradeFW(&g_AdapterInfoEx)) {
    FWUPG_LOG.Print(kFuncFwUpgLogFailure, "TmFunctionImp::FwUpgZv2() _CanUpgradeFW() returned false.\n");
    uFwupgReturnCode = kFwNicNotSupported;
    return eFailed;
  }
  std::vector<std::string> words;
  U32 code = BuildCommand(bNoReset, bForce, szFW, szImage, szSaveImage, words);
  if (code == kFwOk && !SetUpgCommand(words)) {
    FWUPG_LOG.Print(kFuncFwUpgLogFailure, "TmFunctionImp::FwUpgZv2() the command does not fit.\n");
    code = kFwUsage;
  }
  if (code != kFwOk) {
    uFwupgReturnCode = code;
    return eFailed;
  }
  g_uUpgRetCode = 0;
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) {
    g_uUpgRetCode = kFwInitFailure;
  } else {
    FWUPG_LOG.Print(kFuncFwUpgLogProgress, "TmFunctionImp::FwUpgZv2() calling ProcessCommand(%s).\n", g_szUpgCommand);
    ProcessCommand(interp);
    Tcl_DeleteInterp(interp);
  }
  uFwupgReturnCode = g_uUpgRetCode;
  if (g_uUpgRetCode == kFwOk) return eOk;
  if (g_uUpgRetCode == kFwRebootRequired) return eRebootRequired;
  FWUPG_LOG.Print(kFuncFwUpgLogFailure, "TmFunctionImp::FwUpgZv2() g_uUpgRetCode(%u).\n", g_uUpgRetCode);
  return eFailed;
}

// The frame of the function's two firmware operations: the NIC type and the
// one-at-a-time rule first, then the function is the front end's selected
// device while run(code) works.
template <class Run>
ErrorStatus FirmwareOperation(U32 nicType, bool& inDiag, const Vt_ADAPTER_INFO_EX& adapter,
                              const Vt_TSLY_ADAPTER_INFO_EX& tsly, U32& code, Run run) {
  if (!IsFirmwareNic(nicType)) {
    code = kFwNicNotSupported;
    return eFailed;
  }
  FwOperation op(inDiag, inDiag);
  if (!op.Running()) {
    code = kFwBusy;
    return eFailed;
  }
  g_AdapterInfoEx = adapter;
  g_TslyAdapterInfoEx = tsly;
  return run();
}

}  // namespace

ErrorStatus TmFunctionImp::FwUpg(bool bNoReset, bool bForce, const char* szFW, const char* szImage,
                                 const char* szSaveImage, U32& uFwupgReturnCode) {
  return FirmwareOperation(m_AdaptEx.adap_info.nic_type, m_bInDiag, m_AdaptEx, mTslyAdapt, uFwupgReturnCode, [&] {
    return FwUpgZv2(bNoReset, bForce, szFW != nullptr ? szFW : "", CommandPath(szImage).c_str(),
                    CommandPath(szSaveImage).c_str(), uFwupgReturnCode);
  });
}

ErrorStatus TmFunctionImp::GetFirmwareDump(eVtDM_DumpType uFwType, const char* szSaveImage,
                                           U32& uFwupgReturnCode) {
  return FirmwareOperation(m_AdaptEx.adap_info.nic_type, m_bInDiag, m_AdaptEx, mTslyAdapt, uFwupgReturnCode, [&] {
    const std::string file = CommandPath(szSaveImage);
    return static_cast<ErrorStatus>(DumpNvram(static_cast<U32>(uFwType),
                                              szSaveImage != nullptr ? file.c_str() : nullptr, uFwupgReturnCode));
  });
}

#undef FWUPG_LOG
