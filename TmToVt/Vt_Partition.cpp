// A function's partitioning (both generations), NIV configuration, VLAN table
// and SR-IOV: readers copy the mapped fields between the caller's record and
// the object model's; writers take part in the cross-process change tracking
// (block, sequence numbers, an event to every client) and report a change
// that takes effect at the next boot as VtDM_eREBOOT_REQUIRED.
#include "VtCallFrame.h"

#include "TmFunction.h"
#include "VtSharedMem.h"

#include <cstring>

namespace {

const VtLookupRule kPartitionFuncRule = {kVtDM_Function, VtDM_eInvalidTmFunctionHash, VtLookupTrace::kBare};

const VtChange kNicPartChange = {SET_NIC_PARTITION_CFG, VtDM_SET_NIC_PARTITION_CFG_MASK_1, 0};
const VtChange kSriovChange = {SET_SRIOV_FOR_SF, VtDM_SET_SRIOV_FOR_SF_MASK_1, 0};
const VtChange kNivChange = {SET_NIV_CFG, 0, VtDM_SET_NIV_CFG_MASK_2};
const VtChange kK8yxxPartChange = {SET_K8YXX_NIC_PARTITION_CFG, 0, VtDM_SET_K8YXX_NIC_PARTITION_CFG_MASK_2};
const VtChange kVlanChange = {SET_VLAN_TABLE_CFG, 0, VtDM_SET_VLAN_TABLE_CFG_MASK_2};

// What a write's operation answered, in the status space of its map.
struct WriteResult {
  VtDM_Status mapped;  // 0 or the translated failure
  bool reboot;         // the change takes effect at the next boot
};

WriteResult FromDevice(U32 code) {
  if (code == VTMAPI_REBOOT_REQUIRED) return {VtDM_eOk, true};
  return {code == 0 ? VtDM_eOk : getVtDMStatusCode(code), false};
}
WriteResult FromModel(ErrorStatus rc) {
  if (rc == eRebootRequired) return {VtDM_eOk, true};
  return {rc == eOk ? VtDM_eOk : getStatusCode(rc), false};
}

// The single-record reader: host, record, function, the object's read
// (read(func) answers 0 or the translated failure), the caller's version,
// then fill().
template <class Rec, class Read, class Fill>
VtDM_Status ReadOne(const char* name, VtDM_UINT32 handle, Rec* rec, Read read, Fill fill) {
  VtOp op(name);
  TmFunctionPtr func;
  if (!op.Host() || !op.Check(rec != nullptr, VtDM_eBadSecondParams) || !op.Lookup(kPartitionFuncRule, handle, func))
    return op.Failed();
  if (!op.Ok(read(*func))) return op.Failed();
  if (!op.Version(fill(*rec))) return op.Failed();
  return op.Done();
}

// The writer: host, record (90 when null), function (149 for another kind), block (164), the
// sequence check (381), the record's version (118), then work(func); after
// a change (also one that needs a reboot) both counters advance and every
// client gets the event on the host's handle.
template <class Work>
VtDM_Status WriteOne(const char* name, VtDM_UINT32 handle, const VtChange& change, const void* rec, bool versionOk,
                     Work work) {
  VtOp op(name);
  TmFunctionPtr func;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(rec != nullptr, VtDM_eBadSecondParams) || !op.Lookup(kPartitionFuncRule, handle, func) || !op.Block(handle, change.kind) ||
      !op.Ok(VtCheckSequence(*func, handle, change, &seq)) || !op.Version(versionOk))
    return op.Failed();
  const WriteResult r = work(*func);
  if (!op.Ok(r.mapped)) return op.Failed();
  const VtDM_UINT32 set = change.mask1 != 0 ? 1 : 2;
  func->SetSequenceNumber(change.mask1 != 0 ? change.mask1 : change.mask2, set, seq + 1);
  if (!op.Ok(Vt_IncrementSequenceNumber(handle, change.mask1, change.mask2)) ||
      !op.Ok(Vt_addEvent(op.host().GetObjHandle(), change.kind)))
    return op.Failed();
  if (r.reboot) return VtDM_eREBOOT_REQUIRED;
  return op.Done();
}

// --- Field maps -------------------------------------------------------------------


#define VT_OM_PART_FUNC_COPY(X) \
  X(flags) X(min_bw) X(max_bw) X(net_mac_addr) X(iscsi_mac_addr) X(fcoe_mac_addr) X(fcoe_node_wwn) \
  X(fcoe_port_wwn) X(pf_allocation)
#define VTDM_K8YXX_FUNC_FIELDS(X) \
  X(flags) X(min_bw) X(max_bw) X(mac_addr) X(fcoe_node_wwn) X(fcoe_port_wwn) X(pf_allocation) X(func_cap)
#define VTDM_NIV_FUNC_FIELDS(X) \
  X(bw_weight) X(bw_max) X(flags) X(remote_boot) X(profile) X(net_mac_addr) X(iscsi_mac_addr) \
  X(fcoe_mac_addr) X(fcoe_node_wwn) X(fcoe_port_wwn)

template <class In, class Out>
void CopyNicPart(const In& in, Out& out) {
  out.flags = in.flags;
  for (int i = 0; i < 2; ++i) {
    out.port_cfg[i].flow_control = in.port_cfg[i].flow_control;
    out.port_cfg2[i].flow_control = in.port_cfg2[i].flow_control;
  }
  for (int i = 0; i < 8; ++i) {
    const auto& fin = in.func_cfg[i];
    auto& fout = out.func_cfg[i];
#define VTDM_COPY_FUNC(f) fout.f = fin.f;
    VT_OM_PART_FUNC_COPY(VTDM_COPY_FUNC)
#undef VTDM_COPY_FUNC
  }
  out.prevent_fcoe = in.prevent_fcoe;
  out.sriov = in.sriov;
  out.sriov_supported = in.sriov_supported;
  out.prevent_iscsi = in.prevent_iscsi;
}

template <class In, class Out>
void CopyK8yxxPart(const In& in, Out& out) {
  out.flags = in.flags;
  out.sriov = in.sriov;
  out.default_mode_dev_caps = in.default_mode_dev_caps;
  for (int i = 0; i < 4; ++i) {
    out.port_cfg[i].flow_control = in.port_cfg[i].flow_control;
    out.port_cfg[i].default_mode_protocol = in.port_cfg[i].default_mode_protocol;
  }
  for (int i = 0; i < 16; ++i) {
    const auto& fin = in.func_cfg[i];
    auto& fout = out.func_cfg[i];
#define VTDM_COPY_FUNC(f) fout.f = fin.f;
    VTDM_K8YXX_FUNC_FIELDS(VTDM_COPY_FUNC)
#undef VTDM_COPY_FUNC
  }
}

template <class In, class Out>
void CopyNiv(const In& in, Out& out) {
  out.flags = in.flags;
  for (int i = 0; i < 4; ++i) out.port_cfg[i].flow_control = in.port_cfg[i].flow_control;
  for (int i = 0; i < 8; ++i) {
    const auto& fin = in.func_cfg[i];
    auto& fout = out.func_cfg[i];
#define VTDM_COPY_FUNC(f) fout.f = fin.f;
    VTDM_NIV_FUNC_FIELDS(VTDM_COPY_FUNC)
#undef VTDM_COPY_FUNC
    memcpy(fout.profile_name, fin.profile_name, sizeof fout.profile_name);
  }
  out.prevent_fcoe = in.prevent_fcoe;
  out.prevent_iscsi = in.prevent_iscsi;
}

void VlanToApp(const Vt_NIC_VLAN_TABLE_CFG& in, VtDM_NIC_VLAN_TABLE_CFG& out) {
  out.Flags = in.flags;
  for (int i = 0; i < 4; ++i) out.PortCfg[i].VlanMode = in.port_cfg[i].vlan_mode;
  for (int i = 0; i < 16; ++i) {
    out.FuncCfg[i].VlanID = in.func_cfg[i].pvid;
    out.FuncCfg[i].VlanPriority = in.func_cfg[i].pcp;
    memcpy(out.FuncCfg[i].VlanIdPool, in.func_cfg[i].trunk_vlan_bitmap, sizeof out.FuncCfg[i].VlanIdPool);
  }
}

void VlanToDevice(const VtDM_NIC_VLAN_TABLE_CFG& in, Vt_NIC_VLAN_TABLE_CFG& out) {
  out.flags = in.Flags;
  for (int i = 0; i < 4; ++i) out.port_cfg[i].vlan_mode = in.PortCfg[i].VlanMode;
  for (int i = 0; i < 16; ++i) {
    out.func_cfg[i].pvid = in.FuncCfg[i].VlanID;
    out.func_cfg[i].pcp = in.FuncCfg[i].VlanPriority;
    memcpy(out.func_cfg[i].trunk_vlan_bitmap, in.FuncCfg[i].VlanIdPool, sizeof out.func_cfg[i].trunk_vlan_bitmap);
  }
}

void NameToApp(const Vt_SRIOV_NAME& in, VtDM_SRIOV_NAME& out) {
  out.length = in.length;
  static_assert(sizeof out.name == sizeof in.name, "the SR-IOV name is copied whole");
  memcpy(out.name, in.name, sizeof out.name);
}

void HeaderToApp(const Vt_SRIOV_VF_HDR& in, VtDM_SRIOV_VF_HDR& out) {
  out.relative_vf_id = in.relative_vf_id;
  out.vf_port_instance = in.vf_port_instance;
  out.num_of_active_vf_chains = in.num_of_active_vf_chains;
  out.features_flag = in.features_flag;
  memcpy(out.reserved, in.reserved, sizeof out.reserved);
}

void VfToApp(const Vt_SRIOV_VF_INFO& in, VtDM_SRIOV_VF_INFO& out) {
  HeaderToApp(in.vf_header, out.vf_header);
  out.bus_no = in.bus_no;
  out.device_no = in.device_no;
  out.function_no = in.function_no;
  out.reserve_1 = in.reserve_1;
  out.num_of_QPs_requested_by_VM = in.num_of_QPs_requested_by_VM;
  out.num_of_QPs_requested_by_VF = in.num_of_QPs_requested_by_VF;
  out.num_of_QPs_allocated_to_VF = in.num_of_QPs_allocated_to_VF;
  out.QPs_numbers_validator = in.QPs_numbers_validator;
  memcpy(out.reserve_2, in.reserve_2, sizeof out.reserve_2);
  NameToApp(in.vm_name, out.vm_name);
  NameToApp(in.vm_friendly_name, out.vm_friendly_name);
  NameToApp(in.vport_name, out.vport_name);
  NameToApp(in.vf_vport_nic_name, out.vf_vport_nic_name);
  memcpy(out.reserve_3, in.reserve_3, sizeof out.reserve_3);
}

void VfToApp(const Vt_SRIOV_VF_STATS& in, VtDM_SRIOV_VF_STATS& out) {
  HeaderToApp(in.vf_header, out.vf_header);
  out.total_sent_bytes = in.total_sent_bytes;
  out.total_sent_pkts = in.total_sent_pkts;
  out.total_recv_bytes = in.total_recv_bytes;
  out.total_recv_pkts = in.total_recv_pkts;
  memcpy(out.reserve, in.reserve, sizeof out.reserve);
}

// The two-call VF reader: without a record array the number of VFs is
// stored and VtDM_eBufferTooSmall answered; with one, at most *pNumBuf
// records are filled (never an entry beyond it, also when the number grew).
template <class In, class Out, class Read>
VtDM_Status ReadVfs(const char* name, VtDM_UINT32 handle, VtDM_UINT32* pNumBuf, Out** records, Read read) {
  VtOp op(name);
  TmFunctionPtr func;
  if (!op.Host() || !op.Lookup(kPartitionFuncRule, handle, func)) return op.Failed();
  std::vector<In> vfs;
  U32 code = read(*func, vfs);
  if (code != 0) return getVtDMStatusCode(code);
  if (records == nullptr) {
    if (pNumBuf == nullptr) return VtDM_eBadSecondParams;
    *pNumBuf = static_cast<VtDM_UINT32>(vfs.size());
    return VtDM_eBufferTooSmall;
  }
  if (pNumBuf == nullptr || *pNumBuf == 0) return VtDM_eBadSecondParams;
  const size_t n = vfs.size() < *pNumBuf ? vfs.size() : *pNumBuf;
  for (size_t i = 0; i < n; ++i) {
    if (records[i] == nullptr) return VtDM_eBadThirdParams;
    if (records[i]->version != 1) return VtDM_eVersionNotSupported;
    VfToApp(vfs[i], *records[i]);
  }
  return op.Done();
}

}  // namespace

// --- SR-IOV -----------------------------------------------------------------------------

VtDM_Status Vt_getSRIOVforSF(VtDM_UINT32 nFuncHandle, VtDM_UINT32* pSriov, VtDM_UINT32* pNumOfVF) {
  VtOp op("Vt_getSRIOVforSF");
  TmFunctionPtr func;
  if (!op.Host() || !op.Check(pSriov != nullptr, VtDM_eBadSecondParams) ||
      !op.Check(pNumOfVF != nullptr, VtDM_eBadThirdParams) || !op.Lookup(kPartitionFuncRule, nFuncHandle, func))
    return op.Failed();
  U32 sriov = 0, vfs = 0;
  U32 code = func->GetSRIOVforSF(sriov, vfs);
  if (code != 0) return getVtDMStatusCode(code);
  *pSriov = sriov;
  *pNumOfVF = vfs;
  return op.Done();
}

VtDM_Status Vt_setSRIOVforSF(VtDM_UINT32 nFuncHandle, VtDM_UINT32 uSriov, VtDM_UINT32 uNumOfVF) {
  return WriteOne("Vt_setSRIOVforSF", nFuncHandle, kSriovChange, &uSriov, true,
                  [&](TmFunction& f) { return FromDevice(f.SetSRIOVforSF(uSriov, uNumOfVF)); });
}

VtDM_Status Vt_getSRIOVSwitchInfo(VtDM_UINT32 nFuncHandle, VtDM_SRIOV_SWITCH_INFO* pInfo) {
  Vt_SRIOV_SWITCH_INFO info{};
  return ReadOne(
      "Vt_getSRIOVSwitchInfo", nFuncHandle, pInfo,
      [&](TmFunction& f) {
        U32 c = f.GetSRIOVSwitchInfo(info);
        return c == 0 ? VtDM_eOk : getVtDMStatusCode(c);
      },
      [&](VtDM_SRIOV_SWITCH_INFO& out) {
        if (out.version != 1) return false;
        out.version = info.version;
        out.switch_type = info.switch_type;
        out.num_of_hw_available_vfs = info.num_of_hw_available_vfs;
        out.num_of_available_vfs = info.num_of_available_vfs;
        out.max_vf_chains_per_vf = info.max_vf_chains_per_vf;
        out.vf_chains_pool_size = info.vf_chains_pool_size;
        out.vmq_chains_pool_size = info.vmq_chains_pool_size;
        NameToApp(info.switch_friendly_name, out.switch_friendly_name);
        return true;
      });
}

VtDM_Status Vt_getSRIOVSwitchStats(VtDM_UINT32 nFuncHandle, VtDM_SRIOV_SWITCH_STATS* pStats) {
  Vt_SRIOV_SWITCH_STATS stats{};
  return ReadOne(
      "Vt_getSRIOVSwitchStats", nFuncHandle, pStats,
      [&](TmFunction& f) {
        U32 c = f.GetSRIOVSwitchStats(stats);
        return c == 0 ? VtDM_eOk : getVtDMStatusCode(c);
      },
      [&](VtDM_SRIOV_SWITCH_STATS& out) {
        if (out.version != 1) return false;
        out.switch_type = stats.switch_type;
        out.num_of_active_vfs = stats.num_of_active_vfs;
        out.num_of_rejected_vfs = stats.num_of_rejected_vfs;
        out.num_of_malicious_vfs = stats.num_of_malicious_vfs;
        out.num_of_active_vmqs = stats.num_of_active_vmqs;
        out.num_of_rejected_vmqs = stats.num_of_rejected_vmqs;
        return true;
      });
}

VtDM_Status Vt_getSRIOVVFInfo(VtDM_UINT32 nFuncHandle, VtDM_UINT32* pNumBuf, VtDM_SRIOV_VF_INFO** pVFInfo) {
  return ReadVfs<Vt_SRIOV_VF_INFO>("Vt_getSRIOVVFInfo", nFuncHandle, pNumBuf, pVFInfo,
                                   [](TmFunction& f, std::vector<Vt_SRIOV_VF_INFO>& v) { return f.GetSRIOVVFInfo(v); });
}

VtDM_Status Vt_getSRIOVVFStats(VtDM_UINT32 nFuncHandle, VtDM_UINT32* pNumBuf, VtDM_SRIOV_VF_STATS** pVFStats) {
  return ReadVfs<Vt_SRIOV_VF_STATS>(
      "Vt_getSRIOVVFStats", nFuncHandle, pNumBuf, pVFStats,
      [](TmFunction& f, std::vector<Vt_SRIOV_VF_STATS>& v) { return f.GetSRIOVVFStats(v); });
}

// --- Partitioning ------------------------------------------------------------------------

VtDM_Status Vt_getNicPartCfg(VtDM_UINT32 nFuncHandle, VtDM_NIC_PART_CFG* pNicPart) {
  Vt_NIC_PART_CFG cfg{};
  return ReadOne(
      "Vt_getNicPartCfg", nFuncHandle, pNicPart,
      [&](TmFunction& f) {
        U32 c = f.GetNicPartCfg(cfg);
        return c == 0 ? VtDM_eOk : getVtDMStatusCode(c);
      },
      [&](VtDM_NIC_PART_CFG& out) {
        if (out.version != kNicPartCfgVersion) return false;
        CopyNicPart(cfg, out);
        return true;
      });
}

VtDM_Status Vt_setNicPartCfg(VtDM_UINT32 nFuncHandle, VtDM_NIC_PART_CFG* pNicPart) {
  return WriteOne("VtDM_SetNicPartCfg", nFuncHandle, kNicPartChange, pNicPart,
                  pNicPart != nullptr && pNicPart->version == kNicPartCfgVersion, [&](TmFunction& f) {
                    Vt_NIC_PART_CFG cfg{};
                    cfg.version = kNicPartCfgVersion;
                    CopyNicPart(*pNicPart, cfg);
                    return FromDevice(f.SetNicPartCfg(cfg));
                  });
}

VtDM_Status Vt_getK8YXXNicPartCfg(VtDM_UINT32 nFuncHandle, VtDM_K8YXX_NIC_PART_CFG* pNicPart) {
  Vt_K8YXX_NIC_PART_CFG cfg{};
  cfg.version = kK8yxxNicPartCfgVersion;
  return ReadOne(
      "Vt_getK8YXXNicPartCfg", nFuncHandle, pNicPart,
      [&](TmFunction& f) {
        ErrorStatus rc = f.GetK8YXXNicPartCfg(cfg);
        return rc == eOk ? VtDM_eOk : getStatusCode(rc);
      },
      [&](VtDM_K8YXX_NIC_PART_CFG& out) {
        if (out.version != kK8yxxNicPartCfgVersion) return false;
        CopyK8yxxPart(cfg, out);
        return true;
      });
}

VtDM_Status Vt_setK8YXXNicPartCfg(VtDM_UINT32 nFuncHandle, VtDM_K8YXX_NIC_PART_CFG* pNicPart) {
  return WriteOne("Vt_setK8YXXNicPartCfg", nFuncHandle, kK8yxxPartChange, pNicPart,
                  pNicPart != nullptr && pNicPart->version == kK8yxxNicPartCfgVersion, [&](TmFunction& f) {
                    VtDM_K8YXX_NIC_PART_CFG previous{};
                    previous.version = kK8yxxNicPartCfgVersion;
                    VtDM_Status prev = Vt_getK8YXXNicPartCfg(nFuncHandle, &previous);
                    if (prev != VtDM_eOk) {
                      LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_setK8YXXNicPartCfg: Failed to read previous config\n");
                      return WriteResult{prev, false};
                    }
                    Vt_K8YXX_NIC_PART_CFG cfg{};
                    cfg.version = kK8yxxNicPartCfgVersion;
                    CopyK8yxxPart(*pNicPart, cfg);
                    for (int i = 0; i < 4; ++i) cfg.port_cfg[i].lldp_mac = pNicPart->port_cfg[i].lldp_mac;
                    return FromModel(f.SetK8YXXNicPartCfg(cfg));
                  });
}

// --- NIV (no facade entry) --------------------------------------------------------------

VtDM_Status Vt_getNivCfg(VtDM_UINT32 nFuncHandle, VtDM_NIV_CFG* pNivCfg) {
  Vt_NIV_CFG cfg{};
  return ReadOne(
      "Vt_getNivCfg", nFuncHandle, pNivCfg,
      [&](TmFunction& f) {
        ErrorStatus rc = f.GetNivCfg(cfg);
        return rc == eOk ? VtDM_eOk : getStatusCode(rc);
      },
      [&](VtDM_NIV_CFG& out) {
        if (out.version != kNivCfgVersion) return false;
        CopyNiv(cfg, out);
        out.version = cfg.version;
        return true;
      });
}

VtDM_Status Vt_setNivCfg(VtDM_UINT32 nFuncHandle, VtDM_NIV_CFG* pNivCfg) {
  return WriteOne("Vt_setNivCfg", nFuncHandle, kNivChange, pNivCfg, pNivCfg != nullptr && pNivCfg->version == kNivCfgVersion,
                  [&](TmFunction& f) {
                    Vt_NIV_CFG cfg{};
                    cfg.version = kNivCfgVersion;
                    CopyNiv(*pNivCfg, cfg);
                    return FromModel(f.SetNivCfg(cfg));
                  });
}

// --- VLAN table --------------------------------------------------------------------------

VtDM_Status Vt_getVLANTableCfg(VtDM_UINT32 nFuncHandle, VtDM_NIC_VLAN_TABLE_CFG* pVlanTable) {
  Vt_NIC_VLAN_TABLE_CFG table{};
  return ReadOne(
      "Vt_getVLANTableCfg", nFuncHandle, pVlanTable,
      [&](TmFunction& f) {
        U32 c = f.GetVLANTableCfg(table);
        return c == 0 ? VtDM_eOk : getVtDMStatusCode(c);
      },
      [&](VtDM_NIC_VLAN_TABLE_CFG& out) {
        if (out.Version != kVlanTableCfgVersion) return false;
        VlanToApp(table, out);
        return true;
      });
}

VtDM_Status Vt_setVLANTableCfg(VtDM_UINT32 nFuncHandle, VtDM_NIC_VLAN_TABLE_CFG* pVlanTable) {
  return WriteOne("Vt_setVLANTableCfg", nFuncHandle, kVlanChange, pVlanTable,
                  pVlanTable != nullptr && pVlanTable->Version == kVlanTableCfgVersion, [&](TmFunction& f) {
                    Vt_NIC_VLAN_TABLE_CFG table{};
                    table.version = kVlanTableCfgVersion;
                    VlanToDevice(*pVlanTable, table);
                    return FromDevice(f.SetVLANTableCfg(table));
                  });
}

#undef VT_OM_PART_FUNC_COPY
#undef VTDM_K8YXX_FUNC_FIELDS
#undef VTDM_NIV_FUNC_FIELDS
