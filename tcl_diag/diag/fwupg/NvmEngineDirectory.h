// The NVRAM engines' directory lookups behind the facade: the second
// generation's directory (nvm_find_dir_entry_internal) and the Morvik and
// Zr4 extended directory (nvm_find_extended_dir_entry), and the tests of
// which function images the directory holds (util_has...), and whether an
// NVRAM dump about to be restored lists the same images as the adapter
// (dg_do...Match, the dump's reads bounded by its length). They read the NVRAM
// only through the interface record's block read, with the directory reader
// chip support uses (chips/NvmDirectory.h), so the engines and chip support
// find every image in the same place.
#ifndef VTDM_FWUPG_NVM_ENGINE_DIRECTORY_H
#define VTDM_FWUPG_NVM_ENGINE_DIRECTORY_H

// Registers the lookups with the facade.
void RegisterNvmDirectoryOps();

#endif
