// The model's records of a port's iSCSI and FCoE boot configurations: texts
// as strings, flags as bool, the MPIO MAC address as text. Declared from the
// host records' field lists (their model column), so a field added there
// is held here too.
#ifndef VTDM_CLI_MODEL_PORT_BOOT_RECORDS_H
#define VTDM_CLI_MODEL_PORT_BOOT_RECORDS_H

#include "TslyString.h"
#include "VtDMFCoEFields.h"
#include "VtDMIscsiBootFields.h"

#include <cstdint>

#define MODEL_BOOT_DECL_ROW(a, kind, n, name, wire, wname, ...) MODEL_BOOT_DECL_TAGS(kind, n, name, __VA_ARGS__)
#define MODEL_BOOT_DECL_TAGS(kind, n, name, ...) MODEL_BOOT_DECL_PICK(kind, n, name, __VA_ARGS__)
// The iSCSI lists have the model column right after the wire's; the FCoE
// lists have the object model's between them. Both end in (model, mname).
#define MODEL_BOOT_DECL_PICK(kind, n, name, ...) \
  VTDM_CAT(MODEL_BOOT_DECL_PICK_, MODEL_BOOT_COUNT(__VA_ARGS__))(kind, n, name, __VA_ARGS__)
#define MODEL_BOOT_COUNT(...) MODEL_BOOT_COUNT_I(__VA_ARGS__, 4, 3, 2, 1)
#define MODEL_BOOT_COUNT_I(x1, x2, x3, x4, count, ...) count
#define MODEL_BOOT_DECL_PICK_2(kind, n, name, model, mname) MODEL_BOOT_DECL(kind, n, name, model, mname)
#define MODEL_BOOT_DECL_PICK_4(kind, n, name, om, oname, model, mname) MODEL_BOOT_DECL(kind, n, name, model, mname)
#define MODEL_BOOT_DECL(kind, n, name, model, mname) VTDM_CAT(MODEL_BOOT_DECL_, model)(kind, n, name, mname)
#define MODEL_BOOT_DECL_M(kind, n, name, mname) VTDM_CAT(MODEL_BOOT_TYPE_, kind) name{};
#define MODEL_BOOT_DECL_NO_M(kind, n, name, mname)
#define MODEL_BOOT_DECL_M_VERSION(kind, n, name, mname) uint32_t mname = 0;
#define MODEL_BOOT_DECL_M_SOURCES(kind, n, name, mname) MODEL_BOOT_SOURCE_TYPE(VTDM_RECS_TYPE n) mname[VTDM_RECS_COUNT n];
#define MODEL_BOOT_DECL_M_MPIO(kind, n, name, mname)
#define MODEL_BOOT_DECL_M_MAC(kind, n, name, mname) TslyStringT<char> VTDM_CAT(MODEL_BOOT_NAME_, mname)(name);
#define MODEL_BOOT_DECL_M_ADDR(kind, n, name, mname) TslyStringT<char> name;
#define MODEL_BOOT_DECL_M_MASK(kind, n, name, mname) TslyStringT<char> name;
#define MODEL_BOOT_DECL_M_BOOT(kind, n, name, mname) uint8_t name = 0;
#define MODEL_BOOT_DECL_M_WWN(kind, n, name, mname) uint8_t name[8] = {};
// A renamed field's model name; _ keeps the host record's.
#define MODEL_BOOT_NAME__(name) name
#define MODEL_BOOT_NAME_MPIOMACAddress(name) MPIOMACAddress
#define MODEL_BOOT_TYPE_TEXT TslyStringT<char>
#define MODEL_BOOT_TYPE_BOOL bool
#define MODEL_BOOT_TYPE_U8 uint8_t
#define MODEL_BOOT_TYPE_U16 uint16_t
#define MODEL_BOOT_SOURCE_TYPE(type) VTDM_CAT(MODEL_BOOT_SOURCE_, type)
#define MODEL_BOOT_SOURCE_VtDM_ISCSI_BOOT_SOURCE_INFO IscsiBootTarget
#define MODEL_BOOT_SOURCE_VtDM_FCOE_BOOT_SOURCE_INFO FcoeBootSource

// The object model below the C API has records of the same names, linked
// into the same program: the model's live in a namespace of their own.
namespace cli_model {

// One iSCSI boot target.
struct IscsiBootTarget {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(MODEL_BOOT_DECL_ROW, _)
};

struct ISCSI_BOOT_CFG_INFO {
  VTDM_ISCSI_BOOT_CFG_FIELDS(MODEL_BOOT_DECL_ROW, _)
  VTDM_ISCSI_BOOT_MPIO_FIELDS(MODEL_BOOT_DECL_ROW, _)
};

// One FCoE boot target.
struct FcoeBootSource {
  VTDM_FCOE_BOOT_SOURCE_FIELDS(MODEL_BOOT_DECL_ROW, _)
};

struct FCOE_BOOT_CFG_INFO {
  VTDM_FCOE_BOOT_CFG_FIELDS(MODEL_BOOT_DECL_ROW, _)
};

}  // namespace cli_model

using cli_model::FCOE_BOOT_CFG_INFO;
using cli_model::FcoeBootSource;
using cli_model::ISCSI_BOOT_CFG_INFO;
using cli_model::IscsiBootTarget;

#endif
