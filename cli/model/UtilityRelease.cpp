// Operating-system release tests on the host's OS record.
#include "CliDebugLog.h"
#include "DataObject.h"
#include "Utility.h"

namespace {

constexpr uint32_t kWindowsNT = 2;    // platform id
constexpr uint8_t kWorkstation = 1;   // product type
constexpr uint32_t kSuSE = 1, kRedHat = 2, kUbuntu = 4, kPowerKVM = 5;

bool IsWindowsNT(const OSVersionInfo& s) {
  return s.OSType == kHostOSWindows && s.PlatformId == kWindowsNT;
}

// Whether major.minor is at least the given release.
bool AtLeast(uint32_t major, uint32_t minor, uint32_t wantMajor, uint32_t wantMinor) {
  return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

}  // namespace

bool Utility::IsWin2003(const OSVersionInfo& s) const {
  return IsWindowsNT(s) && s.Version1 == 5 && s.Version2 == 2;
}

bool Utility::IsVistaOrLater(const OSVersionInfo& s) const { return IsWindowsNT(s) && s.Version1 >= 6; }

bool Utility::IsWin2008R2Server(const OSVersionInfo& s) const {
  return IsWindowsNT(s) && s.Version1 == 6 && s.Version2 == 1 && s.ProductType != kWorkstation;
}

bool Utility::IsWin2008ServerOrLater(const OSVersionInfo& s) const {
  return IsWindowsNT(s) && s.Version1 >= 6 && s.ProductType != kWorkstation;
}

bool Utility::IsWin7OrEarlier(const OSVersionInfo& s) const {
  return IsWindowsNT(s) && (s.Version1 <= 5 || (s.Version1 == 6 && s.Version2 <= 1));
}

// Windows 6.2 or later; the platform id is traced but not judged.
bool Utility::IsWin8orLater(const OSVersionInfo& s) const {
  if (s.OSType != kHostOSWindows) return false;
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::IsWin8orLater(): SystemInfo.VersionInfoWin.PlatformId = %lu\r\n",
                           static_cast<unsigned long>(s.PlatformId));
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::IsWin8orLater(): SystemInfo.VersionInfoWin.MajorVersion = %lu\r\n",
                           static_cast<unsigned long>(s.Version1));
  TslyDebugPelorCli::Print(kCliLogInfo, "Utility::IsWin8orLater(): SystemInfo.VersionInfoWin.MinorVersion = %lu\r\n",
                           static_cast<unsigned long>(s.Version2));
  return AtLeast(s.Version1, s.Version2, 6, 2);
}

bool Utility::IsWin10OrLater(const OSVersionInfo& s) const { return IsWindowsNT(s) && s.Version1 >= 10; }

// Linux releases: the distribution code, then its major and minor version.
bool Utility::IsSupportedLinuxRelease(const OSVersionInfo& s) const {
  if (s.OSType == kHostOSWindows) return true;
  const uint32_t major = s.Version2, minor = s.Version3;
  switch (s.Version1) {
    case kRedHat:
      return (major == 5 && minor >= 7) || (major == 6 && minor >= 1) || major >= 7;
    case kSuSE:
      return (major == 11 && minor >= 2) || major >= 12;
    case kUbuntu: case kPowerKVM:
      return true;
    default:
      return false;
  }
}

bool Utility::IsNewerLinuxRelease(const OSVersionInfo& s) const {
  if (s.OSType == kHostOSWindows) return false;
  const uint32_t major = s.Version2, minor = s.Version3;
  switch (s.Version1) {
    case kRedHat:
      return (major == 5 && minor >= 9) || (major == 6 && minor >= 3) || major >= 7;
    case kSuSE:
      return (major == 11 && minor >= 3) || major == 12;
    case kUbuntu: case kPowerKVM:
      return true;
    default:
      return false;
  }
}
