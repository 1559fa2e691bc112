// Advanced NIC parameters: named driver settings whose values travel as
// decimal text. The descriptors, enumeration tables and per-driver lists, the
// conventions every getter and setter follows, the two dispatchers that route
// a key to its getter or setter, the "JumboPacket" (MTU) getter and setter,
// and the restore that re-applies recorded values when the library starts.
#ifndef VTDM_LINK_ADV_PARAMS_H
#define VTDM_LINK_ADV_PARAMS_H

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// Status numbers of the parameter code.
constexpr int kParamOk = 0;
constexpr int kParamFailed = -1;         // read failure or unknown key
constexpr int kParamBufShort = -2;       // the caller's value buffer is too short
constexpr int kParamEnumBufShort = 3;    // the enumeration-list buffer is too short
constexpr int kParamMissingArg = 5;
constexpr int kParamEnumQueryFailed = 8;
constexpr int kParamRefused = 16;        // value refused or recording it failed
constexpr int kParamDriverFailed = 28;
constexpr int kParamNotForNic = 36;      // the NIC family does not have the parameter
constexpr int kParamNotBuiltYet = 200;   // the parameter's handler is not available in this build
constexpr int kParamNotApplied = 201;    // recorded but not applied
constexpr int kParamNotAvailable = 235;

// Getter: (adapter, value buffer or null, in/out length). Setter: (adapter, value text).
typedef int (*AdvParamGetter)(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
typedef int (*AdvParamSetter)(_ADAPTER_INFO* adapter, const char* value);

// One row of an enumeration table; a table ends with the row named "Invalid".
struct PARAM_ENUM_MAP {
  uint32_t value;
  const char* name;
};

// Bits of _PARAM_INFO::valid.
constexpr uint32_t kParamValidDesc = 0x1;
constexpr uint32_t kParamValidType = 0x2;
constexpr uint32_t kParamValidDefault = 0x4;
constexpr uint32_t kParamValidOptional = 0x8;
constexpr uint32_t kParamValidMin = 0x10;
constexpr uint32_t kParamValidMax = 0x20;
constexpr uint32_t kParamValidStep = 0x40;
constexpr uint32_t kParamValidBase = 0x80;

// A parameter descriptor.
struct _PARAM_INFO {
  uint32_t valid;
  const char* key;
  const char* desc;
  const char* type;              // "enum" or "int"
  uint32_t default_value;
  uint32_t optional;
  uint32_t min;
  uint32_t max;
  uint32_t step;
  uint32_t base;
  const PARAM_ENUM_MAP* enum_map;  // the fixed table, or null when built per port
};
typedef _PARAM_INFO PARAM_INFO;

// Enumeration tables.
extern const PARAM_ENUM_MAP EnumMapping_FlowControl_default[];
extern const PARAM_ENUM_MAP EnumMapping_FlowControl_No_Autoneg_default[];
extern const PARAM_ENUM_MAP EnumMapping_SpeedDuplex_default[];
extern const PARAM_ENUM_MAP EnumMapping_WakeUpCap_default[];
extern const PARAM_ENUM_MAP EnumMapping_ChecksumOffload_default[];
extern const PARAM_ENUM_MAP EnumMapping_ChecksumOffload_ozde[];
extern const PARAM_ENUM_MAP EnumMapping_TcpSegOffload_default[];
extern const PARAM_ENUM_MAP EnumMapping_InterruptModeration_default[];
extern const PARAM_ENUM_MAP EnumMapping_RoCE_default[];
extern const PARAM_ENUM_MAP EnumMapping_RoCECurrMTU_ozde[];
extern const PARAM_ENUM_MAP EnumMapping_RxVlanOffload_default[];
extern const PARAM_ENUM_MAP EnumMapping_TxVlanOffload_default[];
extern const PARAM_ENUM_MAP EnumMapping_FECMode_default[];

// Descriptors.
extern const PARAM_INFO FlowControl_default, JumboPacket_default, SpeedDuplex_default,
    WakeUpCapability_default, ChecksumOffload_default, ChecksumOffload_ozde, TcpSegOffload_default,
    InterruptModeration_default, RoCE_default, RoCECurrMTU_ozde, RxVlanOffload_default,
    TxVlanOffload_default, FECMode_default;
extern const PARAM_INFO ReceiveBuffer_wx3, TransmitBuffer_wx3, ReceiveBuffer_kzx2,
    TransmitBuffer_kzx2, ReceiveBuffer_kzx2x, TransmitBuffer_kzx2x, ReceiveBuffer_ozde,
    TransmitBuffer_ozde, ReceiveBuffer_rvu, TransmitBuffer_rvu;

// Per-driver parameter lists, in display order, ended by null.
extern const PARAM_INFO* const ParamInfoList_wx3[];
extern const PARAM_INFO* const ParamInfoList_kzx2[];
extern const PARAM_INFO* const ParamInfoList_kzx2x[];
extern const PARAM_INFO* const ParamInfoList_ozde[];
extern const PARAM_INFO* const ParamInfoList_rivulet[];

// The list of a device key (derived from the chip family by the device-access
// API), ended by the row with key 0xffff and no list.
struct DEVICE_PARAM_LIST {
  uint32_t key;
  const PARAM_INFO* const* list;
};
extern const DEVICE_PARAM_LIST DeviceParamList[];
constexpr uint32_t kDeviceParamListEnd = 0xffff;
// The list for a key, or null.
const PARAM_INFO* const* FindDeviceParamList(uint32_t key);

// One row of the dispatch table. A row whose getter or setter is null names
// a parameter whose handler is not available in this build: the dispatchers
// answer kParamNotBuiltYet for it and touch nothing.
struct AdvParamHandler {
  const char* key;
  AdvParamGetter get;
  AdvParamSetter set;
};
extern const AdvParamHandler kAdvParamHandlers[];
extern const size_t kAdvParamHandlerCount;

// The getter's result; -1 for an unknown key (compared in full, case-sensitively).
// Both dispatchers run under the adapter's AdvParamLock (PersistFiles.h).
int GetCurrentVal(_ADAPTER_INFO* adapter, const char* key, char* value, uint32_t* length);
// The setter's result; -1 for an unknown key.
int SetCurrentVal(_ADAPTER_INFO* adapter, const char* key, const char* value);
// The same for a caller that holds the adapter's AdvParamLock already.
int GetCurrentValLocked(_ADAPTER_INFO* adapter, const char* key, char* value, uint32_t* length);
int SetCurrentValLocked(_ADAPTER_INFO* adapter, const char* key, const char* value);

// Formats an enumeration table (rows before the one named "Invalid") into an
// enumeration list: value text and name text, each terminated, then one more
// terminator. *length always becomes the needed size; 3 when a list buffer
// was given and *length was smaller, else 0.
uint32_t GetNicParamEnumInfo(const PARAM_ENUM_MAP* table, char* list, uint32_t* length);

// Registers the link layer's services of the core (UpperServices.h).
void RegisterLinkServices();

// "JumboPacket": the interface MTU.
int IfcfgGetMtuCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int IfcfgSetMtuCurVal(_ADAPTER_INFO* adapter, const char* value);

// Re-applies the recorded values of every NIC of the library's list; run by
// the first successful initialisation, with the library lock held. The
// number of values it set on a device.
int RestoreAdvNicParameters();

// Conventions shared by the getters and setters of every parameter.

// Setters check their value text with IsAllDigitsStr (OsUtil.h).

// Getter tail: records text under key (a failure only logs "<who>: failed to
// save key and value into persistent file"), then applies the size rules:
// the needed size is strlen(text) + 1; -2 when a buffer was given and *length
// is smaller (nothing copied), else the text is copied; *length is set to the
// needed size. Answers 0 or -2.
int AdvParamAnswer(_ADAPTER_INFO* adapter, const char* who, const char* key, const char* text,
                   char* value, uint32_t* length);

// Setter head: records value under key before the driver is touched. 0 when
// recorded, 16 when recording failed (logged as the convention says).
int AdvParamRecord(_ADAPTER_INFO* adapter, const char* key, const char* value);

// Polls the link until it is up: at most 40 reads, 50 ms apart; a failed
// read counts as an attempt without sleeping.
void PollLinkUp(_ADAPTER_INFO* adapter);

#endif
