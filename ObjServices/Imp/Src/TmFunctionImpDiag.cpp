// Diagnostics of a PCI function: diagnostics mode, driver suspend and resume,
// the nine adapter tests and the rules that decide which tests it supports.
#include "TmFunctionImp.h"

#include "TmLinkTypes.h"
#include "TmUtility.h"

#include "Clock.h"
#include "TslyDebug.h"
#include "VtmapiService.h"

#define DIAG_LOG LinenoLog("TmFunctionImpDiag.cpp", __LINE__)

namespace {

constexpr U32 kFuncDiagLogDetail = 8;

// Supported-test bits, in the order the command line utility lists them.
constexpr U16 kTestControlRegisters = 0x1;
constexpr U16 kTestMIIRegisters = 0x2;
constexpr U16 kTestEEPROM = 0x4;
constexpr U16 kTestInternalMemory = 0x8;
constexpr U16 kTestInterrupt = 0x20;
constexpr U16 kTestLoopBackMAC = 0x40;
constexpr U16 kTestLoopBackPhysical = 0x80;
constexpr U16 kTestLEDs = 0x100;

// Another party holding the diagnostics lock is waited for this often.
constexpr int kInitDiagAttempts = 5;
constexpr U32 kInitDiagRetryMs = 500;

// Maker record's flag of an external PHY.
constexpr U32 kSupportedExternalPhy = 0x1000;

bool IsTessalyNic(U32 nicType) {
  return nicType == kNIC_TSLYK373 || nicType == kNIC_TSLYK8V47 || nicType == kNIC_TSLYK8YXX;
}

}  // namespace

// ---- Tests, suspend and resume: the device-access code unchanged ------------

U32 TmFunctionImp::TestControlRegisters() { return VtmapiTestControlRegistersEx(m_uHdl); }

U32 TmFunctionImp::TestMIIRegisters() { return VtmapiTestMIIRegistersEx(m_uHdl); }

U32 TmFunctionImp::TestEEPROM() { return VtmapiTestEEPROMEx(m_uHdl); }

U32 TmFunctionImp::TestInternalMemory() {
  U32 uRet = VtmapiTestInternalMemoryEx(m_uHdl);
  DIAG_LOG.Print(kFuncDiagLogDetail, " TmFunctionImp::TestInternalMemory Hash = %u uRet = %d\n",
                 GetObjHandle(), static_cast<int>(uRet));
  return uRet;
}

U32 TmFunctionImp::TestCPU() {
  U32 uRet = VtmapiTestCPUEx(m_uHdl);
  DIAG_LOG.Print(kFuncDiagLogDetail, " TmFunctionImp::TestCPU Hash = %u uRet = %d\n", GetObjHandle(),
                 static_cast<int>(uRet));
  return uRet;
}

U32 TmFunctionImp::TestInterrupt() {
  U32 uRet = VtmapiTestInterruptEx(m_uHdl);
  DIAG_LOG.Print(kFuncDiagLogDetail, " TmFunctionImp::TestInterrupt Hash = %u uRet = %d\n", GetObjHandle(),
                 static_cast<int>(uRet));
  return uRet;
}

U32 TmFunctionImp::TestLoopBackMAC() { return VtmapiTestLoopBackEx(m_uHdl, VTMAPI_LOOPBACK_MAC); }

U32 TmFunctionImp::TestLoopBackPhysical() {
  U32 uRet = VtmapiTestLoopBackEx(m_uHdl, VTMAPI_LOOPBACK_PHY);
  DIAG_LOG.Print(kFuncDiagLogDetail, " TmFunctionImp::TestLoopBackPhysical Hash = %u uRet = %d\n",
                 GetObjHandle(), static_cast<int>(uRet));
  return uRet;
}

U32 TmFunctionImp::TestLEDs(U32 uBlinkDuration) { return VtmapiTestLEDsEx(m_uHdl, uBlinkDuration); }

U32 TmFunctionImp::SuspendDriver(bool /*bIsLegacyCableDiag*/) {
  U32 uRet = VtmapiSuspendDriverEx(m_uHdl);
  DIAG_LOG.Print(kFuncDiagLogDetail, " TmFunctionImp::SuspendDriver Hash = %u, uRet= %d\n", GetObjHandle(),
                 static_cast<int>(uRet));
  return uRet;
}

U32 TmFunctionImp::ResumeDriver(bool /*bIsLegacyCableDiag*/) {
  U32 uRet = VtmapiResumeDriverEx(m_uHdl);
  DIAG_LOG.Print(kFuncDiagLogDetail, " TmFunctionImp::ResumeDriver Hash = %u uRet = %d\n", GetObjHandle(),
                 static_cast<int>(uRet));
  return uRet;
}

// ---- Diagnostics mode ----------------------------------------------------------

ErrorStatus TmFunctionImp::InitDiag() {
  if (!IsTessalyNic(m_AdaptEx.adap_info.nic_type)) {
    DIAG_LOG.Print(kFuncDiagLogDetail,
                   "TmFunctionImp::InitDiag:  FAILED NoT supported m_AdaptEx.adap_info.nic_type %d \n ",
                   static_cast<int>(m_AdaptEx.adap_info.nic_type));
    DIAG_LOG.Print(kFuncDiagLogDetail,
                   "TmFunctionImp::InitDiag:  FAILED NoT supported _AdaptEx.adap_info.title %s \n ",
                   m_AdaptEx.adap_info.title);
    return eFailed;
  }
  for (int attempt = 0; attempt < kInitDiagAttempts; ++attempt) {
    U32 code = VtmapiInitDiag(m_uHdl);
    if (code == 0) {
      m_bInDiag = true;
      return eOk;
    }
    if (code != VTMAPI_LOCK_NIC_FAILED) return TmUtility::GetErrorStatusCode(code);
    vtdm::SleepMs(kInitDiagRetryMs);  // another party holds diagnostics mode
  }
  return eFailed;
}

ErrorStatus TmFunctionImp::UnInitDiag() {
  if (!IsTessalyNic(m_AdaptEx.adap_info.nic_type)) return eFailed;
  U32 code = VtmapiUnInitDiag(m_uHdl);
  if (code != 0) return TmUtility::GetErrorStatusCode(code);
  m_bInDiag = false;
  return eOk;
}

// ---- Supported tests -------------------------------------------------------------

bool TmFunctionImp::IsCPUTestSupported() {
  if (IsBootDev() || IsK274()) return false;
  return ChipNumber() != 0xC;
}

bool TmFunctionImp::IsMIIRegisterTestSupported(bool bExternalPHY) {
  U32 nic = m_AdaptEx.adap_info.nic_type;
  if (bExternalPHY || IsBootDev() || (IsPollet() && !IsPolletWithTslyPhy()) || nic == kNIC_TSLYK8V47 ||
      nic == kNIC_TSLYK8YXX)
    return false;
  return m_AdaptEx.media_type != kMediaTypeFIBER;
}

bool TmFunctionImp::IsPHYLoopbackTestSupported(bool bExternalPHY) {
  if (bExternalPHY || IsBootDev() || (IsPollet() && !IsPolletWithTslyPhy())) return false;
  if (NicType() != kNIC_TSLYK373) return true;
  return m_AdaptEx.media_type != kMediaTypeFIBER;
}

bool TmFunctionImp::IsMACLoopbackTestSupported() {
  if (IsZr4() || IsBootDev()) return false;
  U32 chip = ChipNumber();
  return chip <= 7 || (chip >= 9 && chip <= 0xC) || chip == 0x5764 || chip == 0x5784 ||
         chip == 0x5785 || chip == 0x57780;
}

bool TmFunctionImp::IsEEPROMTestSupported() {
  return !(IsZr4() && IsBootDev());
}

bool TmFunctionImp::IsLEDTestSupported() {
  return !(IsZr4() && IsBootDev());
}

bool TmFunctionImp::IsCableTestSupported() {
  if (IsBootDev() || m_AdaptEx.media_type == kMediaTypeFIBER) return false;
  if (mTslyAdapt.MaxSpeed != 3 && mTslyAdapt.MaxSpeed != 4) return false;
  return NicType() == kNIC_TSLYK373;
}

void TmFunctionImp::InitSupportedTests() {
  m_uSupportedTestFlags = 0;
  m_uSupportedTestCount = 0;
  U32 nic = m_AdaptEx.adap_info.nic_type;
  if (!IsTessalyNic(nic)) return;
  bool bExternalPHY = false;
  bool npar = false;
  if (nic == kNIC_TSLYK8V47) {
    if (mTslyAdapt.version != 0) bExternalPHY = (mTslyAdapt.SupportedFlags & kSupportedExternalPhy) != 0;
    npar = mTslyAdapt.mf_mode != 0;
  }
  auto add = [this](U16 bit) {
    m_uSupportedTestFlags |= bit;
    ++m_uSupportedTestCount;
  };
  bool bootDev = IsBootDev();
  if (!bootDev) {
    if (!npar) {
      add(kTestControlRegisters);
      add(kTestInternalMemory);
    }
    add(kTestInterrupt);
  }
  if (IsEEPROMTestSupported()) add(kTestEEPROM);
  if (IsLEDTestSupported()) add(kTestLEDs);
  if (!bootDev && !npar) {
    if (IsMACLoopbackTestSupported()) add(kTestLoopBackMAC);
    if (IsPHYLoopbackTestSupported(bExternalPHY)) add(kTestLoopBackPhysical);
  }
  if (!bootDev && IsMIIRegisterTestSupported(bExternalPHY)) add(kTestMIIRegisters);
}

#undef DIAG_LOG
