// The VPD of a Morvik adapter field by field: read, written and shown by
// name, in the VPD image of the extended directory ("::toe" IS_VPD_IMAGE
// 1) or in the fixed 256-byte VPD block at NVRAM offset 0x540.
#ifndef VTDM_NVMCMD_NVM_VPD_FIELD_CMD_H
#define VTDM_NVMCMD_NVM_VPD_FIELD_CMD_H

#include "NvmVpdTable.h"

#include <tcl.h>

// Fills the cleared table from the extended directory's VPD image: 0, or 1
// with the reason appended to the interpreter's result.
int get_vpd_info_from_image(Tcl_Interp* interp, _vpd_table_t* table);

// "<word> <field> <data>": sets the field ("PRODUCT_NAME", or a field name;
// "YB" takes the data as bytes) and programs the VPD again. TCL_OK, or
// TCL_ERROR with the reason on the console or in the result; nothing is
// written unless every step before the write succeeded.
int tcl_al_vpd_write_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// "<word> <field>": the field's value in the interpreter's result ("YB"
// as a byte array), or the text saying it is missing. TCL_OK; TCL_ERROR
// for a wrong word count, an invalid name or a VPD that cannot be read.
int tcl_al_vpd_read_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// "<word> ?...?": prints every field to the debug log. TCL_OK; TCL_ERROR
// for more than two words or a block that cannot be read.
int tcl_al_vpd_show_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
