// The adapter editions: the same adapters sold by the maker and, under their
// own subsystem ids, by server makers and channel partners. The lists of
// PCI ids are data (Zr4EditionLists.cpp); the predicates test an adapter's
// ids, which callers take from "::toe", against them. Ids are compared as
// 16-bit values; each list ends with the all-zero row, which never matches.
#ifndef VTDM_NVMCMD_ZR4_EDITIONS_H
#define VTDM_NVMCMD_ZR4_EDITIONS_H

#include <cstdint>

struct _adapter_prop {
  uint32_t valid;       // 1 in every row; 0 the end row
  int32_t generation;   // 0 a Morvik (Zr3) adapter, 1 a Zr4 adapter
  uint16_t vendor, device, subsys_vendor, subsys_id;
};

enum EditionList {
  kVeltrinList, kCorrinList, kArdentList, kArdentOpenList, kStavroList, kMelrinList, kPembrinList, kChannelList,
  kTasmerList, kRunCrcCheckList, kEditionListCount
};
// The rows of a list, ended by the all-zero row (the package upgrade walks
// the run-CRC-check list itself).
const _adapter_prop* EditionRows(EditionList list);
// The same lists by name.
extern const _adapter_prop* const veltrin_adapter_list;
extern const _adapter_prop* const corrin_adapter_list;
extern const _adapter_prop* const ardent_adapter_list;
extern const _adapter_prop* const ardent_open_adapter_list;
extern const _adapter_prop* const stavro_adapter_list;
extern const _adapter_prop* const melrin_adapter_list;
extern const _adapter_prop* const pembrin_adapter_list;
extern const _adapter_prop* const channel_adapter_list;
extern const _adapter_prop* const tasmer_adapter_list;
extern const _adapter_prop* const run_crc_check_adapter_list;

int is_this_adapter(uint16_t subsys_id, uint16_t wanted_subsys_id);
int is_this_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id,
                    uint16_t wanted_subsys_id);
int is_this_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id,
                    uint16_t wanted_device, uint16_t wanted_subsys_id);
int is_ardent_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
int is_zr3_ardent_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
int is_ardent_open_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id);
int is_corrin_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
int is_veltrin_zr4_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
int is_channel_zr4_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id);
int is_stavro_zr4_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
int is_tasmer_zr4_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
int is_pembrin_zr3_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
int is_melrin_zr3_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id);
// The two Ervath editions (subsystem ids 0x021E and 0x021F).
int is_ardent_ervath_adapters(uint16_t subsys_id);

#endif
