// The image files of the NVRAM commands and their buffers, with the status
// codes of the firmware front end: 0 success, 2 improper arguments, 34 no
// memory, 50 the output file exists, 63 no such file, 126 the file cannot be
// read whole.
//
// A file that cannot be opened or is read short is a failure: no command is
// ever handed a buffer that the file did not fill. A written file is always
// a new one (an existing name, a link included, is refused), and a file
// rewritten in place goes through a temporary file and a rename.
#ifndef VTDM_NVMCMD_NVM_CMD_FILE_H
#define VTDM_NVMCMD_NVM_CMD_FILE_H

#include <tcl.h>

#include <cstdint>

// 0 with the size of the regular file; 1 when it cannot be examined; 2 for
// a null argument.
int get_file_size(const char* path, uint32_t* size);
// Exactly `length` bytes of the file into the buffer: 0 (out length set),
// 2 for a null or zero argument, 63 when there is no such file, 126 when it
// cannot be opened or holds fewer bytes.
int read_bin_file(Tcl_Interp* interp, const char* path, uint8_t* buffer, uint32_t length, uint32_t* read);
// The data into a new file: 0 (out length, when given, the count written),
// 50 when the name exists or the file cannot be written whole.
int write_bin_file(Tcl_Interp* interp, const char* path, const uint8_t* data, uint32_t length, uint32_t* written);
// A whole file into a new zero-filled buffer (the caller frees it with
// os_if_free): 0, 2, 63, 34 or 126 (then the buffer null, the size 0).
int image_file_open(Tcl_Interp* interp, const char* path, uint8_t** buffer, uint32_t* size);
// Replaces the file's contents with the data through a temporary file
// beside it and a rename: 0, or 50 (the old file then kept).
int replace_bin_file(const char* path, const uint8_t* data, uint32_t length);
// Byte-reverses every 32-bit word of the file, replacing it through a
// temporary file; the status of image_file_open, or 50 when the new file
// cannot be written (the old one then kept).
int reverse_endianity_file(Tcl_Interp* interp, const char* path);

void* os_if_zalloc(uint32_t size);
void os_if_free(void* buffer);

// The 16-byte serial number at byte 20 of an NVM_CFG1 image, terminated.
int get_sn_from_cfg(const uint8_t* nvm_cfg1, char serial[17]);

#endif
