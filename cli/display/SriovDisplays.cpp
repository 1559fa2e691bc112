// The SR-IOV displays: switch and VF information, switch and VF statistics.
#include "SriovDisplays.h"

#include <cstring>
#include <string>
#include <vector>

#include "CliConsole.h"
#include "CliIds.h"
#include "Function.h"
#include "StatsFormat.h"

namespace {

constexpr int kKindL2Nic = 20;
constexpr char kNotSupported[] =
    "SRIOV is not supported on this device or the host operating system or the link is down.";
constexpr char kNoHardware[] = "No hardware is available for SRIOV.";
// The VF information and statistics are read again while they disagree, at
// most this many times; the statistics then print as last read.
constexpr int kAgreementReads = 5;

Function* AsFunction(DataObject* object) {
  return Function::IsFunctionKind(object) ? dynamic_cast<Function*>(object) : nullptr;
}

// A PCI function is of kind 4 under a Windows host and 5 under a Linux host.
// The function of the information displays: the selection itself, or the
// parent of a selected L2 NIC; null for any other kind.
Function* InfoFunction(DataObject* object) {
  if (object == nullptr) return nullptr;
  if (Function::IsFunctionKind(object)) return AsFunction(object);
  if (object->GetType() == kKindL2Nic) return AsFunction(object->GetParent());
  return nullptr;
}

// The function of the statistics displays: the selection when it is a PCI
// function, else its parent.
Function* StatsFunction(DataObject* object) {
  if (object == nullptr) return nullptr;
  if (Function::IsFunctionKind(object)) return AsFunction(object);
  return AsFunction(object->GetParent());
}

bool SupportsSriov(Function* function) {
  return function != nullptr && function->IsThisFeatureSupported(kFeatureSriov) && !function->Is100GAdapter();
}

uint32_t SriovHostOsKind(DataObject* object) {
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  if (object->GetSystemInfo(system) != 0) return 0;
  return system.OSType;
}

// A name of 16-bit characters up to its first zero or its stored length, as
// UTF-8 (a unit of a surrogate pair shows as "?"), so that the row prints
// whatever the process's locale.
std::string NameText(const uint16_t* name, uint16_t length, size_t capacity) {
  std::string text;
  for (size_t i = 0; i < capacity && i < length && name[i] != 0; ++i) {
    const uint16_t c = name[i];
    if (c < 0x80) {
      text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (c >> 6)));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      text.push_back('?');
    } else {
      text.push_back(static_cast<char>(0xE0 | (c >> 12)));
      text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return text;
}

std::string NameText(const SriovName& name) {
  const size_t capacity = sizeof name.name / sizeof name.name[0];
  std::vector<uint16_t> units(capacity);
  for (size_t i = 0; i < capacity; ++i) units[i] = static_cast<uint16_t>(name.name[i]);
  return NameText(units.data(), name.length, capacity);
}

void SriovTitle(const char* title) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", title);
#pragma GCC diagnostic pop
  LogPrintf(kColourPlain, "-----------\r\n");
}

void SriovNotSupported() { LogPrintf(kColourWarning, "%s\r\n", kNotSupported); }

// The name row of a VF: "VM Friendly Name" always on Windows hosts,
// "Device Name" elsewhere when the VM name is not empty.
void NameRow(const SriovVFInfo& vf, bool windows) {
  if (windows) {
    LogPrintf(kColourPlain, "%-30s : %s\r\n", "VM Friendly Name", NameText(vf.vm_friendly_name).c_str());
    return;
  }
  const std::string name = NameText(vf.vm_name);
  if (!name.empty()) LogPrintf(kColourPlain, "%-30s : %s\r\n", "Device Name", name.c_str());
}

void VFHead(unsigned long index, unsigned chains) {
  LogPrintf(kColourPlain, "%-5s %lu\r\n", "VF", index);
  LogPrintf(kColourPlain, "%-30s : \r\n", "VF Header");
  LogPrintf(kColourPlain, "     %-25s : %u\r\n", "Num of Active VF Chains", chains);
}

// Whether every statistics entry has an information entry of the same
// relative VF id and port instance, and the lists are equally long.
bool Agree(const std::vector<SriovVFInfo>& info, const std::vector<SriovVFStats>& stats) {
  if (info.size() != stats.size()) return false;
  for (const SriovVFStats& s : stats) {
    bool found = false;
    for (const SriovVFInfo& i : info)
      if (i.vf_header.relative_vf_id == s.vf_header.relative_vf_id &&
          i.vf_header.vf_port_instance == s.vf_header.vf_port_instance)
        found = true;
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool FunctionSriovSwitchCxtInfo::Display() {
  DataObject* object = GetSelectedObject();
  Function* function = InfoFunction(object);
  if (function == nullptr) return false;
  SriovTitle("SRIOV Switch Information");
  if (!SupportsSriov(function)) {
    SriovNotSupported();
    return false;
  }
  GAM_SRIOV_SWITCH_INFO info;
  memset(&info, 0, sizeof info);
  function->GetSriovSwitchInfo(info);
  LogPrintf(kColourPlain, "%25s : %u\r\n", "Number of HW Available VFs", unsigned{info.num_of_hw_available_vfs});
  LogPrintf(kColourPlain, "%25s : %u\r\n", "Number of Available VFs", unsigned{info.num_of_available_vfs});
  LogPrintf(kColourPlain, "%25s : %u\r\n", "Max VF Chains Per VFs", unsigned{info.max_vf_chains_per_vf});
  LogPrintf(kColourPlain, "%25s : %u\r\n", "VF Chains Pool Size", unsigned{info.vf_chains_pool_size});
  const uint16_t length = info.switch_friendly_name.length;
  const std::string name = NameText(info.switch_friendly_name.name, length,
                                     sizeof info.switch_friendly_name.name / sizeof info.switch_friendly_name.name[0]);
  LogPrintf(kColourPlain, "%25s : %s\r\n", "Switch Friendly Name", name.c_str());
  return true;
}

bool FunctionSriovVFCxtInfo::Display() {
  Function* function = InfoFunction(GetSelectedObject());
  if (function == nullptr) return false;
  SriovTitle("SRIOV VF Information");
  if (!SupportsSriov(function)) {
    SriovNotSupported();
    return false;
  }
  GAM_SRIOV_SWITCH_INFO info;
  memset(&info, 0, sizeof info);
  function->GetSriovSwitchInfo(info);
  const bool windows = SriovHostOsKind(function) == 0;
  if (info.num_of_hw_available_vfs == 0) {
    LogPrintf(kColourWarning, "%s\r\n", kNoHardware);
    return true;
  }
  std::vector<SriovVFInfo> vfs;
  function->GetSriovVFInfo(vfs);
  for (size_t i = 0; i < vfs.size(); ++i) {
    VFHead(static_cast<unsigned long>(i), vfs[i].vf_header.num_of_active_vf_chains);
    NameRow(vfs[i], windows);
    LogPrintf(kColourPlain, "\r\n");
  }
  return true;
}

bool SriovSwitchStatCxtInfo::Display() {
  Function* function = StatsFunction(GetSelectedObject());
  if (function == nullptr) return false;
  if (!function->IsThisFeatureSupported(kFeatureSriov)) {
    SriovNotSupported();
    return false;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "\r\n\r\n%-050s \r\n", "SRIOV Switch Statistics");
  LogPrintf(kColourPlain, "%-050s \r\n", "-----------------");
#pragma GCC diagnostic pop
  SriovSwitchStats current, baseline;
  memset(&current, 0, sizeof current);
  memset(&baseline, 0, sizeof baseline);
  function->GetSriovSwitchStats(current, baseline);
  LogPrintf(kColourPlain, "%25s : %u\r\n", "Num of Active VFs", unsigned{current.num_of_active_vfs});
  return true;
}

bool SriovVFStatCxtInfo::Display() {
  Function* function = StatsFunction(GetSelectedObject());
  if (function == nullptr) return false;
  if (!function->IsThisFeatureSupported(kFeatureSriov)) {
    SriovNotSupported();
    return false;
  }
  SriovTitle("SRIOV VF Statistics");
  GAM_SRIOV_SWITCH_INFO info;
  memset(&info, 0, sizeof info);
  function->GetSriovSwitchInfo(info);
  const bool windows = SriovHostOsKind(function) == 0;
  if (info.num_of_hw_available_vfs == 0) {
    LogPrintf(kColourWarning, "%s\r\n", kNoHardware);
    return true;
  }
  std::vector<SriovVFInfo> vfs;
  std::vector<SriovVFStats> current, baseline;
  for (int attempt = 0; attempt < kAgreementReads; ++attempt) {
    function->GetSriovVFInfo(vfs);
    function->GetSriovVFStats(current, baseline);
    if (Agree(vfs, current)) break;
  }
  for (size_t i = 0; i < current.size(); ++i) {
    const SriovVFStats& vf = current[i];
    VFHead(static_cast<unsigned long>(i), vf.vf_header.num_of_active_vf_chains);
    for (const SriovVFInfo& named : vfs)
      if (named.vf_header.relative_vf_id == vf.vf_header.relative_vf_id) {
        NameRow(named, windows);
        break;
      }
    const uint64_t sentBase = i < baseline.size() ? baseline[i].total_sent_pkts : 0;
    const uint64_t recvBase = i < baseline.size() ? baseline[i].total_recv_pkts : 0;
    LogPrintf(kColourPlain, "%-30s : %s\r\n", "Total Pkts Sent",
              FormatCounterDelta(sentBase, vf.total_sent_pkts, function).GetString());
    LogPrintf(kColourPlain, "%-30s : %s\r\n\r\n", "Total Pkts Received",
              FormatCounterDelta(recvBase, vf.total_recv_pkts, function).GetString());
  }
  return !current.empty();
}
