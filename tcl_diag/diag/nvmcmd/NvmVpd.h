// The VPD of a Zr4 adapter: read into the VPD table from the VPD image
// (type 7) of the Zr4 directory or from a VPD file, one field looked up, and
// shown by the "vpd" display of the NVRAM commands.
#ifndef VTDM_NVMCMD_NVM_VPD_H
#define VTDM_NVMCMD_NVM_VPD_H

#include "NvmVpdTable.h"

#include <string>
#include <vector>

// The VPD file of the dump-file mode, in the current directory.
constexpr const char kVpdDumpFile[] = "vpd";

// Fills the cleared table from the named file (parsed from its first byte)
// or, without a name, from the NVRAM's VPD image (parsed after its first
// word); *image_size (when given) gets the file's or image's length. 0; 30
// no VPD image; 34 no memory; 150 the NVRAM read failed; 165 the data is no
// VPD the table can hold; a status of image_file_open for a file.
int get_vpd_info_from_image_zr4(Tcl_Interp* interp, _vpd_table_t* table, u32_t* image_size = nullptr,
                                const char* file = nullptr);

// The value of the keyword's field (from the file "vpd" in dump-file mode,
// else from NVRAM) into `value` (kVpdValueMax + 1 bytes), its length into
// *length (set to 0 first). The last field of the keyword decides: a value
// of 1 to 249 bytes not starting with a zero byte is copied; any other
// empties `value` and leaves *length. No field of the keyword leaves both as
// they were. 0, or the reader's status.
int get_vpd_option_from_nvm(Tcl_Interp* interp, const char* keyword, char* value, u32_t* length = nullptr);

// Changes the keyword's fields of the Zr4 VPD (read from the named file or
// from NVRAM) to the value, or appends one, and programs the rebuilt image
// through the secure upgrade: 0; 1 when the VPD could not be read; -1 when
// the image could not be built or programmed.
int prog_extended_vpd_v0_zr4(Tcl_Interp* interp, const char* keyword, const char* value, const char* file = nullptr);
int prog_vpd_values_zr4(Tcl_Interp* interp, const char* keyword, const char* value, const char* file = nullptr);
// On an Ardent edition the versions of the last upgrade go into V1 (EFI
// driver), V3 (management firmware) and V6 (boot agent), each only when
// known: the status of the last write, 0 when none was due or the adapter
// is no Ardent edition.
int set_vpd_values_if_zr4_ardent(Tcl_Interp* interp, const char* file = nullptr);

// The "vpd" display: the product name and each field up to "RV" ("YB" as
// hexadecimal bytes) of a Zr4 adapter's VPD, to the debug log; from the
// driver's VPD copy when the driver flashes through ethtool (dump-file
// mode, left again at the end with the dump files and the copy removed). 2
// without an argument; -1 when the VPD copy cannot be read; 0 otherwise,
// also when the NVRAM's VPD cannot be read (what was read is shown). On a
// Morvik adapter the field command's display (tcl_al_vpd_show_cmd), 0.
int tcl_al_nvm_vpd_show(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// 1 when the Morvik extended directory lists the VPD image (the first image
// kind whose name holds "VPD"), with its NVRAM start and length; 0
// otherwise, also when the directory cannot be read.
int is_vpd_image_exist(_NVM_INTERFACE_ nvm, u32_t* start, u32_t* length);

// Changes (or appends) the V0 field of a Morvik adapter's VPD image at that
// NVRAM start and length and programs the rebuilt image into the extended
// directory, keeping the image's first word: 0, or 1 on any failure.
int prog_extended_vpd_v0(Tcl_Interp* interp, u32_t start, u32_t length, const char* v0);

// A Morvik adapter's VPD kept across a whole programming: the product name
// and each field's value (a "YB" value as its bytes), in the order of the
// table that lists the fields.
struct SavedVpd {
  std::vector<std::string> values;  // [0] the product name, [i + 1] field i
  _vpd_table_t table;
  u32_t yb_count = 0;
};
// Reads the fields (the list only from a VPD image, "::toe" IS_VPD_IMAGE)
// and their values through the field commands; a value that cannot be read
// stays as it was. 0.
int tcl_al_nvm_preserve_vpd(Tcl_Interp* interp, SavedVpd* saved);
// Writes the product name and each kept field back through the field
// command: 0; 1 after "Failed to program VPD field\n" on the console at the
// first failed write; 1 after the error handler's 60 on a chip other than
// a Morvik (Zr3).
int tcl_al_nvm_restore_vpd(Tcl_Interp* interp, const SavedVpd& saved);

#endif
