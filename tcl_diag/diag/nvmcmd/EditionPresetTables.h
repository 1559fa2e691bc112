// The preset tables of the edition presets (EditionPresets.h), as data
// (EditionPresetTables.cpp).
#ifndef VTDM_NVMCMD_EDITION_PRESET_TABLES_H
#define VTDM_NVMCMD_EDITION_PRESET_TABLES_H

#include <cstddef>
#include <cstdint>

// One option and its value (Zr4: written with set code 0x4000).
struct PresetOption {
  uint32_t option;
  uint64_t value;
};

struct PresetList {
  const PresetOption* options;
  size_t count;
};

// A Zr4 preset chosen by subsystem id: its options, then (add_rdma) option
// 117 with the RDMA protocol bits added to the value read; force_rdma writes
// with the RDMA capability check forced past.
struct Zr4SsidPreset {
  uint16_t ssid;
  PresetList options;
  bool add_rdma, force_rdma;
};
// Ends with ssid 0.
extern const Zr4SsidPreset kArdentPresets[];
extern const Zr4SsidPreset kCorrinPresets[];
extern const Zr4SsidPreset kCantrelPresets[];
// The JW editions that get RDMA enablement 3 (and the RDMA bits) instead of
// 1: {device, subsystem} pairs, ended by {0, 0}.
struct DevicePair {
  uint16_t device, ssid;
};
extern const DevicePair kJwVeltrinRdmaPairs[];
extern const DevicePair kTismerPldmPairs[];
extern const PresetList kJwVeltrinDefault, kJwVeltrinBoth, kTismerPldm, kJwStavro;

// The fixed tables of set_options_if_Zr4, by the adapter's ids (the first
// row that fits wins); ends with vendor 0.
struct Zr4IdPreset {
  uint16_t vendor, device, subsys_vendor, subsys_id;
  PresetList options;
};
extern const Zr4IdPreset kZr4IdPresets[];

// A Morvik item: set code, option (set code 0x4000 only) and value.
struct MorvikItem {
  uint64_t code;
  uint32_t option;
  uint64_t value;
};
// A Morvik preset: the subsystem ids it applies to (ended by 0) and its
// items, in order.
struct MorvikPreset {
  const uint16_t* ssids;
  const MorvikItem* items;
  size_t count;
};
extern const MorvikPreset kThessenPreset, kPellixPreset, kKorvanPreset, kDunstorPreset, kDrennelPreset;
// The adapters of the DCI (option 239) and OCCB (option 248) switches; end 0.
extern const uint16_t kDciSsids[], kOccbSsids[];

#endif
