// The engine as the road of chip support's Morvik partitioning, NIV, VLAN
// table and extended VPD images (chips/MorvikImageRoad.h): a chip-support
// call names an adapter, not a selected device, so for the span of one
// write the engine works on that adapter through a record of its own, whose
// callbacks reach the adapter's NVRAM and registers through chip support.
// An image is rewritten where the extended directory lists it when its
// length is unchanged; only an image placed anew needs the record's "::toe"
// array (the adapter's function number, device id, port count and NVRAM
// size).
#ifndef VTDM_NVM_NVM_CHIP_ROAD_H
#define VTDM_NVM_NVM_CHIP_ROAD_H

// Fills chip support's hooks; safe to call more than once.
void RegisterNvmChipRoad();

#endif
