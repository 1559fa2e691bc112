// The OEM inventory document: a JSON-RPC 1.0 result describing the host and
// one Zr4 network port (addresses, media, versions, link, speeds, the plugged
// transceiver's identity and diagnostics), written line by line with fixed
// indentation.
//
// The transceiver's identity and diagnostic texts come from the transceiver
// report's media summary and diagnostic grid (lane words for a QSFP module),
// the model, serial number and versions from the Zr4 firmware information.
#include "ChipApiServices.h"
#include "ChipFamily.h"
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipNvram.h"
#include "FwInfoRecords.h"
#include "HostFacts.h"
#include "Transceiver.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

const char* const kIndent12 = "            ";
const char* const kIndent16 = "                ";
const char* const kIndent20 = "                    ";

// A text member's value without the characters that would end or escape it.
std::string Plain(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
  return out;
}

// One member line: indent, key, value; text values quoted; a comma unless last.
void Member(FILE* f, const char* indent, const char* key, const std::string& value, bool last = false) {
  char line[256];
  snprintf(line, sizeof line, last ? "%s\"%s\": \"%s\"" : "%s\"%s\": \"%s\",", indent, key, Plain(value).c_str());
  fprintf(f, "%s\n", line);
}
void Number(FILE* f, const char* indent, const char* key, uint32_t value, bool last = false) {
  char line[256];
  snprintf(line, sizeof line, last ? "%s\"%s\": %u" : "%s\"%s\": %u,", indent, key, value);
  fprintf(f, "%s\n", line);
}

const char* MediaText(uint32_t media) {
  static const char* const kTexts[] = {"Auto", "UTP", "BNC", "AUI", "Fiber", "DAC",
                                       "SGMII", "XGXS", "XGXS_SGMII", "DAC", "KR"};
  return media < sizeof kTexts / sizeof kTexts[0] ? kTexts[media] : "Unknown";
}

// Supported speeds from the low byte of the capability mask, the current one
// from the line-speed code.
void SpeedMasks(uint32_t caps, uint32_t code, uint32_t* supported, uint32_t* current) {
  static const struct {
    uint32_t capBit, code, bit;
  } kSpeeds[] = {{0x01, 3, 0x80000000u}, {0x02, 5, 0x40000000u}, {0x08, 7, 0x08000000u},
                 {0x10, 8, 0x20000000u}, {0x20, 9, 0x04000000u}, {0x40, 10, 0x10000000u}};
  *supported = *current = 0;
  for (const auto& s : kSpeeds) {
    if (caps & s.capBit) *supported |= s.bit;
    if (code == s.code) *current = s.bit;
  }
}

const char* const kDiagnostics[] = {
    "temperature", "temperaturealarmhigh", "temperaturealarmlow", "temperaturewarninghigh",
    "temperaturewarninglow", "voltage", "voltagealarmhigh", "voltagealarmlow", "voltagewarninghigh",
    "voltagewarninglow", "current", "currentalarmhigh", "currentalarmlow", "currentwarninghigh",
    "currentwarninglow", "txpower", "txpoweralarmhigh", "txpoweralarmlow", "txpowerwarninghigh",
    "txpowerwarninglow", "rxpower", "rxpoweralarmhigh", "rxpoweralarmlow", "rxpowerwarninghigh",
    "rxpowerwarninglow"};
const char* const kLanes[] = {"Lane0RxPower", "Lane1RxPower", "Lane2RxPower", "Lane3RxPower",
                              "Lane0TxBiasTxPower", "Lane1TxBiasTxPower", "Lane2TxBiasTxPower",
                              "Lane3TxBiasTxPower"};

// Model and serial number from the VPD's "PN" and "SN" entries, and the
// package and boot agent versions.
struct PortFirmware {
  std::string model, serial, package, bootAgent;
};

PortFirmware ReadPortFirmware(_ADAPTER_INFO* a) {
  PortFirmware out;
  Vt_FW_INFO_K8YXX_EX fw;
  memset(&fw, 0, sizeof fw);
  fw.version = 6;
  uint32_t r = GetK8YXXFwInfoEx(a, &fw);
  if (r != VTMAPI_OK && r != VTMAPI_NO_DRVR_NVRAM_ACCESS) return out;
  if (fw.vpd.no_tags == 0) LogMsg(VTMAPI_LOG_DEBUG, "get_sfp_fw_info_per_func() VPD Tags Zero\n");
  uint32_t tags = fw.vpd.no_tags < VT_K8YXX_VPD_MAX_TAGS ? fw.vpd.no_tags : VT_K8YXX_VPD_MAX_TAGS;
  for (uint32_t i = 0; i < tags; ++i) {
    const Vt_K8YXX_VPD_TAG_INFO_T& t = fw.vpd.vpd_tags[i];
    std::string name(reinterpret_cast<const char*>(t.tag_name), strnlen(reinterpret_cast<const char*>(t.tag_name), 3));
    size_t len = t.tag_len < sizeof t.tag_data ? t.tag_len : sizeof t.tag_data;
    std::string data(reinterpret_cast<const char*>(t.tag_data), strnlen(reinterpret_cast<const char*>(t.tag_data), len));
    if (strcasecmp(name.c_str(), "PN") == 0) out.model = data;
    if (strcasecmp(name.c_str(), "SN") == 0) out.serial = data;
  }
  out.package.assign(fw.mbi_ver, strnlen(fw.mbi_ver, sizeof fw.mbi_ver));
  out.bootAgent.assign(fw.rbx_ver, strnlen(fw.rbx_ver, sizeof fw.rbx_ver));
  return out;
}

void PortEntry(FILE* f, _ADAPTER_INFO* a) {
  const PortFirmware fwText = ReadPortFirmware(a);
  Vt_DECODED_SFP_DATA sfp;
  memset(&sfp, 0, sizeof sfp);
  sfp.version = 1;
  // Media summary, diagnostic texts and lane words; empty until read.
  SfpMediaSummary summary;
  SfpDiagGrid grid;
  uint32_t lanes[8] = {};
  memset(&summary, 0, sizeof summary);
  memset(&grid, 0, sizeof grid);
  uint32_t kind = 2, connector = 0;  // unknown until the module is read
  uint32_t r = Zr4_SFP_Decode_Cmd(a, &sfp);
  if (r != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "get_sfp_fw_info_per_func() Zr4_SFP_Decode_Cmd() Failed %d\r\n", static_cast<int>(r));
  } else {
    LogMsg(VTMAPI_LOG_INFO, "SFP Type 0x%X 0x%X\n", sfp.dataA0[0], sfp.dataA0[0]);
    GetSFPDataJSON(&summary, &grid, lanes, sfp.dataA0, sfp.dataA2);
    const bool qsfp = IsQsfpModule(sfp.dataA0, sizeof sfp.dataA0);
    kind = qsfp ? 1 : 0;
    // The connector byte: SFF-8636 byte 130 for a QSFP, SFF-8472 byte 2 else.
    connector = qsfp ? sfp.dataA0[130] : sfp.dataA0[2];
    LogMsg(VTMAPI_LOG_INFO, qsfp ? "This is QSFP\n" : "Normal SFP Installed\n");
  }
  char ipv6[kIpv6TextSize] = {};
  uint32_t v6 = get_ipv6_address(a, ipv6);
  if (v6 != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() get_ipv6_address() Failed %d", static_cast<int>(v6));
  // The list record's speed capabilities are refreshed from the driver here:
  // discovery leaves them unset.
  UpdateK8YxxAdapterInfo(a);
  uint32_t supported = 0, current = 0;
  SpeedMasks(a->speed_cap_mask & 0xFF, a->line_speed, &supported, &current);
  std::string ipv4 = strcmp(a->adapter.ip_addr, "0.0.0.0") == 0 ? std::string() : a->adapter.ip_addr;

  fprintf(f, "%s\"adapterport\": {\n", kIndent12);
  Member(f, kIndent16, "interfacename", a->service_name);
  Member(f, kIndent16, "ipv4", ipv4);
  Member(f, kIndent16, "ipv6", ipv6);
  Member(f, kIndent16, "vendor", "Ondrel");
  Member(f, kIndent16, "manufacturer", "Ondrel");
  Member(f, kIndent16, "model", fwText.model);
  Member(f, kIndent16, "serialnumber", fwText.serial);
  Member(f, kIndent16, "transporttype", MediaText(a->media_type));
  Member(f, kIndent16, "driverversion", a->adapter.driver_version);
  Member(f, kIndent16, "firmwareversion", fwText.package);
  Member(f, kIndent16, "bootbiosversion", fwText.bootAgent);
  Number(f, kIndent16, "status", a->link_status == 4 ? 1 : 0);
  Number(f, kIndent16, "supportedspeed", supported);
  Number(f, kIndent16, "currentspeed", current);
  uint32_t type = (kind == 0 ? 0x100u : kind == 1 ? 0x200u : 0u) | connector;
  LogMsg(VTMAPI_LOG_INFO, "add_adapter_port_entry_json ()sfp_type 0x%X\n", type);
  fprintf(f, "%s\"sfpdata\": {\n", kIndent16);
  Number(f, kIndent20, "transceivertype", type);
  // Items 2 to 6 of the media summary: vendor, part number, serial number,
  // revision, date code.
  Member(f, kIndent20, "vendor", summary.text[1]);
  Member(f, kIndent20, "partnumber", summary.text[2]);
  Member(f, kIndent20, "serialnumber", summary.text[3]);
  Member(f, kIndent20, "revisionnumber", summary.text[4]);
  Member(f, kIndent20, "manufacturedate", summary.text[5], true);
  fprintf(f, "%s},\n", kIndent16);
  fprintf(f, "%s\"sfpdiagnostics\": {\n", kIndent16);
  if (kind == 1) {
    char word[16];
    for (size_t i = 0; i < 8; ++i) {
      snprintf(word, sizeof word, "0x%X", lanes[i]);
      Member(f, kIndent20, kLanes[i], word, i == 7);
    }
  } else {
    // Per quantity: measured value, high alarm, low alarm, high warning, low
    // warning (grid texts 0, 2, 4, 3, 5).
    static const int kGridText[5] = {0, 2, 4, 3, 5};
    for (size_t i = 0; i < 25; ++i) Member(f, kIndent20, kDiagnostics[i], grid.text[i / 5][kGridText[i % 5]], i == 24);
  }
  fprintf(f, "%s}\n", kIndent16);
  fprintf(f, "%s}\n", kIndent12);
}

}  // namespace

uint32_t create_json_response(FILE* file, uint32_t k8yxxFunctions, const char* ifname) {
  if (file == nullptr || k8yxxFunctions == 0 || ifname == nullptr) return VTMAPI_INVALID_PARAMETER;
  struct utsname uts;
  memset(&uts, 0, sizeof uts);
  if (uname(&uts) != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() uname() Failed %d", errno);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0)
    LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() gethostname() Failed %d", errno);
  char distro[256] = {};
  uint32_t kind = GetDistroTypeInternal(distro);
  char version[128] = {};
  uint32_t vr = GetOSDistroVersion(kind, version, sizeof version);
  if (vr != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() GetDistroTypeInternal() Failed %d", static_cast<int>(vr));
  char nqn[kHostNqnMax + 1] = {};
  uint32_t nr = get_host_nqn(nqn);
  if (nr != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() get_host_nqn Failed %d", static_cast<int>(nr));

  fprintf(file, "{\n   \"jsonrpc\": \"1.0\",\n   \"result\": {\n        \"host\": {\n");
  Member(file, kIndent12, "name", host);
  Member(file, kIndent12, "os", uts.sysname);
  Member(file, kIndent12, "osversion", std::string(distro) + (vr == 0 ? version : ""));
  Member(file, kIndent12, "nqn", nqn);

  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetOEMRequestedInfo() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetOEMRequestedInfo()\r\n");
    if (FamilyOf(a)->Serves(kFamilySfpReport) && strcmp(a->service_name, ifname) == 0) PortEntry(file, a);
  }
  lock.Leave();
  fprintf(file, "        }\n    }\n}\n");
  return VTMAPI_OK;
}
