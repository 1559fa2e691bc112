// Advanced parameters that map directly onto ethtool requests: "FlowControl",
// "ReceiveBuffer", "TransmitBuffer", "WakeUpCapability", "InterruptModeration",
// "ChecksumOffload", "TcpSegOffload", "RxVLanOffload" and "TxVLanOffload",
// their per-port enumerations and the raw ethtool readers they share.
//
// Getters and setters follow the parameter code's conventions (AdvParams.h).
// The raw readers answer the transport's result (negative on failure).
#ifndef VTDM_LINK_PORT_PARAMS_H
#define VTDM_LINK_PORT_PARAMS_H

#include <cstddef>
#include <cstdint>
#include <linux/ethtool.h>

struct _ADAPTER_INFO;

// Offload flags as EthtoolGetOffloadFlags reports them (1 = on).
struct OffloadFlags {
  uint32_t lro;
  uint32_t rxvlan;
  uint32_t txvlan;
  uint32_t ntuple;
  uint32_t rxhash;
};

// Raw readers and the ring writer.
int EthtoolGetFlowControlInfo(_ADAPTER_INFO* adapter, ethtool_pauseparam* pause);
int EthtoolGetRingBufferInfo(_ADAPTER_INFO* adapter, ethtool_ringparam* ring);
int EthtoolSetRingBufferInfo(_ADAPTER_INFO* adapter, ethtool_ringparam* ring);
int EthtoolGetIntCoalesceInfo(_ADAPTER_INFO* adapter, ethtool_coalesce* coalesce);
int EthtoolGetWolInfo(_ADAPTER_INFO* adapter, ethtool_wolinfo* wol);
// -1 when either read fails.
int EthtoolGetChecksumOffloadInfo(_ADAPTER_INFO* adapter, uint32_t* rx, uint32_t* tx);
int EthtoolGetScatterGatherInfo(_ADAPTER_INFO* adapter, uint32_t* sg);
int EthtoolGetTcpSegOffloadInfo(_ADAPTER_INFO* adapter, uint32_t* tso);
// ETHTOOL_GFLAGS, with the interface's "features" file for the VLAN bits a
// kernel's flags word lacks; -1 (flags untouched) when the read fails.
int EthtoolGetOffloadFlags(_ADAPTER_INFO* adapter, OffloadFlags* flags);
// *supported: magic-packet wake among the supported wake options.
int NicSupportedWolMagic(_ADAPTER_INFO* adapter, uint32_t* supported);
// Reads "/sys/class/net/<ifname>/<file>" (under the root) into buffer, at
// most size - 1 bytes, terminated; the byte count, or -1.
int get_netdev_features(const char* ifname, const char* file, char* buffer, size_t size);

// Enumerations: 0, 3 short buffer, 8 when the query fails.
int GetFlowControlEnumFromEthtool(_ADAPTER_INFO* adapter, char* list, uint32_t* length);
int GetRxVlanOffloadEnum(_ADAPTER_INFO* adapter, char* list, uint32_t* length);
int GetTxVlanOffloadEnum(_ADAPTER_INFO* adapter, char* list, uint32_t* length);

// Getters and setters.
int EthtoolGetFlowControlCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int EthtoolSetFlowControlCurVal(_ADAPTER_INFO* adapter, const char* value);
int EthtoolGetReceiveBufferCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int EthtoolSetRingBufferRxCurVal(_ADAPTER_INFO* adapter, const char* value);
int EthtoolGetTransmitBufferCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int EthtoolSetRingBufferTxCurVal(_ADAPTER_INFO* adapter, const char* value);
int EthtoolGetWOLMagicCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int EthtoolSetWOLMagicCurVal(_ADAPTER_INFO* adapter, const char* value);
int EthtoolGetIntModerationCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int EthtoolSetIntModerationCurVal(_ADAPTER_INFO* adapter, const char* value);
int EthtoolGetChecksumOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int EthtoolSetChecksumOffloadCurVal(_ADAPTER_INFO* adapter, const char* value);
int EthtoolGetTcpSegOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int EthtoolSetTcpSegOffloadCurVal(_ADAPTER_INFO* adapter, const char* value);
int GetRxVlanOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int SetRxVlanOffloadCurVal(_ADAPTER_INFO* adapter, const char* value);
int GetTxVlanOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int SetTxVlanOffloadCurVal(_ADAPTER_INFO* adapter, const char* value);

#endif
