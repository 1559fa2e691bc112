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
const char* const kIndent24 = "                        ";

// A text member's value without the characters that would end or escape it.
std::string Plain(const char* s) {
  std::string out;
  for (; *s != '\0'; ++s) out += (*s == '"' || *s == '\\' || static_cast<unsigned char>(*s) < 0x20) ? ' ' : *s;
  return out;
}

// One member line composed in a 256-byte buffer: indent, key, value; a text
// value quoted; a comma unless it is the object's last member.
void TextLine(FILE* f, const char* indent, const char* key, const char* value, bool comma) {
  char keyPart[256];
  snprintf(keyPart, sizeof keyPart, "\"%s\": ", key);
  char line[256];
  snprintf(line, sizeof line, comma ? "%s%s\"%s\"," : "%s%s\"%s\"", indent, keyPart, Plain(value).c_str());
  fprintf(f, "%s\n", line);
}
void NumberLine(FILE* f, const char* indent, const char* key, uint32_t value, bool comma) {
  char keyPart[256];
  snprintf(keyPart, sizeof keyPart, "\"%s\": ", key);
  char line[256];
  snprintf(line, sizeof line, comma ? "%s%s%u," : "%s%s%u", indent, keyPart, value);
  fprintf(f, "%s\n", line);
}

// A fixed-size text field as a terminated text.
template <size_t N>
std::string FieldText(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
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

// Model and serial number from the VPD's "PN" and "SN" entries.
void ReadVpdIdentity(const Vt_FW_INFO_K8YXX_EX& fw, char* model, char* serial) {
  if (fw.vpd.no_tags == 0) LogMsg(VTMAPI_LOG_DEBUG, "get_sfp_fw_info_per_func() VPD Tags Zero\n");
  const uint32_t tags = fw.vpd.no_tags < VT_K8YXX_VPD_MAX_TAGS ? fw.vpd.no_tags : VT_K8YXX_VPD_MAX_TAGS;
  for (uint32_t i = 0; i < tags; ++i) {
    const Vt_K8YXX_VPD_TAG_INFO_T& t = fw.vpd.vpd_tags[i];
    const std::string name(reinterpret_cast<const char*>(t.tag_name),
                           strnlen(reinterpret_cast<const char*>(t.tag_name), sizeof t.tag_name));
    const size_t len = t.tag_len < sizeof t.tag_data ? t.tag_len : sizeof t.tag_data;
    const std::string data(reinterpret_cast<const char*>(t.tag_data),
                           strnlen(reinterpret_cast<const char*>(t.tag_data), len));
    LogMsg(VTMAPI_LOG_INFO, "get_sfp_fw_info_per_func() tag_name (%s)\r\n", name.c_str());
    LogMsg(VTMAPI_LOG_INFO, "get_sfp_fw_info_per_func() tag_len (%d)\r\n", static_cast<int>(t.tag_len));
    LogMsg(VTMAPI_LOG_INFO, "get_sfp_fw_info_per_func() tag_data (%s)\r\n", data.c_str());
    if (strcasecmp(name.c_str(), "PN") == 0) snprintf(model, kSfpTextSize, "%s", data.c_str());
    if (strcasecmp(name.c_str(), "SN") == 0) snprintf(serial, kSfpTextSize, "%s", data.c_str());
  }
}

}  // namespace

void add_host_info(FILE* file, const char* key, const char* value) { TextLine(file, kIndent12, key, value, true); }
void add_adapter_port_info(FILE* file, const char* key, const char* value) {
  TextLine(file, kIndent16, key, value, true);
}
void add_adapter_port_info_bin(FILE* file, const char* key, uint32_t value) {
  NumberLine(file, kIndent16, key, value, true);
}
void add_sfp_info(FILE* file, const char* key, const char* value, bool comma) {
  TextLine(file, kIndent20, key, value, comma);
}
void add_sfp_info_bin(FILE* file, const char* key, uint32_t value, bool comma) {
  NumberLine(file, kIndent20, key, value, comma);
}
void add_sfp_lane_diag_info(FILE* file, const char* key, const char* value, bool comma) {
  TextLine(file, kIndent24, key, value, comma);
}

uint32_t get_media_type(uint32_t mediaType, char* out) {
  if (out == nullptr) return VTMAPI_INVALID_PARAMETER;
  static const char* const kTexts[] = {"Auto", "UTP", "BNC", "AUI", "Fiber", "DAC",
                                       "SGMII", "XGXS", "XGXS_SGMII", "DAC", "KR"};
  strcpy(out, mediaType < sizeof kTexts / sizeof kTexts[0] ? kTexts[mediaType] : "Unknown");
  return VTMAPI_OK;
}

uint32_t port_speed_info(uint32_t capabilities, uint32_t speedCode, uint32_t* supported, uint32_t* current) {
  if (supported == nullptr || current == nullptr) return VTMAPI_INVALID_PARAMETER;
  static const struct {
    uint32_t capBit, code, bit;
  } kSpeeds[] = {{0x01, 3, 0x80000000u}, {0x02, 5, 0x40000000u}, {0x08, 7, 0x08000000u},
                 {0x10, 8, 0x20000000u}, {0x20, 9, 0x04000000u}, {0x40, 10, 0x10000000u}};
  *supported = *current = 0;
  for (const auto& s : kSpeeds) {
    if (capabilities & s.capBit) *supported |= s.bit;
    if (speedCode == s.code) *current = s.bit;
  }
  return VTMAPI_OK;
}

uint32_t get_sfp_fw_info_per_func(_ADAPTER_INFO* adapter, SfpMediaSummary* summary, SfpDiagGrid* grid,
                                  Vt_FW_INFO_K8YXX_EX* fw, char* model, char* serial, char* media,
                                  uint32_t* lanes, uint32_t* kind, uint32_t* connector) {
  if (adapter == nullptr || summary == nullptr || grid == nullptr || fw == nullptr || model == nullptr ||
      serial == nullptr || media == nullptr || lanes == nullptr || kind == nullptr || connector == nullptr)
    return VTMAPI_INVALID_PARAMETER;
  Vt_DECODED_SFP_DATA sfp;
  memset(&sfp, 0, sizeof sfp);
  sfp.version = 1;
  memset(summary, 0, sizeof *summary);
  memset(grid, 0, sizeof *grid);
  memset(lanes, 0, 8 * sizeof *lanes);

  uint32_t r = GetK8YXXFwInfoEx(adapter, fw);
  if (r == VTMAPI_OK || r == VTMAPI_NO_DRVR_NVRAM_ACCESS) ReadVpdIdentity(*fw, model, serial);

  r = Zr4_SFP_Decode_Cmd(adapter, &sfp);
  if (r != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "get_sfp_fw_info_per_func() Zr4_SFP_Decode_Cmd() Failed %d\r\n", static_cast<int>(r));
  } else {
    LogMsg(VTMAPI_LOG_INFO, "SFP Type 0x%X 0x%X\n", sfp.dataA0[0], sfp.dataA0[0]);
    GetSFPDataJSON(summary, grid, lanes, sfp.dataA0, sfp.dataA2);
    const bool qsfp = IsQsfpModule(sfp.dataA0, sizeof sfp.dataA0);
    *kind = qsfp ? 1 : 0;
    // The connector byte: SFF-8636 byte 130 for a QSFP, SFF-8472 byte 2 else.
    *connector = qsfp ? sfp.dataA0[130] : sfp.dataA0[2];
    LogMsg(VTMAPI_LOG_INFO, qsfp ? "This is QSFP\n" : "Normal SFP Installed\n");
  }
  get_media_type(adapter->media_type, media);
  return r;
}

void add_adapter_port_entry_json(FILE* f, const _ADAPTER_INFO* a, const char* model, const char* serial,
                                 uint32_t status, uint32_t supported, const SfpMediaSummary* summary,
                                 const SfpDiagGrid* grid, const Vt_FW_INFO_K8YXX_EX* fw, uint32_t current,
                                 const char* media, const uint32_t* lanes, uint32_t kind, const char* ipv6,
                                 uint32_t connector) {
  fprintf(f, "%s\"adapterport\": {\n", kIndent12);
  add_adapter_port_info(f, "interfacename", a->service_name);
  add_adapter_port_info(f, "ipv4", strcmp(a->adapter.ip_addr, "0.0.0.0") == 0 ? "" : a->adapter.ip_addr);
  add_adapter_port_info(f, "ipv6", ipv6);
  add_adapter_port_info(f, "vendor", "Ondrel");
  add_adapter_port_info(f, "manufacturer", "Ondrel");
  add_adapter_port_info(f, "model", model);
  add_adapter_port_info(f, "serialnumber", serial);
  add_adapter_port_info(f, "transporttype", media);
  add_adapter_port_info(f, "driverversion", a->adapter.driver_version);
  add_adapter_port_info(f, "firmwareversion", FieldText(fw->mbi_ver).c_str());
  add_adapter_port_info(f, "bootbiosversion", FieldText(fw->rbx_ver).c_str());
  add_adapter_port_info_bin(f, "status", status);
  add_adapter_port_info_bin(f, "supportedspeed", supported);
  add_adapter_port_info_bin(f, "currentspeed", current);

  uint32_t type = kind == 0 ? 0x100u : kind == 1 ? 0x200u : 0u;
  LogMsg(VTMAPI_LOG_INFO, "add_adapter_port_entry_json() sfp_type 0x%X connector 0x%X\n", type, connector);
  type |= connector;
  LogMsg(VTMAPI_LOG_INFO, "add_adapter_port_entry_json ()sfp_type 0x%X\n", type);
  fprintf(f, "%s\"sfpdata\": {\n", kIndent16);
  add_sfp_info_bin(f, "transceivertype", type, true);
  // Items 2 to 6 of the media summary: vendor, part number, serial number,
  // revision, date code.
  add_sfp_info(f, "vendor", summary->text[1], true);
  add_sfp_info(f, "partnumber", summary->text[2], true);
  add_sfp_info(f, "serialnumber", summary->text[3], true);
  add_sfp_info(f, "revisionnumber", summary->text[4], true);
  add_sfp_info(f, "manufacturedate", summary->text[5], false);
  fprintf(f, "%s},\n", kIndent16);
  fprintf(f, "%s\"sfpdiagnostics\": {\n", kIndent16);
  if (kind == 1) {
    char word[16];
    for (size_t i = 0; i < 8; ++i) {
      snprintf(word, sizeof word, "0x%X", lanes[i]);
      add_sfp_info(f, kLanes[i], word, i != 7);
    }
  } else {
    // Per quantity: measured value, high alarm, low alarm, high warning, low
    // warning (grid texts 0, 2, 4, 3, 5; text 1 is unfilled).
    static const int kGridText[5] = {0, 2, 4, 3, 5};
    for (size_t i = 0; i < 25; ++i) add_sfp_info(f, kDiagnostics[i], grid->text[i / 5][kGridText[i % 5]], i != 24);
  }
  fprintf(f, "%s}\n", kIndent16);
  fprintf(f, "%s}\n", kIndent12);
}

uint32_t create_json_response(FILE* file, uint32_t k8yxxFunctions, const char* ifname) {
  if (file == nullptr || k8yxxFunctions == 0 || ifname == nullptr) return VTMAPI_INVALID_PARAMETER;
  struct utsname uts;
  memset(&uts, 0, sizeof uts);
  if (uname(&uts) != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() uname() Failed %d", errno);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0)
    LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() gethostname() Failed %d", errno);
  char distro[256] = {};
  uint32_t distroKind = GetDistroTypeInternal(distro);
  char version[128] = {};
  uint32_t vr = GetOSDistroVersion(distroKind, version, sizeof version);
  if (vr != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() GetDistroTypeInternal() Failed %d", static_cast<int>(vr));
  char nqn[kHostNqnMax + 1] = {};
  uint32_t nr = get_host_nqn(nqn);
  if (nr != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() get_host_nqn Failed %d", static_cast<int>(nr));

  fprintf(file, "{\n   \"jsonrpc\": \"1.0\",\n   \"result\": {\n        \"host\": {\n");
  add_host_info(file, "name", host);
  add_host_info(file, "os", uts.sysname);
  add_host_info(file, "osversion", (std::string(distro) + (vr == 0 ? version : "")).c_str());
  add_host_info(file, "nqn", nqn);

  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetOEMRequestedInfo() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetOEMRequestedInfo()\r\n");
    if (!FamilyOf(a)->Serves(kFamilySfpReport) || strcmp(a->service_name, ifname) != 0) continue;
    SfpMediaSummary summary;
    SfpDiagGrid grid;
    Vt_FW_INFO_K8YXX_EX fw;
    memset(&fw, 0, sizeof fw);
    fw.version = 6;
    char model[kSfpTextSize] = {}, serial[kSfpTextSize] = {}, media[kSfpTextSize] = {};
    uint32_t lanes[8] = {};
    uint32_t kind = 2, connector = 0;  // unknown until the module is read
    get_sfp_fw_info_per_func(a, &summary, &grid, &fw, model, serial, media, lanes, &kind, &connector);
    // The list record's link state and speed capabilities are refreshed from
    // the driver here: discovery leaves the capabilities unset.
    UpdateK8YxxAdapterInfo(a);
    const uint32_t status = a->link_status == 4 ? 1 : 0;
    uint32_t supported = 0, current = 0;
    port_speed_info(a->speed_cap_mask & 0xFF, a->line_speed, &supported, &current);
    char ipv6[kIpv6TextSize] = {};
    uint32_t v6 = get_ipv6_address(a, ipv6);
    if (v6 != 0) LogMsg(VTMAPI_LOG_DEBUG, "create_json_response() get_ipv6_address() Failed %d", static_cast<int>(v6));
    add_adapter_port_entry_json(file, a, model, serial, status, supported, &summary, &grid, &fw, current, media,
                                lanes, kind, ipv6, connector);
  }
  lock.Leave();
  fprintf(file, "        }\n    }\n}\n");
  return VTMAPI_OK;
}
