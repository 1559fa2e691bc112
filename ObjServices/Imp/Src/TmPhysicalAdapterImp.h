// One physical adapter: the PCI functions that the host grouped by PCI
// location, sorted, grouped into physical ports; the adapter information
// record, the ASIC version text, the identity tests, the firmware versions and
// VPD of the adapter's family (TmPhysicalAdapterFw.cpp) and the Zr4 port-mode
// parameter (TmPhysicalAdapterPortMode.cpp).
#ifndef VTDM_OBJIMP_TMPHYSICALADAPTERIMP_H
#define VTDM_OBJIMP_TMPHYSICALADAPTERIMP_H

#include "TmPhysicalAdapterTypes.h"
#include "TmObjPtrs.h"
#include "TmPhysicalAdapter.h"  // TmPhysicalAdapterOps

#include "VtmapiService.h"      // Vt_FW_INFO* records
#include "VtmapiTslyTypes.h"    // Vt_TSLY_ADAPTER_INFO_EX

#include "TslyString.h"

#include <map>
#include <vector>

class TmHostImp;
struct ADVANCED_PARAM_INFO;
struct Vt_ENUM_ADVANCED_PARAM_INFO;

class TmPhysicalAdapterImp : public TmPhysicalAdapterOps {
  friend struct TmObjImpMaker;  // builds it for its interface object (TmObjImpRegistry.cpp)
  friend class TmHostImp;
  friend struct TmPhysicalAdapterImpTestAccess;  // tests reach the protected steps

 public:
  // The direct rows of TmPhysicalAdapterOps.def.
#define TM_OPS_TABLE "TmPhysicalAdapterOps.def"
#include "TmOpsImplement.inc"

  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(char const* szPrefix) override;

  ErrorStatus GetPhyAdapterInfo(PHYSICAL_ADAPTER_R_INFO& info);
  U32 GetPhyPortsCount();
  ErrorStatus GetPhyPort(U16 nIndex, TmPhysicalPortPtr& pPort);
  ErrorStatus GetPhyPort(char const* sId, TmPhysicalPortPtr& pPort);
  U32 GetRBXVendorFlag();
  U32 GetiSCSIBootFlag();
  char const* GetBackupMACAddress();
  eNicType NicType();
  bool IsTessaly();
  bool IsHalden();
  bool IsBriskANSupported();

  // ---- Firmware versions and VPD (TmPhysicalAdapterFw.cpp) ---------------
  ErrorStatus GetFwVersion(std::map<eFirmwareType, TslyString>& FwVersion);
  ErrorStatus Vt_GetVPD(std::map<TslyString, TslyString>& vpd, U32* pCnt);
  ErrorStatus GetK8YXXVPDInfo(std::map<TslyString, TslyString>& vpd, U32* pCnt);
  ErrorStatus GetVPDValue(char const* tag, TslyString& sValue);

  // ---- Port-mode parameter (TmPhysicalAdapterPortMode.cpp) ---------------
  ErrorStatus GetPortModeAdvancedParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                        std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams,
                                        bool bGetCachedParams);
  ErrorStatus SetPortModeAdvancedParams(std::vector<ADVANCED_PARAM_INFO>& params, bool bDeferReset,
                                        bool bIgnoreNonMatchingParams);
  bool isPortModeSplitSupported();

 protected:
  explicit TmPhysicalAdapterImp(TmPhysicalAdapter* pApiObj);
  ~TmPhysicalAdapterImp() override;

  // Called once by the host right after it created the adapter: the id,
  // the functions' handles and records, then a full refresh.
  ErrorStatus SetIdAndHandles(char const* sId, std::vector<U32> const& uHdls,
                              std::vector<Vt_ADAPTER_INFO_EX> const& adaptInfos);
  ErrorStatus initPhyAdapterInfo(Vt_ADAPTER_INFO_EX const& adapterInfoEx, Vt_TSLY_ADAPTER_INFO_EX* pTslyAdaptInfoEx);

  ErrorStatus initFirmwareInfo();
  ErrorStatus GetK377FwVersion(std::map<eFirmwareType, TslyString>& FwVersion);
  ErrorStatus GetK373FwVersion(std::map<eFirmwareType, TslyString>& FwVersion);
  ErrorStatus GetK8V47FwVersion(std::map<eFirmwareType, TslyString>& FwVersion);
  ErrorStatus GetK8YXXFwVersion(std::map<eFirmwareType, TslyString>& FwVersion);

  void initPortModeParams();

 private:
  U32 GetZV2PortNum(U32 uRefFunction, Vt_TSLY_ADAPTER_INFO_EX& tslyAdaptInfoEx);
  // The value of one keyword of a VPD image of uLength bytes.
  ErrorStatus ReadVPDValue(U8* pData, U32 uLength, char const* tag, TslyString& sValue);
  // Reads the adapter's extended VPD image into m_pExtVpdData (its words
  // byte-reversed for the families with a firmware record); 0, or the mapped
  // failure of the size query.
  ErrorStatus GetExtVPD(U32 handle);
  // The firmware record of a family that has one (TmPhysicalAdapterFw.cpp);
  // null for any other NIC type.
  struct FwRecord;
  static const FwRecord* FwRecordOf(U32 nicType);
  U32 GetZr4MaxPortNum();
  // The firmware read when it has not been made yet: eOk or its failure.
  ErrorStatus EnsureFirmwareInfo();
  void DeletePorts();

  U32 muNicType;
  std::vector<U32> muHdls;
  std::vector<Vt_ADAPTER_INFO_EX> mAdapterInfos;
  std::vector<TmPhysicalPort*> mPhysicalPorts;  // owned
  PHYSICAL_ADAPTER_R_INFO m_info;
  bool m_bFwInitialized;
  Vt_FW_INFO m_fw_info;  // K377 family: never filled
  Vt_FW_INFO_K373 m_fw_info_K373;
  Vt_FW_INFO_K8V47 m_fw_info_K8V47;
  Vt_FW_INFO_K8YXX_EX m_fw_info_K8YXX;
  U8* m_pExtVpdData;  // owned, null when there is none
  U32 m_uExtVpdDataLength;
  TslyString BackupMACAddress;
  TslyString m_strMFWVersion;
  std::vector<U32> mPortModePossibleValues;
  std::vector<TslyString> mPortModeValueDescriptions;
};

// Sorts the handles and records in step, ascending by bus, device, function.
void SortHandlesAndInfos(std::vector<U32>& uHdls, std::vector<Vt_ADAPTER_INFO_EX>& adaptInfos);
// The ASIC version text of a function from the ASIC version table.
TslyString GetASICVer(Vt_ADAPTER_INFO_EX const& adapterInfoEx, Vt_TSLY_ADAPTER_INFO_EX* pTslyAdaptInfoEx);
// Writes the port-mode NVRAM option ("PortMode" only) without a reset.
bool SetNvmByOptionNumber(char* pParam, char* pNewVal);

#endif
