// The multi-image package upgrade of a Zr4 or Morvik adapter, from the
// package or from a PLDM file that wraps one: the package version against
// the one its NVRAM records (forced mode, the downgrade block of some Zr4
// editions), one upgrade command per image in package order, and the
// package version recorded afterwards (in the Zr4 configuration images, in
// the Morvik CFG_SHARED image). A KLP adapter takes the package whole at
// NVRAM address 0 instead.
#ifndef VTDM_NVMCMD_MBI_UPGRADE_H
#define VTDM_NVMCMD_MBI_UPGRADE_H

#include <tcl.h>

#include <cstddef>
#include <cstdint>

struct _adapter_prop;
namespace vtdm {
namespace mbi {
class MonolithicImage;
}
}  // namespace vtdm

// Words: "_upgrade" "-mbi" file, or "_upgrade" "-F" "-mbi" file. 0 on
// success, else nonzero; upgrade status codes through the error handler.
int tcl_al_nvm_mbi_upgrade_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// The Morvik package version and date (version major in bits 31-24) into
// CFG_SHARED, through the configuration options 243 and 244 (one store).
void set_mbi_version_zr3(uint32_t version, uint32_t date);

// The NVRAM's MBI version as "%d.%d.%d" (bits 31-8 on a Morvik adapter,
// bits 23-0 on others) in `text` (kMbiVersionText bytes); the text, of
// which nothing is written when it is null.
constexpr size_t kMbiVersionText = 50;
char* get_formated_nvm_mbi_version(uint32_t version, char* text);
// 1 when the adapter's option 117 marks firmware not to be replaced by an
// older one and the package's NVM_CFG image (its word at byte 136) keeps no
// such mark; 0 when "DO_DOWNGRADE_ERVATH" is set or either cannot be read.
int is_downgrade_blocked(Tcl_Interp* interp, const vtdm::mbi::MonolithicImage& pkg);
// 1 for an Ervath edition whose downgrade is blocked.
int is_prevent_downgrade_for_ardent_ervath(Tcl_Interp* interp, const vtdm::mbi::MonolithicImage& pkg,
                                           uint16_t subsys_id);

// True when the environment variable "DO_DOWNGRADE_ERVATH" is set (any
// value): the downgrade block is overridden.
bool downgrade_override_env();

// 1 when the adapter is one whose NVRAM check words are checked with the
// repair state recorded before a package upgrade: its ids are a row of the
// run-CRC-check list and its NVM_CFG1 cannot be loaded or records an EFI
// driver older than 0x00041606. Else 0.
int run_crc_check(Tcl_Interp* interp);
// 1 when the four ids are a row of the list (ended by the all-zero row);
// 0 for a null list or none.
int is_adapter_in_list(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id,
                       const _adapter_prop* list);
// 1 when "DONVM_TRANSLATION" names one of the configuration translations
// ("1150", "2015U2", "GARVISH", in any case).
int do_translation();
// For a package that carries a PK image over older management firmware:
// the MFW command moved ahead of the PK command.
void reshuffle_upgrade_order(Tcl_Interp* interp, vtdm::mbi::MonolithicImage& pkg);

#endif
