/* A small client of the management C API, written in C: before start-up
 * every entry it calls answers VtDM_eNotYetInit and leaves its arguments
 * alone; after VtDM_Initialize it walks every handle list of the hardware
 * tree with the two-call count protocol and reads the information records
 * of the host, adapters, ports, functions and NIC devices.
 *
 * Runs on the root named by VTDM_SYSROOT. Exit status 0 on success, else the
 * number of the failed check. Standard output: one line per function and per
 * NIC device with what its record and its extended link status say, then one
 * summary line; the test compares them with the host's description. */
#include "VtDMAPI.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_HANDLES 256

typedef VtDM_Status (*ListCall)(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*);

static int g_failed = 0;

#define CHECK(cond, code)                                               \
  do {                                                                  \
    if (!(cond)) {                                                      \
      fprintf(stderr, "check %d failed at line %d: %s\n", code, __LINE__, #cond); \
      if (g_failed == 0) g_failed = code;                               \
    }                                                                   \
  } while (0)

/* The children of one handle: count query, then fill call. */
static VtDM_UINT32 List(ListCall call, VtDM_UINT32 parent, VtDM_UINT32* out) {
  VtDM_UINT32 count = 0xDEAD;
  VtDM_UINT32 n;
  CHECK(call(parent, &count, NULL) == VtDM_eOk, 20);
  if (count == 0xDEAD || count == 0) return 0;
  CHECK(count <= MAX_HANDLES, 21);
  if (count > MAX_HANDLES) return 0;
  n = count;
  CHECK(call(parent, &n, out) == VtDM_eOk, 22);
  CHECK(n == count, 23);
  return count;
}

/* The extended link status of a function or NIC device as text: the status,
 * and the link and driver flags when it was read. */
static void PrintLinkStatus(VtDM_UINT32 handle) {
  VtDM_LINK_STATUS_EX_INFO ls;
  VtDM_Status st;
  memset(&ls, 0, sizeof ls);
  ls.version = 1;
  st = VtDM_GetLinkStatusExInfo(handle, &ls);
  if (st == VtDM_eOk)
    printf(" linkex=0 exlink=%u exdriver=%u\n", (unsigned)ls.link_status.link_status,
           (unsigned)ls.driver_loaded);
  else
    printf(" linkex=%u\n", (unsigned)st);
}

/* The function's record and the records of its NIC devices, one line each. */
static void FunctionRecords(VtDM_UINT32 function, const VtDM_UINT32* nics, VtDM_UINT32 nNics) {
  VtDM_FUNCTION_R_INFO fi;
  VtDM_FUNCTION_R_INFO* fis[1];
  VtDM_UINT32 i;
  memset(&fi, 0, sizeof fi);
  fi.Version = 1;
  fis[0] = &fi;
  CHECK(VtDM_GetFunctionInfos(1, &function, fis) == VtDM_eOk, 46);
  fi.InstanceId[sizeof fi.InstanceId - 1] = '\0';
  printf("function %s device=%04x link=%u driver=%u", fi.InstanceId, (unsigned)fi.DeviceID,
         (unsigned)fi.LinkState, (unsigned)fi.DriverLoaded);
  PrintLinkStatus(function);
  for (i = 0; i < nNics; ++i) {
    VtDM_NDIS_R_INFO ni;
    VtDM_NDIS_R_INFO* nis[1];
    VtDM_UINT32 h = nics[i];
    memset(&ni, 0, sizeof ni);
    ni.Version = 1;
    nis[0] = &ni;
    CHECK(VtDM_GetNdisInfo(1, &h, nis) == VtDM_eOk, 47);
    ni.InstanceId[sizeof ni.InstanceId - 1] = '\0';
    ni.DriverName[sizeof ni.DriverName - 1] = '\0';
    printf("nic %s name=%s mtu=%u link=%u driver=%u", ni.InstanceId, ni.DriverName,
           (unsigned)ni.MTU, (unsigned)ni.LinkState, (unsigned)ni.DriverLoaded);
    PrintLinkStatus(h);
  }
}

/* One integer driver parameter of a NIC device set to another value of its
 * range and read back; 1 when a parameter could be changed, 0 when the
 * device has none to change. */
static int ChangeOneParameter(VtDM_UINT32 function) {
  static VtDM_ADVANCED_PARAM_INFO params[64];
  VtDM_ADVANCED_PARAM_INFO* ptrs[64];
  VtDM_UINT32 count = 0, n, i, k, want;
  if (VtDM_GetAdvancedParams(function, &count, NULL) != VtDM_eOk || count == 0) return 0;
  if (count > 64) count = 64;
  for (i = 0; i < count; ++i) {
    memset(&params[i], 0, sizeof params[i]);
    params[i].Version = 1;
    ptrs[i] = &params[i];
  }
  n = count;
  CHECK(VtDM_GetAdvancedParams(function, &n, ptrs) == VtDM_eOk, 60);
  for (i = 0; i < count; ++i) {
    VtDM_ADVANCED_PARAM_INFO* p = &params[i];
    VtDM_UINT32 step = p->IntStep > 1 ? p->IntStep : 1;
    if (p->Type != VtDM_kIntParam || p->IntMax < p->IntMin + step) continue;
    want = p->IntCurrentValue == p->IntMin ? p->IntMin + step : p->IntMin;
    p->IntCurrentValue = want;
    ptrs[0] = p;
    if (VtDM_SetAdvancedParams(function, 1, ptrs, 1, 0) != VtDM_eOk) continue;
    for (k = 0; k < count; ++k) {
      memset(&params[k], 0, sizeof params[k]);
      params[k].Version = 1;
      ptrs[k] = &params[k];
    }
    n = count;
    CHECK(VtDM_GetAdvancedParams(function, &n, ptrs) == VtDM_eOk, 61);
    CHECK(params[i].IntCurrentValue == want, 62);
    return 1;
  }
  return 0;
}

/* A port's QoS parameters: this platform serves none, and the record the
 * caller hands in, capabilities included, comes back as it went. */
static void QosParameters(VtDM_UINT32 port) {
  VtDM_QOS_DCBX_PARAMS params;
  VtDM_QOS_CAPABILITIES hw;
  memset(&params, 0, sizeof params);
  memset(&hw, 0, sizeof hw);
  params.Version = 1;
  hw.NumberOfTrafficClasses = 8;
  hw.NumberOfEtsCapableTrafficClasses = 3;
  params.HwQosCap = hw;
  params.CurrQosCap.IeeeDcbxSupported = 1;
  CHECK(VtDM_GetQoSDCBXParams(port, &params) == VtDM_eFeatureNotSupported, 90);
  hw = params.HwQosCap;
  CHECK(hw.NumberOfTrafficClasses == 8 && hw.NumberOfEtsCapableTrafficClasses == 3 &&
            params.CurrQosCap.IeeeDcbxSupported == 1 && params.CurrQosCap.CeeDcbxSupported == 0,
        91);
}

/* ---- storage views ---------------------------------------------------------- */

/* A text field for one output word: blanks become '_'; "-" when empty. */
static const char* Word(const void* field, size_t n, char* out, size_t outSize) {
  size_t i;
  const char* c = (const char*)field;
  for (i = 0; i < n && i + 1 < outSize && c[i] != '\0'; ++i) out[i] = c[i] == ' ' ? '_' : c[i];
  out[i] = '\0';
  if (i == 0) strcpy(out, "-");
  return out;
}

static void Hex8(const VtDM_UINT8* b, char* out) {
  int i;
  for (i = 0; i < 8; ++i) sprintf(out + 2 * i, "%02x", b[i]);
}

/* A LUN's volumes: their count and the mount path of the last. */
typedef VtDM_Status (*VolumeCall)(VtDM_UINT32, VtDM_UINT32*, VtDM_VOLUME_R_INFO**);
static void PrintVolumes(VolumeCall call, VtDM_UINT32 lun) {
  static VtDM_VOLUME_R_INFO vols[8];
  VtDM_VOLUME_R_INFO* ptrs[8];
  VtDM_UINT32 count = 0, i;
  char w[600];
  CHECK(call(lun, &count, NULL) == VtDM_eOk, 80);
  if (count > 8) count = 8;
  for (i = 0; i < count; ++i) {
    memset(&vols[i], 0, sizeof vols[i]);
    vols[i].Version = 1;
    ptrs[i] = &vols[i];
  }
  if (count > 0) {
    CHECK(call(lun, &count, ptrs) == VtDM_eOk, 81);
    CHECK(vols[0].VolumeMountPoint[0] == ' ' && vols[0].VolumeName[0] != '\0', 82);
  } else {
    /* A fill call with a count of 0 is refused. */
    CHECK(call(lun, &count, ptrs) == VtDM_eBadSecondParams, 83);
  }
  /* A volume without a mount point has a blank for its path. */
  printf(" volumes=%u mount=%s\n", (unsigned)count,
         count > 0 && vols[count - 1].MountPaths[0] == '/' ? Word(vols[count - 1].MountPaths, 512, w, sizeof w)
                                                            : "-");
}

/* One FCoE device, its VN ports, their targets and the targets' LUNs, one
 * line each, every record read; NULL and zero counts refused as listed. */
static void FCoERecords(VtDM_UINT32 device) {
  VtDM_FCOE_R_INFO info;
  VtDM_FCOE_R_INFO* infos[1];
  VtDM_UINT32 vnports[16], targets[16], luns[16];
  VtDM_UINT32 nv, nt, nl, v, t, l;
  char w[300], hex[17], hex2[17];
  memset(&info, 0, sizeof info);
  info.Version = 1;
  infos[0] = &info;
  CHECK(VtDM_GetFCoEInfos(0, &device, infos) == VtDM_eBadFirstParams, 70);
  CHECK(VtDM_GetFCoEInfos(1, &device, NULL) == VtDM_eBadThirdParams, 71);
  CHECK(VtDM_GetFCoEInfos(1, NULL, infos) == VtDM_eBadSecondParams, 72);
  CHECK(VtDM_GetFCoEInfos(1, &device, infos) == VtDM_eOk, 73);
  CHECK(info.Handle == device && info.InstanceId[0] != '\0', 74);
  nv = List(VtDM_GetVNPortHandles, device, vnports);
  printf("fcoe %s driver=%s loaded=%u fip=%u vnports=%u\n", Word(info.InstanceId, 256, w, sizeof w),
         Word(info.DriverName, 64, hex, sizeof hex), (unsigned)info.DriverLoaded, (unsigned)info.UseFIP,
         (unsigned)nv);
  for (v = 0; v < nv && v < 16; ++v) {
    VtDM_VNPORT_R_INFO vn;
    VtDM_VNPORT_R_INFO* vns[1];
    memset(&vn, 0, sizeof vn);
    vn.Version = 1;
    vns[0] = &vn;
    CHECK(VtDM_GetVNPortInfos(1, &vnports[v], vns) == VtDM_eOk, 75);
    CHECK(vn.Handle == vnports[v] && memcmp(vn.WWPN.WWN, info.WWPN.WWN, 8) == 0, 76);
    nt = List(VtDM_GetFCoETargetHandles, vnports[v], targets);
    for (t = 0; t < nt && t < 16; ++t) {
      VtDM_TARGET_R_INFO tg;
      VtDM_TARGET_R_INFO* tgs[1];
      memset(&tg, 0, sizeof tg);
      tg.Version = 1;
      tgs[0] = &tg;
      CHECK(VtDM_GetFCoETargetInfos(1, &targets[t], tgs) == VtDM_eOk, 77);
      Hex8(tg.PortName.WWN, hex);
      Hex8(tg.NodeName.WWN, hex2);
      printf("fctarget %s wwnn=%s fcid=%06x luns=%u vendor=%s", hex, hex2, (unsigned)tg.FCID,
             (unsigned)tg.NumberLUNs, Word(tg.VendorId, 64, w, sizeof w));
      printf(" product=%s\n", Word(tg.ProductId, 64, w, sizeof w));
      nl = List(VtDM_GetFCoELunHandles, targets[t], luns);
      for (l = 0; l < nl && l < 16; ++l) {
        VtDM_LUN_R_INFO lun;
        VtDM_LUN_R_INFO* lunRecs[1];
        memset(&lun, 0, sizeof lun);
        lun.Version = 1;
        lunRecs[0] = &lun;
        CHECK(VtDM_GetFCoELunInfos(1, &luns[l], lunRecs) == VtDM_eOk, 78);
        printf("fclun %s:%u mib=%llu type=%u vendor=%s", hex, (unsigned)lun.SCSIUnitNumber,
               (unsigned long long)lun.Capacity, (unsigned)lun.DeviceType, Word(lun.VendorId, 64, w, sizeof w));
        printf(" product=%s", Word(lun.ProductId, 64, w, sizeof w));
        PrintVolumes(VtDM_GetFCoELunVolumeInfos, luns[l]);
      }
    }
  }
}

/* One iSCSI target of the host and its LUNs with their sessions and
 * volumes, one line each. */
static void IscsiTargetRecords(VtDM_UINT32 target) {
  VtDM_TARGET_R_INFO tg;
  VtDM_TARGET_R_INFO* tgs[1];
  VtDM_UINT32 luns[16], nl, l;
  char w[300], iqn[300];
  memset(&tg, 0, sizeof tg);
  tg.Version = 1;
  tgs[0] = &tg;
  CHECK(VtDM_GetiSCSITargetInfos(0, &target, tgs) == VtDM_eBadFirstParams, 90);
  CHECK(VtDM_GetiSCSITargetInfos(1, &target, NULL) == VtDM_eBadThirdParams, 91);
  CHECK(VtDM_GetiSCSITargetInfos(1, NULL, tgs) == VtDM_eBadSecondParams, 92);
  CHECK(VtDM_GetiSCSITargetInfos(1, &target, tgs) == VtDM_eOk, 93);
  Word(tg.TargetIQNName, 256, iqn, sizeof iqn);
  printf("iscsitarget %s luns=%u vendor=%s", iqn, (unsigned)tg.NumberLUNs, Word(tg.VendorId, 64, w, sizeof w));
  printf(" product=%s\n", Word(tg.ProductId, 64, w, sizeof w));
  nl = List(VtDM_GetiSCSILunHandles, target, luns);
  for (l = 0; l < nl && l < 16; ++l) {
    VtDM_LUN_SESSION_R_INFO sessions[4];
    VtDM_LUN_SESSION_R_INFO* ptrs[4];
    VtDM_UINT32 count = 0, i;
    CHECK(VtDM_GetiSCSILunSessionInfos(luns[l], &count, NULL) == VtDM_eOk, 94);
    if (count > 4) count = 4;
    for (i = 0; i < count; ++i) {
      memset(&sessions[i], 0, sizeof sessions[i]);
      sessions[i].Version = 1;
      ptrs[i] = &sessions[i];
    }
    if (count > 0) {
      CHECK(VtDM_GetiSCSILunSessionInfos(luns[l], &count, ptrs) == VtDM_eOk, 95);
      CHECK(sessions[0].SessionID != 0 || sessions[0].SessionID2 != 0, 96);
    }
    {
      VtDM_LUN_R_INFO lun;
      VtDM_LUN_R_INFO* lunRecs[1];
      memset(&lun, 0, sizeof lun);
      lun.Version = 1;
      lunRecs[0] = &lun;
      CHECK(VtDM_GetiSCSILunInfos(1, &luns[l], lunRecs) == VtDM_eOk, 97);
      printf("iscsilun %s:%u type=%u vendor=%s", iqn, (unsigned)lun.SCSIUnitNumber, (unsigned)lun.DeviceType,
             Word(lun.VendorId, 64, w, sizeof w));
      printf(" product=%s sessions=%u", Word(lun.ProductId, 64, w, sizeof w), (unsigned)count);
    }
    PrintVolumes(VtDM_GetiSCSILunVolumeInfos, luns[l]);
  }
}

static VtDM_Status Sessions(VtDM_UINT32 parent, VtDM_UINT32* count, VtDM_UINT32* out) {
  return VtDM_GetISCSISessionHandles(parent, count, out, 0);
}

/* ---- iSCSI objects --------------------------------------------------------
 * One line per iSCSI device, session, connection, host target, target
 * portal and LUN with what its record says (blanks in texts become '_'), and
 * the statuses of NULL and zero-count arguments. */

/* A record's text field as one word, in the buffer named beside it. */
#define WORD(f, buf) Word((f), sizeof(f), (buf), sizeof(buf))

static void PrintIPv4(VtDM_UINT32 netOrder) {
  const VtDM_UINT8* b = (const VtDM_UINT8*)&netOrder;
  printf("%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

static void IscsiArgumentStatuses(VtDM_UINT32 device) {
  VtDM_ISCSI_R_INFO info;
  VtDM_ISCSI_R_INFO* infos[1];
  VtDM_ISCSI_NEGOTIATION_R_INFO neg;
  VtDM_ISCSI_NEGOTIATION_R_INFO* negs[1];
  VtDM_ISCSI_IPV4_RT v4;
  VtDM_ISCSI_IPV4_RT* v4s[1];
  VtDM_ISCSI_SESSION_R_INFO sess;
  VtDM_ISCSI_SESSION_R_INFO* sesss[1];
  VtDM_LUN_R_INFO lun;
  VtDM_LUN_R_INFO* luns[1];
  VtDM_UINT32 zero = 0;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  infos[0] = &info;
  memset(&neg, 0, sizeof neg);
  neg.Version = 1;
  negs[0] = &neg;
  memset(&v4, 0, sizeof v4);
  v4.Version = 1;
  v4s[0] = &v4;
  memset(&sess, 0, sizeof sess);
  sess.Version = 1;
  sesss[0] = &sess;
  memset(&lun, 0, sizeof lun);
  lun.Version = 1;
  luns[0] = &lun;
  CHECK(VtDM_GetISCSIInfos(0, &device, infos) == VtDM_eBadFirstParams, 170);
  CHECK(VtDM_GetISCSIInfos(1, &device, NULL) == VtDM_eBadSecondParams, 171);
  CHECK(VtDM_GetISCSIInfos(1, NULL, infos) == VtDM_eBadThirdParams, 172);
  CHECK(VtDM_GetISCSINegotiationInfo(1, &device, NULL) == VtDM_eBadThirdParams, 173);
  CHECK(VtDM_GetISCSINegotiationInfo(1, NULL, negs) == VtDM_eBadSecondParams, 174);
  CHECK(VtDM_GetISCSIIPv4Addresses(device, &zero, v4s) == VtDM_eBadSecondParams, 175);
  CHECK(VtDM_GetISCSISessionInfos(0, &device, sesss) == VtDM_eBadFirstParams, 176);
  CHECK(VtDM_GetISCSISessionInfos(1, NULL, sesss) == VtDM_eBadSecondParams, 177);
  CHECK(VtDM_GetISCSISessionInfos(1, &device, NULL) == VtDM_eBadThirdParams, 178);
  CHECK(VtDM_GetiSCSILunInfos(1, &device, luns) == VtDM_eFailed, 179);
  CHECK(VtDM_GetISCSISessionInfos(1, &device, sesss) == VtDM_eInvalidTmISCSISessionHash, 180);
}

/* The device's record and counters, and its sessions with their connections. */
static void IscsiDevice(VtDM_UINT32 device) {
  VtDM_ISCSI_R_INFO info;
  VtDM_ISCSI_R_INFO* infos[1];
  VtDM_ISCSI_STATS_R_INFO stats;
  VtDM_ISCSI_STATS_R_INFO* statss[1];
  VtDM_ISCSI_NEGOTIATION_R_INFO neg;
  VtDM_ISCSI_NEGOTIATION_R_INFO* negs[1];
  VtDM_UINT32 sessions[MAX_HANDLES], portals[MAX_HANDLES], conns[MAX_HANDLES];
  VtDM_UINT32 ns, np, nd, s, c, nc;
  VtDM_Status statsStatus;
  char w1[260], w2[260];
  memset(&info, 0, sizeof info);
  info.Version = 1;
  infos[0] = &info;
  CHECK(VtDM_GetISCSIInfos(1, &device, infos) == VtDM_eOk, 181);
  memset(&stats, 0, sizeof stats);
  stats.Version = 1;
  statss[0] = &stats;
  statsStatus = VtDM_GetISCSIStatsInfo(1, &device, statss);
  memset(&neg, 0, sizeof neg);
  neg.Version = 1;
  negs[0] = &neg;
  CHECK(VtDM_GetISCSINegotiationInfo(1, &device, negs) == VtDM_eOk, 183);
  ns = List(Sessions, device, sessions);
  np = List(VtDM_GetISCSIPortalHandles, device, portals);
  nd = List(VtDM_GetISCSIDiscoveryPortalHandles, device, portals);
  printf("iscsi %s initiator=%s mac=%02x:%02x:%02x:%02x:%02x:%02x driver=%u sessions=%u portals=%u "
         "discovery=%u burst=%u stats=%u\n",
         WORD(info.InstanceId, w1), WORD(info.InitiatorName, w2), info.MACAddress.MAC_Address[0],
         info.MACAddress.MAC_Address[1], info.MACAddress.MAC_Address[2], info.MACAddress.MAC_Address[3],
         info.MACAddress.MAC_Address[4], info.MACAddress.MAC_Address[5], (unsigned)info.DriverLoaded,
         (unsigned)ns, (unsigned)np, (unsigned)nd, (unsigned)neg.MaxBurstLength, (unsigned)statsStatus);
  for (s = 0; s < ns; ++s) {
    VtDM_ISCSI_SESSION_R_INFO si;
    VtDM_ISCSI_SESSION_R_INFO* sis[1];
    VtDM_ISCSI_SESSION_STATS_INFO ss;
    VtDM_ISCSI_SESSION_STATS_INFO* sss[1];
    memset(&si, 0, sizeof si);
    si.Version = 1;
    sis[0] = &si;
    CHECK(VtDM_GetISCSISessionInfos(1, &sessions[s], sis) == VtDM_eOk, 184);
    CHECK(si.Handle == sessions[s], 185);
    memset(&ss, 0, sizeof ss);
    ss.Version = 1;
    sss[0] = &ss;
    CHECK(VtDM_GetISCSISessionStats(1, &sessions[s], sss) == VtDM_eOk, 186);
    printf("session %s portal=", WORD(si.TargetName, w1));
    PrintIPv4(si.TargetPortal.IpV4Address);
    printf(":%d connected=%u sent=%llu received=%llu\n", (int)si.TargetPortal.PortNumber,
           (unsigned)si.Connected, (unsigned long long)ss.BytesSent, (unsigned long long)ss.BytesReceived);
    nc = List(VtDM_GetISCSIConnectionHandles, sessions[s], conns);
    for (c = 0; c < nc; ++c) {
      VtDM_ISCSI_CONNECTION_R_INFO ci;
      VtDM_ISCSI_CONNECTION_R_INFO* cis[1];
      memset(&ci, 0, sizeof ci);
      ci.Version = 1;
      cis[0] = &ci;
      CHECK(VtDM_GetISCSIConnectionInfos(1, &conns[c], cis) == VtDM_eOk, 187);
      printf("connection %llu auth=%u header=%u data=%u\n", (unsigned long long)ci.ConnectionID,
             (unsigned)ci.AuthType, (unsigned)ci.HeaderDigest, (unsigned)ci.DataDigest);
    }
  }
}

/* A host target's record, its portals and its LUNs. */
static void IscsiTarget(VtDM_UINT32 hostHandle, VtDM_UINT32 target) {
  VtDM_TARGET_R_INFO ti;
  VtDM_TARGET_R_INFO* tis[1];
  VtDM_UINT32 portals[MAX_HANDLES], luns[MAX_HANDLES];
  VtDM_UINT32 np, nl, i;
  char w1[260], w2[70], w3[70];
  memset(&ti, 0, sizeof ti);
  ti.Version = 1;
  tis[0] = &ti;
  CHECK(VtDM_GetHostiSCSITargetInfos(hostHandle, 0, &target, tis) == VtDM_eBadSecondParams, 188);
  CHECK(VtDM_GetHostiSCSITargetInfos(hostHandle, 1, &target, NULL) == VtDM_eBadFourthParams, 189);
  CHECK(VtDM_GetHostiSCSITargetInfos(hostHandle, 1, &target, tis) == VtDM_eOk, 190);
  np = List(VtDM_GetISCSITargetPortalHandles, target, portals);
  nl = List(VtDM_GetiSCSILunHandles, target, luns);
  printf("target %s luns=%u vendor=%s product=%s portals=%u\n", WORD(ti.TargetIQNName, w1),
         (unsigned)ti.NumberLUNs, WORD(ti.VendorId, w2), WORD(ti.ProductId, w3), (unsigned)np);
  for (i = 0; i < np; ++i) {
    VtDM_PORTAL_R_INFO pi;
    VtDM_PORTAL_R_INFO* pis[1];
    memset(&pi, 0, sizeof pi);
    pi.Version = 1;
    pis[0] = &pi;
    CHECK(VtDM_GetISCSIPortalInfos(1, &portals[i], pis) == VtDM_eOk, 191);
    printf("portal ");
    PrintIPv4(pi.IpV4Address);
    printf(":%d v4=%u\n", (int)pi.PortNumber, (unsigned)pi.IsIPv4);
  }
  for (i = 0; i < nl; ++i) {
    VtDM_LUN_R_INFO li;
    VtDM_LUN_R_INFO* lis[1];
    memset(&li, 0, sizeof li);
    li.Version = 1;
    lis[0] = &li;
    CHECK(VtDM_GetiSCSILunInfos(1, &luns[i], lis) == VtDM_eOk, 192);
    printf("lun %u type=%u vendor=%s product=%s revision=%s capacity=%llu\n", (unsigned)li.SCSIUnitNumber,
           (unsigned)li.DeviceType, WORD(li.VendorId, w1), WORD(li.ProductId, w2), WORD(li.ProductRevision, w3),
           (unsigned long long)li.Capacity);
  }
}

static void BeforeStartUp(void) {
  VtDM_UINT32 count = 77, handles[4] = {5, 5, 5, 5};
  VtDM_LINK_STATUS_EX_INFO ls;
  VtDM_HostInfo host;
  VtDM_VersionInfo ver;
  VtDM_AdapterEntry entry;
  VtDM_AdapterEntry* entries[1];
  VtDM_UINT32 type = 9, parentType = 9;
  VtDM_UINT8 path[VTDM_OBJ_PATH_LEN], parentPath[VTDM_OBJ_PATH_LEN];

  memset(&ls, 0x5A, sizeof ls);
  memset(&host, 0x5A, sizeof host);
  memset(&ver, 0x5A, sizeof ver);
  memset(&entry, 0x5A, sizeof entry);
  memset(path, 0x5A, sizeof path);
  entries[0] = &entry;
  CHECK(IsInitialized() == 0, 1);
  CHECK(VtDM_GetAdapterHandles(0, &count, NULL) == VtDM_eNotYetInit, 2);
  CHECK(VtDM_GetPhyPortHandles(1, &count, handles) == VtDM_eNotYetInit, 3);
  CHECK(VtDM_GetISCSISessionHandles(1, &count, handles, 1) == VtDM_eNotYetInit, 4);
  CHECK(count == 77 && handles[0] == 5, 5);
  CHECK(VtDM_GetLinkStatusExInfo(1, &ls) == VtDM_eNotYetInit, 6);
  CHECK(ls.version == 0x5A5A5A5A5A5A5A5AULL, 7);
  CHECK(VtDM_GetObjPathAndType(1, &type, &parentType, path, parentPath) == VtDM_eNotYetInit, 8);
  CHECK(type == 9 && path[0] == 0x5A, 9);
  CHECK(VtDM_GetHostInfo(&host) == VtDM_eNotYetInit, 10);
  CHECK(host.Handle == 0x5A5A5A5A, 11);
  CHECK(VtDM_GetLibraryVersion(&ver) == VtDM_eNotYetInit, 12);
  CHECK(VtDM_GetAdapterInfo(1, handles, entries) == VtDM_eNotYetInit, 13);
  CHECK(VtDM_Refresh(1, 0) == VtDM_eNotYetInit, 14);
  CHECK(VtDM_SuspendDriver(1) == VtDM_eNotYetInit, 15);
  CHECK(VtDM_UnInitialize() == VtDM_eNotYetInit, 16);
  CHECK(VtDM_GetISCSIInfos(1, handles, NULL) == VtDM_eNotYetInit, 17);
}

int main(void) {
  VtDM_UINT32 adapters[MAX_HANDLES], ports[MAX_HANDLES], functions[MAX_HANDLES];
  VtDM_UINT32 children[MAX_HANDLES], grand[MAX_HANDLES], allNics[MAX_HANDLES];
  VtDM_UINT32 nAdapters, nPorts = 0, nFunctions = 0, nNdis = 0, nIscsi = 0, nFcoe = 0;
  VtDM_UINT32 nTargets, a, p, f, i, k;
  VtDM_HostInfo host;
  VtDM_VersionInfo ver;

  BeforeStartUp();
  CHECK(VtDM_Initialize(1, 1) == VtDM_eOk, 30);
  if (g_failed == 30) return g_failed;

  memset(&host, 0, sizeof host);
  host.Version = 1;
  CHECK(VtDM_GetHostInfo(&host) == VtDM_eOk, 31);
  CHECK(host.HostName[0] != '\0' && host.Handle != 0, 32);
  memset(&ver, 0, sizeof ver);
  CHECK(VtDM_GetLibraryVersion(&ver) == VtDM_eOk, 33);
  CHECK(ver.Major == 2 && ver.Minor == 0 && ver.Build == 150, 34);

  nAdapters = List(VtDM_GetAdapterHandles, host.Handle, adapters);
  CHECK(nAdapters >= 4, 35);
  for (a = 0; a < nAdapters; ++a) {
    VtDM_AdapterEntry entry;
    VtDM_AdapterEntry* entries[1];
    VtDM_UINT32 np;
    memset(&entry, 0, sizeof entry);
    entry.Version = 1;
    entries[0] = &entry;
    CHECK(VtDM_GetAdapterInfo(1, &adapters[a], entries) == VtDM_eOk, 40);
    np = List(VtDM_GetPhyPortHandles, adapters[a], ports + nPorts);
    for (p = nPorts; p < nPorts + np; ++p) {
      VtDM_PORTINFO port;
      VtDM_PORTINFO* portRecs[1];
      VtDM_UINT32 nf;
      memset(&port, 0, sizeof port);
      port.Version = 1;
      portRecs[0] = &port;
      CHECK(VtDM_GetPhyPortInfos(1, &ports[p], portRecs) == VtDM_eOk, 41);
      nf = List(VtDM_GetFunctionHandles, ports[p], functions + nFunctions);
      for (f = nFunctions; f < nFunctions + nf; ++f) {
        VtDM_UINT32 nd, ni, nc;
        nd = List(VtDM_GetNdisHandles, functions[f], children);
        FunctionRecords(functions[f], children, nd);
        for (i = 0; i < nd && nNdis + i < MAX_HANDLES; ++i) allNics[nNdis + i] = children[i];
        nNdis += nd;
        ni = List(VtDM_GetISCSIHandles, functions[f], children);
        for (i = 0; i < ni; ++i) IscsiDevice(children[i]);
        if (ni > 0 && nIscsi == 0) IscsiArgumentStatuses(children[0]);
        nIscsi += ni;
        nc = List(VtDM_GetFCoEHandles, functions[f], children);
        for (i = 0; i < nc; ++i) {
          VtDM_UINT32 nv = List(VtDM_GetVNPortHandles, children[i], grand);
          for (k = 0; k < nv; ++k) List(VtDM_GetFCoETargetHandles, grand[k], grand + nv);
          FCoERecords(children[i]);
        }
        nFcoe += nc;
      }
      nFunctions += nf;
    }
    nPorts += np;
  }
  nTargets = List(VtDM_GetHostiSCSITargetHandles, host.Handle, children);
  for (i = 0; i < nTargets; ++i) {
    /* Only a target the object model has registered can be named by its
     * handle; the storage objects are registered once they are managed. */
    VtDM_UINT32 type = 0, parentType = 0;
    VtDM_UINT8 path[VTDM_OBJ_PATH_LEN], parentPath[VTDM_OBJ_PATH_LEN];
    if (VtDM_GetObjPathAndType(children[i], &type, &parentType, path, parentPath) != VtDM_eOk)
      continue;
    CHECK(type == kVtDM_iSCSITarget && parentType == kVtDM_Host, 45);
    IscsiTargetRecords(children[i]);
    IscsiTarget(host.Handle, children[i]);
  }
  CHECK(nPorts >= nAdapters && nFunctions >= nPorts && nNdis > 0, 50);
  QosParameters(ports[0]);
  {
    int changed = 0;
    for (i = 0; i < nNdis && i < MAX_HANDLES && !changed; ++i)
      changed = ChangeOneParameter(allNics[i]);
    CHECK(changed, 63);
  }
  CHECK(VtDM_UnInitialize() == VtDM_eOk, 51);
  printf("host=%s adapters=%u ports=%u functions=%u nics=%u iscsi=%u fcoe=%u targets=%u\n",
         host.HostName, nAdapters, nPorts, nFunctions, nNdis, nIscsi, nFcoe, nTargets);
  return g_failed;
}
