// The port's iSCSI and FCoE boot configurations between the host records
// and the model's, expanded from the records' field lists (model column).
#include "PhysicalPortImp.h"

#include "GamFormat.h"
#include "Utility.h"

#include <cstring>

namespace {

// A host text field as a string: at most its width, up to its terminator.
TslyStringT<char> BoundedText(const char* field, size_t width) { return TslyStringT<char>(std::string(field, strnlen(field, width))); }

// A string into a host text field: cut to leave room for the terminator.
void BootConvertPutText(char* field, size_t width, const TslyStringT<char>& text) {
  memset(field, 0, width);
  strncpy(field, text.GetString(), width - 1);
}

uint64_t MacWord(const uint8_t* mac) {
  uint64_t value = 0;
  for (int i = 0; i < 6; ++i) value |= static_cast<uint64_t>(mac[i]) << (8 * i);
  return value;
}

// The digits of a MAC address text without its colons: the model keeps the
// FCoE MPIO address in the colon form, which must read back as the same six
// bytes.
std::string MacDigits(const TslyStringT<char>& text) {
  std::string digits;
  for (const char* c = text.GetString(); *c != '\0'; ++c)
    if (*c != ':') digits += *c;
  return digits;
}

// One field in either direction, by kind: a text by the field's width, a
// flag as bool (any non-zero byte true), a number as number.
#define BOOT_M_TEXT(h, m, toModel)             \
  do {                                         \
    if (toModel) m = BoundedText(h, sizeof h); \
    else BootConvertPutText(h, sizeof h, m);   \
  } while (0)
#define BOOT_M_BOOL(h, m, toModel)                       \
  do {                                                   \
    if (toModel) m = (h) != 0;                           \
    else h = static_cast<decltype(h)>((m) ? 1 : 0);      \
  } while (0)
#define BOOT_M_NUM(h, m, toModel)                        \
  do {                                                   \
    if (toModel) m = static_cast<decltype(m)>(h);        \
    else h = static_cast<decltype(h)>(m);                \
  } while (0)
#define BOOT_M_U8 BOOT_M_NUM
#define BOOT_M_U16 BOOT_M_NUM

// ---- iSCSI ----
#define ISCSI_ROW(a, kind, n, name, wire, wname, model, mname) VTDM_CAT(ISCSI_M_, model)(kind, n, name, mname)
#define ISCSI_M_NO_M(kind, n, name, mname)
#define ISCSI_M_M(kind, n, name, mname) VTDM_CAT(BOOT_M_, kind)(host.name, model.name, toModel);
#define ISCSI_M_M_VERSION(kind, n, name, mname) BOOT_M_NUM(host.name, model.mname, toModel);
#define ISCSI_M_M_SOURCES(kind, n, name, mname) \
  for (size_t i = 0; i < VTDM_RECS_COUNT n; ++i) IscsiTarget(host.name[i], model.mname[i], toModel);
#define ISCSI_M_M_MPIO(kind, n, name, mname) IscsiMpio(host.name, model, toModel);
#define ISCSI_M_M_MAC(kind, n, name, mname)                      \
  if (toModel) {                                                 \
    char digits[13] = {};                                        \
    gUtil.MacToHexString(host.name.MAC_Address, digits);         \
    model.mname = digits;                                        \
  } else {                                                       \
    gUtil.HexStringToMac(model.mname.GetString(), host.name.MAC_Address); \
  }
#define ISCSI_M_M_ADDR(kind, n, name, mname) IscsiAddress(host.name, model.name, model.IPMode, false, toModel);
#define ISCSI_M_M_MASK(kind, n, name, mname) IscsiAddress(host.name, model.name, model.IPMode, true, toModel);
#define ISCSI_M_M_BOOT(kind, n, name, mname)                                             \
  if (toModel) {                                                                         \
    model.name = zr4 ? static_cast<uint8_t>(host.Reserved[0] & 0xFF) : host.name;        \
  } else {                                                                               \
    host.name = model.name;                                                              \
    host.Reserved[0] = model.name;                                                       \
  }

void IscsiTarget(GAM_ISCSI_BOOT_SOURCE_INFO& host, IscsiBootTarget& model, bool toModel) {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(ISCSI_ROW, _)
}

void IscsiMpio(GAM_ISCSI_BOOT_MPIO_INFO& host, ISCSI_BOOT_CFG_INFO& model, bool toModel) {
  VTDM_ISCSI_BOOT_MPIO_FIELDS(ISCSI_ROW, _)
}

// An address: toward the model its text (the record's IPv6 marker set from
// its family first); toward the host by the address mode, the subnet mask
// being any dotted address rather than a host address.
void IscsiAddress(GAM_IPADDR& host, TslyStringT<char>& model, uint16_t mode, bool mask, bool toModel) {
  if (toModel) {
    host.Padding[0] = host.sin_family == 2 ? 0 : 1;
    model = gu_GamIP_Address_ToString(host);
    return;
  }
  if (mode == 1) {
    uint32_t address = 0;
    const bool ok = mask ? gUtil.ParseIPv4Address(model.GetString(), &address)
                         : gUtil.IsValidIPv4Address(model.GetString(), &address);
    if (ok) memcpy(host.addr, &address, sizeof address);
    host.sin_family = 2;
  } else if (mode == 2) {
    uint8_t address[16] = {};
    if (gUtil.IsValidIPv6Address(model.GetString(), address)) memcpy(host.addr, address, sizeof address);
    host.sin_family = 23;
  }
}

// ---- FCoE ----
#define FCOE_ROW(a, kind, n, name, wire, wname, om, oname, model, mname) VTDM_CAT(FCOE_M_, model)(kind, n, name, mname)
#define FCOE_M_NO_M(kind, n, name, mname)
#define FCOE_M_M(kind, n, name, mname) VTDM_CAT(BOOT_M_, kind)(host.name, model.name, toModel);
#define FCOE_M_M_VERSION(kind, n, name, mname) BOOT_M_NUM(host.name, model.mname, toModel);
#define FCOE_M_M_SOURCES(kind, n, name, mname) \
  for (size_t i = 0; i < VTDM_RECS_COUNT n; ++i) FcoeSource(host.name[i], model.mname[i], toModel);
#define FCOE_M_M_WWN(kind, n, name, mname)                                \
  if (toModel) memcpy(model.name, host.name.WWN, sizeof model.name);      \
  else memcpy(host.name.WWN, model.name, sizeof model.name);
#define FCOE_M_M_MAC(kind, n, name, mname)                                   \
  if (toModel) {                                                             \
    model.name = gu_MacToString(MacWord(host.name.MAC_Address));             \
  } else {                                                                   \
    gUtil.HexStringToMac(MacDigits(model.name).c_str(), host.name.MAC_Address); \
    model.name = gu_MacToString(MacWord(host.name.MAC_Address));             \
  }

void FcoeSource(GAM_FCOE_BOOT_SOURCE_INFO& host, FcoeBootSource& model, bool toModel) {
  VTDM_FCOE_BOOT_SOURCE_FIELDS(FCOE_ROW, _)
}

}  // namespace

void PhysicalPortImp::ConvertIscsiBootCfg(ISCSI_BOOT_CFG_INFO& model, GAM_ISCSI_BOOT_CFG_INFO& host, bool toModel) {
  const bool zr4 = mAdapterEntry.AdapterType == 6;
  if (!toModel) memset(&host, 0, sizeof host);
  VTDM_ISCSI_BOOT_CFG_FIELDS(ISCSI_ROW, _)
}

void PhysicalPortImp::ConvertFCoEBootCfg(FCOE_BOOT_CFG_INFO& model, GAM_FCOE_BOOT_CFG_INFO& host, bool toModel) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!toModel) memset(&host, 0, sizeof host);
  VTDM_FCOE_BOOT_CFG_FIELDS(FCOE_ROW, _)
}

#undef BOOT_M_TEXT
#undef BOOT_M_BOOL
#undef BOOT_M_NUM
#undef BOOT_M_U8
#undef BOOT_M_U16
#undef ISCSI_ROW
#undef ISCSI_M_NO_M
#undef ISCSI_M_M
#undef ISCSI_M_M_VERSION
#undef ISCSI_M_M_SOURCES
#undef ISCSI_M_M_MPIO
#undef ISCSI_M_M_MAC
#undef ISCSI_M_M_ADDR
#undef ISCSI_M_M_MASK
#undef ISCSI_M_M_BOOT
#undef FCOE_ROW
#undef FCOE_M_NO_M
#undef FCOE_M_M
#undef FCOE_M_M_VERSION
#undef FCOE_M_M_SOURCES
#undef FCOE_M_M_WWN
#undef FCOE_M_M_MAC
