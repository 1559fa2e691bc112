// The NIC device (layer-2 network interface) of one PCI function: its
// identity and driver data, addresses, link state, statistics
// (TmNdisDeviceStats.cpp) and advanced driver parameters
// (TmNdisDeviceParams.cpp).
#ifndef VTDM_OBJIMP_TMNDISDEVICEIMP_H
#define VTDM_OBJIMP_TMNDISDEVICEIMP_H

#include "TmAdvParams.h"
#include "TmFunctionTypes.h"
#include "TmNdisDeviceTypes.h"
#include "TmNdisDevice.h"  // TmNdisDeviceOps

#include "TslyDebug.h"  // LinenoLog
#include "TslyString.h"
#include "VtmapiApi.h"

#include <vector>

class TmNdisDevice;

class TmNdisDeviceImp : public TmNdisDeviceOps {
  friend struct TmObjImpMaker;  // builds it for its interface object (TmObjImpRegistry.cpp)
  friend struct TmNdisDeviceImpTestAccess;  // tests reach the records

 public:
  // The direct rows of TmNdisDeviceOps.def.
#define TM_OPS_TABLE "TmNdisDeviceOps.def"
#include "TmOpsImplement.inc"

  // The flags are not examined.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;

  // Never fails.
  ErrorStatus GetNdisInfo(NDIS_R_INFO& info);
  // The raw device-access code (VTMAPI_*), not an ErrorStatus.
  U32 GetLinkStatusExInfo(LINK_STATUS_EX& info);
  // Append to the caller's list; true when the list was read.
  bool GetIpV4Addresses(std::vector<TslyString>& strIPAddrs);
  bool GetGatewayIpAddresses(std::vector<TslyString>& strIPAddrs);
  ErrorStatus GetVtAdapterInfo(Vt_ADAPTER_INFO_EX& pAdapt);
  bool IsZr4();
  // Sets neither output; answers 0.
  U32 IsNdisBoundTo(TslyString& ProtocolName, U32* bYes);

  // ---- Statistics (TmNdisDeviceStats.cpp) ----------------------------------------
  ErrorStatus GetNdisStatsInfo(NDIS_STATS_INFO& info);
  ErrorStatus GetNdisGeneralStatsEx(NDIS_GENERAL_STATISTICS_EX& Stats);
  ErrorStatus GetNdisTslyStatsInfo(NDIS_TSLY_STATS_INFO& info);
  // Appends to the caller's list.
  ErrorStatus GetStatsInfo_V2(std::vector<NAME_VALUE_PAIR>& vList);

  // ---- Advanced parameters (TmNdisDeviceParams.cpp) ------------------------------
  ErrorStatus GetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params,
                               std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams,
                               bool bGetCachedParams);
  ErrorStatus SetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params, bool bDeferReset,
                               bool bIgnoreNonMatchingParams);

 protected:
  explicit TmNdisDeviceImp(TmNdisDevice* pApiObj);
  ~TmNdisDeviceImp() override;

  // Called once by the parent function right after it created the device.
  // Without a record, the record is read with VtmapiGetPhyNic.
  ErrorStatus SetIdAndHandle(const char* sId, U32 uHdl, Vt_ADAPTER_INFO_EX* pAdaptInfo);

 private:
  bool GetAddresses(U32 kind, std::vector<TslyString>& strIPAddrs);
  bool IsTessalyType() const;  // NIC type 4, 5, 6 or 101

  U32 muHdl;
  Vt_ADAPTER_INFO_EX m_AdaptEx;
  Vt_TSLY_ADAPTER_INFO_EX* mpTslyAdapt;  // owned; only NIC type 101 reads one
  Vt_LINK_STATUS_EX m_LinkStatusEx;
  std::vector<ADVANCED_PARAM_INFO> mAdvParams;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> mVtEnumAdvParams;
  bool mbRefreshCache;
};

// NIC type 6 and PCI device 0x1656 or 0x1644.
bool Is25or100GAdapter(const Vt_ADAPTER_INFO_EX& adapterInfoEx);

// "xx:xx:xx:xx:xx:xx" from the twelve characters of a record's MAC text, in
// the case the record has; nothing is validated.
TslyString MacText(const char* mac12);

// The device-access extended link status as the object model's record:
// link and driver flags normalised to 0/1, sub-records copied only when their
// valid word is set, the temperature into return_code.
void ConvertLinkStatusEx(const Vt_LINK_STATUS_EX& in, LINK_STATUS_EX& out);

// Reads the extended link status of a NIC handle (record version 4) into raw
// and converts it into info: 0, or the device-access status, traced at the
// caller's location (log) with the caller's class name.
U32 ReadLinkStatusEx(LinenoLog log, const char* impClass, U32 uHdl, Vt_LINK_STATUS_EX& raw,
                     LINK_STATUS_EX& info);

#endif
