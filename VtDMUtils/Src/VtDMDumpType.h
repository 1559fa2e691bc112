/* The parts of an adapter's NVRAM or firmware state a firmware dump writes
 * to a file (the dump kind of the management C API and of the function
 * object). Below the object model, which takes the same kind. Plain C. */
#ifndef VTDM_DUMP_TYPE_H
#define VTDM_DUMP_TYPE_H

typedef enum {
  VtDM_NVM_DUMP_COMPLETE = 0,
  VtDM_NVM_DUMP_VPD = 1,
  VtDM_NVM_DUMP_HW_SET = 2,
  VtDM_NVM_DUMP_MDUMP = 3,
  VtDM_NVM_DUMP_NVM_META = 4,
  VtDM_NVM_DUMP_ISCSI_CFG = 5,
  VtDM_NVM_DUMP_FCOE_CFG = 6,
} eVtDM_DumpType;

#endif
