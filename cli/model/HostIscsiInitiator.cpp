// The host's iSCSI initiator: its name and CHAP secret, its iSNS servers,
// and the discovery portals and targets read anew after a change.
#include "HostImp.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "CliDebugLog.h"

namespace {

typedef TslyDebugPelorCli InitiatorLog;

// The size told to the host. The name buffers are one byte longer and zeroed, so a name that fills
// all 520 bytes is still terminated.
constexpr uint32_t kInitiatorNameSize = 520;
constexpr size_t kIsnsServerSize = 512;
// In GAMAPI_GetISNSServer this status asks for a larger buffer and is not yet a failure.
constexpr GAM_STATUS kInitiatorBufferTooSmall = static_cast<GAM_STATUS>(0x70000055);

enum : uint32_t {
  kInitiatorNameFailed = 123,
  kIsnsAddFailed = 82,
  kIsnsRemoveFailed = 83,
};

void InitiatorLogFailure(const char* call, const char* where, GAM_STATUS rc) {
  InitiatorLog::Print(kCliLogDebug, "%s() call in %s()failed return code = %lu\r\n", call, where,
             static_cast<unsigned long>(static_cast<uint32_t>(rc)));
}

// One iSNS server added or removed through the host API, which takes the
// server in a buffer of its own size; false when the host refused.
bool ChangeIsnsServer(GAM_STATUS (*change)(uint32_t, char*), uint32_t hostId, const TslyString& server,
                      const char* call, const char* where) {
  char text[kIsnsServerSize] = {};
  // Copies at most 511 characters, so the last zero of the array stays as terminator; a text of
  // 600 characters is cut to 511.
  strncpy(text, server.GetString() == nullptr ? "" : server.GetString(), sizeof text - 1);
  const GAM_STATUS rc = change(hostId, text);
  if (rc != 0) InitiatorLogFailure(call, where, rc);
  return rc == 0;
}

}  // namespace

// Asks the host on each call and leaves m_initiatorName alone. On failure `out` is not changed.
uint32_t HostImp::GetIscsiInitiatorName(TslyString& out) {
  ScopedLock hold(&mCS);
  char name[kInitiatorNameSize + 1] = {};
  uint32_t size = kInitiatorNameSize;
  const GAM_STATUS rc = GAM_GetISCSIInitiatorName(HostHandle(), &size, name);
  if (rc != 0) {
    InitiatorLogFailure("GAM_GetISCSIInitiatorName", "HostImp::GetIscsiInitiatorName", rc);
    return kInitiatorNameFailed;
  }
  out = name;
  return kModelOk;
}

// A failed read keeps the name read before.
void HostImp::ReadInitiatorName() {
  char name[kInitiatorNameSize + 1] = {};
  uint32_t size = kInitiatorNameSize;
  const GAM_STATUS rc = GAM_GetISCSIInitiatorName(HostHandle(), &size, name);
  if (rc != 0)
    InitiatorLogFailure("GAM_GetISCSIInitiatorName", "HostImp::ReInit", rc);
  else
    m_initiatorName = name;
}

// Changes the name on the host only; m_initiatorName keeps its value until ReadInitiatorName runs.
uint32_t HostImp::SetIscsiInitiatorName(const TslyString& name) {
  ScopedLock hold(&mCS);
  const GAM_STATUS rc = GAM_SetISCSIInitiatorName(HostHandle(), name.GetString());
  if (rc != 0) {
    InitiatorLogFailure("GAM_SetISCSIInitiatorName", "HostImp::SetIscsiInitiatorName", rc);
    return kInitiatorNameFailed;
  }
  return kModelOk;
}

// The secret is passed as bytes with the caller's length, and a failure logs the status but not
// the secret.
uint32_t HostImp::SetIscsiCHAPSharedSecret(uint32_t length, const char* secret) {
  ScopedLock hold(&mCS);
  const GAM_STATUS rc =
      GAM_SetISCSICHAPSharedSecret(HostHandle(), length, reinterpret_cast<const uint8_t*>(secret));
  if (rc != 0) {
    InitiatorLogFailure("GAM_SetISCSICHAPSharedSecret", "HostImp::SetIscsiCHAPSharedSecret", rc);
    return kModelHostCallFailed;
  }
  return kModelOk;
}

// Returns an array of `count` texts that the caller releases with FreeTextArray and the same
// count. An entry is null when its server could not be read. A null return means no servers or a
// failure, with `status` telling which; `count` is not written if the count call fails, so callers
// set it beforehand.
char** GAMAPI_GetISNSServer(uint32_t hostHandle, uint32_t& count, int& status) {
  int32_t n = 0;
  GAM_STATUS rc = GAM_GetISNSServerCount(hostHandle, &n);
  status = static_cast<int>(rc);
  if (rc != 0 && rc != kInitiatorBufferTooSmall) {
    InitiatorLog::Print(kCliLogDebug, "GAM_GetISNSServerCount failed with error: %lu",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    return nullptr;
  }
  InitiatorLog::Print(kCliLogInfo, "GAMAPI_GetISNSServer found %d servers", static_cast<int>(n));
  count = n > 0 ? static_cast<uint32_t>(n) : 0;
  if (n <= 0) return nullptr;
  // The parentheses null every entry, so FreeTextArray can release a partly filled array and a
  // skipped server stays recognisable.
  char** servers = new (std::nothrow) char*[count]();
  if (servers == nullptr) {
    status = static_cast<int>(GAM_STATUS_FAILED);
    return nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // Reset for each server, because the host call writes its own size back into it.
    uint32_t size = kIsnsServerSize;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 1]());
    if (!buffer) {
      FreeTextArray(count, servers);
      status = static_cast<int>(GAM_STATUS_FAILED);
      return nullptr;
    }
    rc = GAM_GetISNSServer(hostHandle, static_cast<int32_t>(i), &size, buffer.get());
    // If the host reports 700, for example, a zeroed buffer of 701 bytes is tried. A second
    // failure of whatever kind skips the server.
    if (rc == kInitiatorBufferTooSmall) {
      // Asked once more with the size the host reported.
      buffer.reset(new (std::nothrow) char[size + 1]());
      if (!buffer) {
        FreeTextArray(count, servers);
        status = static_cast<int>(GAM_STATUS_FAILED);
        return nullptr;
      }
      rc = GAM_GetISNSServer(hostHandle, static_cast<int32_t>(i), &size, buffer.get());
    }
    // Overwritten for each server, so after the loop it tells how the last one went: if the first
    // fails and the second succeeds, `status` ends as success.
    status = static_cast<int>(rc);
    if (rc != 0) {
      InitiatorLog::Print(kCliLogDebug, "GAMAPI_GetISNSServer failed with status %d", static_cast<int>(rc));
      continue;
    }
    InitiatorLog::Print(kCliLogInfo, "GAMAPI_GetISNSServer servers[%d]=%s", static_cast<int>(i), buffer.get());
    // The extra zero byte terminates the copy even if `size` does not count a terminator.
    servers[i] = new (std::nothrow) char[size + 1]();
    if (servers[i] != nullptr) memcpy(servers[i], buffer.get(), size);
  }
  return servers;
}

// Accepts a null array and null entries; the array and its texts must come from new[].
void FreeTextArray(uint32_t count, char** texts) {
  if (texts == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) delete[] texts[i];
  delete[] texts;
}

std::vector<TslyString> HostImp::GetIsnsServers() {
  ScopedLock hold(&mCS);
  std::vector<TslyString> servers;
  uint32_t count = 0;
  int status = 0;
  char** texts = GAMAPI_GetISNSServer(HostHandle(), count, status);
  // Having no servers and failing to read them both give an empty list, as `status` is not passed
  // on.
  if (texts == nullptr) return servers;
  for (uint32_t i = 0; i < count; ++i)
    if (texts[i] != nullptr) servers.push_back(TslyString(texts[i]));
  FreeTextArray(count, texts);
  return servers;
}

uint32_t HostImp::AddIsnsServer(const TslyString& server) {
  ScopedLock hold(&mCS);
  if (!ChangeIsnsServer(GAM_ISNSServerAdd, HostHandle(), server, "GAM_ISNSServerAdd", "HostImp::AddIsnsServer"))
    return kIsnsAddFailed;
  // The result is not checked: kModelOk means the host took the server, even if reading the
  // portals and targets again fails.
  InitIscsiInitiator(kReInitIscsi, false);
  return kModelOk;
}

uint32_t HostImp::RemoveIsnsServer(const TslyString& server) {
  ScopedLock hold(&mCS);
  if (!ChangeIsnsServer(GAM_ISNSServerRemove, HostHandle(), server, "GAM_ISNSServerRemove",
                        "HostImp::RemoveIsnsServer"))
    return kIsnsRemoveFailed;
  InitIscsiInitiator(kReInitIscsi, false);
  return kModelOk;
}

// Every server's targets are read again, whichever server is named.
uint32_t HostImp::RefreshIsnsServer(const TslyString& /*server*/) {
  // Passing true below re-reads the discovery portals along with the targets.
  ScopedLock hold(&mCS);
  return RefreshAfterChange("HostImp::InitIscsiInitiator", true);
}

uint32_t HostImp::InitIscsiInitiator(uint32_t flags, bool alreadyRefreshed) {
  ScopedLock hold(&mCS);
  // A caller that has just refreshed the host passes true to avoid a second refresh. If the
  // refresh here fails, the old portals and targets stay in place.
  if (!alreadyRefreshed) {
    const GAM_STATUS rc = GAM_Refresh(HostHandle(), kReInitAll);
    if (rc != 0) {
      InitiatorLogFailure("GAM_Refresh", "HostImp::InitIscsiInitiator", rc);
      return kModelHostCallFailed;
    }
  }
  // Portals come before targets, because LinkTargetToDiscoveryPortal searches m_discoveryPortals
  // and this call deletes and rebuilds the objects in it. If it fails, the targets are still read.
  EnumerateDiscoveryPortals();
  EnumerateIscsiTargets(flags);
  return kModelOk;
}

// After a change the host accepted: the host refreshed, then its discovery
// portals (when asked) and targets read anew.
uint32_t HostImp::RefreshAfterChange(const char* operation, bool portalsToo) {
  // Takes no lock itself; callers such as AddIscsiStaticTarget and RefreshIsnsServer already hold
  // mCS. `operation` serves only the log, and on failure neither list is touched.
  const GAM_STATUS rc = GAM_RefreshChanged(HostHandle(), kReInitAll);
  if (rc != 0) {
    InitiatorLogFailure("GAM_Refresh", operation, rc);
    return kModelHostCallFailed;
  }
  if (portalsToo) EnumerateDiscoveryPortals();
  EnumerateIscsiTargets(kTargetsAfterChange);
  return kModelOk;
}
