// The Morvik and Zr4 directory lookups behind the facade until their engine
// serves them: the extended directory (nvm_find_extended_dir_entry), the
// tests of which function images the directory holds (util_has..._K8V47),
// and whether an NVRAM dump about to be restored lists the same images as
// the adapter (dg_do...Match, the dump's reads bounded by its length). The
// second generation's directory is its engine's (zv2/Zv2EngineOps.h), which
// also serves the fixed directory behind nvm_find_dir_entry_K8V47. They
// read the NVRAM only through the interface record's block read, with the
// directory reader chip support uses (chips/NvmDirectory.h), so the engines
// and chip support find every image in the same place.
#ifndef VTDM_FWUPG_NVM_ENGINE_DIRECTORY_H
#define VTDM_FWUPG_NVM_ENGINE_DIRECTORY_H

// Registers the lookups with the facade.
void RegisterNvmDirectoryOps();

#endif
