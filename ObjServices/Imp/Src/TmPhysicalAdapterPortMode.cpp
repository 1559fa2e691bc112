// The Zr4 port-mode parameter of a physical adapter: the split of its ports,
// NVRAM configuration option 38, offered as the adapter-level advanced
// parameter "PortMode" on the editions that can split their ports.
#include "TmPhysicalAdapterImp.h"

#include "TmAdvParams.h"

#include "FwUpgNvmCfg.h"  // g_AdapterInfoEx, Get/SetNvmCfgOptionByNumber
#include "TslyDebug.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPortModeOption = 38;
constexpr U32 kSplitVendor = 0x1E6C;

// The editions with a port split and the splits they accept, in order.
struct PortModeChoice {
  U32 value;
  const char* description;
};
struct PortModeRow {
  U32 devices[3];  // 0 ends the list
  U32 subsystemId;
  PortModeChoice choices[3];  // a null description ends the list
};
const PortModeRow kPortModeRows[] = {
    {{0x1634, 0x1666, 0}, 0xE4F3, {{0, "2x40"}, {3, "4x10"}, {0, nullptr}}},
    {{0x1634, 0x1666, 0}, 0xE4F4, {{11, "1x40"}, {3, "4x10"}, {0, nullptr}}},
    {{0x1644, 0x1656, 0x1666}, 0xE4F8, {{2, "1x100"}, {3, "4x10"}, {14, "4x25"}}},
};

const PortModeRow* FindPortModeRow(U32 deviceId, U32 subsystemId) {
  for (const PortModeRow& row : kPortModeRows) {
    if (row.subsystemId != subsystemId) continue;
    for (U32 device : row.devices)
      if (device != 0 && device == deviceId) return &row;
  }
  return nullptr;
}

void PortModeCopyText(char* to, size_t size, const char* from) {
  snprintf(to, size, "%s", from != nullptr ? from : "");
}

// The value of a parameter as the text that is compared and written.
TslyString PortModeValueText(const ADVANCED_PARAM_INFO& p) {
  TslyString text;
  if (p.Type == kIntParam)
    text.Format(p.IntBase == 16 ? "0x%x" : "%u", p.IntCurrentValue);
  else
    text.Format("%u", p.EnumCurrentValue);
  return text;
}

}  // namespace

bool TmPhysicalAdapterImp::isPortModeSplitSupported() {
  return m_info.VendorID == kSplitVendor && m_info.SubsystemVendorID == kSplitVendor &&
         FindPortModeRow(m_info.DeviceID, m_info.SubsystemID) != nullptr;
}

void TmPhysicalAdapterImp::initPortModeParams() {
  mPortModePossibleValues.clear();
  mPortModeValueDescriptions.clear();
  if (m_info.VendorID != kSplitVendor || m_info.SubsystemVendorID != kSplitVendor) return;
  const PortModeRow* row = FindPortModeRow(m_info.DeviceID, m_info.SubsystemID);
  if (row == nullptr) return;
  for (const PortModeChoice& choice : row->choices) {
    if (choice.description == nullptr) break;
    mPortModePossibleValues.push_back(choice.value);
    mPortModeValueDescriptions.push_back(TslyString(choice.description));
  }
}

ErrorStatus TmPhysicalAdapterImp::GetPortModeAdvancedParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                                            std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams,
                                                            bool /*bGetCachedParams: NVRAM is read every time*/) {
  // The NVRAM configuration calls work on the selected device.
  if (!mAdapterInfos.empty()) g_AdapterInfoEx = mAdapterInfos[0];
  if (muNicType != kNIC_TSLYK8YXX || !isPortModeSplitSupported() || mPortModePossibleValues.empty()) {
    LINENO_LOG.Print("TmPhysicalAdapterImp::GetPortModeAdvancedParams() Unsupported adapter\r\n");
    return eFailed;
  }
  int value = 0;
  int rc = GetNvmCfgOptionByNumber(kPortModeOption, &value);
  if (rc != 0) {
    LINENO_LOG.Print("TmPhysicalAdapterImp::GetPortModeAdvancedParams() GetNvmByOptionNumber %d nReturnValue = %d.\r\n",
                     kPortModeOption, rc);
    return eFailed;
  }

  ADVANCED_PARAM_INFO param;
  param.Name = "PortMode";
  param.Description = "Port Mode";
  param.Type = kEnumParam;
  param.EnumPossibleValues = mPortModePossibleValues;
  param.EnumValueDescriptions = mPortModeValueDescriptions;
  param.EnumCurrentValue = static_cast<U32>(value);
  param.EnumDefaultValue = mPortModePossibleValues.front();
  params.push_back(param);

  Vt_ENUM_ADVANCED_PARAM_INFO enumParam;
  PortModeCopyText(enumParam.Name, sizeof enumParam.Name, "PortMode");
  PortModeCopyText(enumParam.Description, sizeof enumParam.Description, "Port Mode");
  enumParam.Type = kEnumParam;
  enumParam.EnumPossibleValues = mPortModePossibleValues;
  for (const TslyString& description : mPortModeValueDescriptions) {
    Vt_String_256 text;
    PortModeCopyText(text.String, sizeof text.String, description.GetString());
    enumParam.EnumValueDescriptions.push_back(text);
  }
  enumParam.EnumCurrentValue = static_cast<U32>(value);
  enumParam.EnumDefaultValue = mPortModePossibleValues.front();
  enumParam.TotalPossibleParamValues = static_cast<U32>(mPortModePossibleValues.size());
  VtEnumParams.push_back(enumParam);

  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::GetPortModeAdvancedParams() params %u VtEnumParams %u\r\n",
                   static_cast<unsigned>(params.size()), static_cast<unsigned>(VtEnumParams.size()));
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::SetPortModeAdvancedParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                                            bool /*bDeferReset: written without a reset*/,
                                                            bool bIgnoreNonMatchingParams) {
  if (muNicType != kNIC_TSLYK8YXX || !isPortModeSplitSupported()) {
    LINENO_LOG.Print("TmPhysicalAdapterImp::SetPortModeAdvancedParams() unsupported adapter");
    return eFailed;
  }
  std::vector<ADVANCED_PARAM_INFO> current;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> currentEnums;
  ErrorStatus status = GetPortModeAdvancedParams(current, currentEnums, false);
  if (status != eOk) return status;
  if (!CheckParams(current, params, bIgnoreNonMatchingParams)) {
    LINENO_LOG.Print("TmPhysicalAdapterImp::SetPortModeAdvancedParams()CheckParams() failed.\r\n");
    return eInvalidParameter;
  }
  for (const ADVANCED_PARAM_INFO& requested : params) {
    for (const ADVANCED_PARAM_INFO& now : current) {
      if (requested.Name != now.Name) continue;
      TslyString newValue = PortModeValueText(requested), oldValue = PortModeValueText(now);
      if (newValue == oldValue) continue;
      std::vector<char> name(requested.Name.GetString(), requested.Name.GetString() + requested.Name.GetLength() + 1);
      std::vector<char> value(newValue.GetString(), newValue.GetString() + newValue.GetLength() + 1);
      if (!SetNvmByOptionNumber(name.data(), value.data())) {
        LINENO_LOG.Print("TmPhysicalAdapterImp::SetPortModeAdvancedParams: FAILED SetNvmByOptionNumber for ParamName = "
                         "%s, ParameValue = %s for hash = %u \r\n",
                         requested.Name.GetString(), newValue.GetString(), GetObjHandle());
        return eFailed;
      }
      LINENO_LOG.Print("TmPhysicalAdapterImp::SetPortModeAdvancedParams) SetNvmByOptionNumber completed \r\n");
    }
  }
  return eOk;
}

bool SetNvmByOptionNumber(char* pParam, char* pNewVal) {
  if (pParam == nullptr || pNewVal == nullptr || strcmp(pParam, "PortMode") != 0) return false;
  int value = static_cast<int>(strtol(pNewVal, nullptr, 10));
  return SetNvmCfgOptionByNumber(true, kPortModeOption, value);
}

U32 TmPhysicalAdapterImp::GetZr4MaxPortNum() {
  U32 vendor = m_info.VendorID, subVendor = m_info.SubsystemVendorID;
  U32 device = m_info.DeviceID, subsystem = m_info.SubsystemID;
  if (vendor != 0x1E6C) return 2;
  if (subVendor != 0x1E6C && subVendor != 0x1E6E) return 2;
  if (subVendor == 0x1E6E) {
    if (device == 0x1656 && subsystem == 0x00CF) return 4;
    if (device == 0x1656 || device == 0x1644) return 2;
    return 0;
  }
  switch (device) {
    case 0x1656: return subsystem == 0xE4F6 ? 1 : subsystem == 0xE4F8 ? 4 : 2;
    case 0x1644: return subsystem == 0xE4F8 ? 1 : 0;
    case 0x1630: return subsystem == 0x1630 ? 1 : 0;
    case 0x1634: return (subsystem == 0xE4F2 || subsystem == 0xE4F4) ? 1 : 2;
    case 0x1664: return subsystem == 0xE4F4 ? 1 : 2;
    case 0x1666: return (subsystem == 0x1634 || (subsystem >= 0xE4F1 && subsystem <= 0xE4F4)) ? 4 : 2;
    case 0x165C:
    case 0x165E: return subsystem == 0xE4F9 ? 2 : 0;
    case 0x1636: return subsystem == 0xE4F2 ? 1 : 0;
    case 0x1637:
    case 0x1638:
    case 0x1639: return subsystem == 0xE4F1 ? 2 : subsystem == 0xE4F2 ? 1 : 0;
    default: return 0;
  }
}
