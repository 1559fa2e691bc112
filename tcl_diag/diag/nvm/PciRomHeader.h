// The two headers of a PCI expansion ROM image, as every such image lays
// them out: the ROM header at the image's start and the
// PCI data structure it points to. All fields are little-endian; readers
// take them by their offsets (offsetof) from the image bytes.
#ifndef VTDM_NVM_PCI_ROM_HEADER_H
#define VTDM_NVM_PCI_ROM_HEADER_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct exp_rom_hdr_t {
  uint16_t Signature;     // 0xAA55 (the bytes 0x55, 0xAA)
  uint8_t Size;           // in 512-byte units
  uint8_t Entry[4];
  uint8_t Cksum;          // makes the bytes of a legacy image sum to 0
  uint16_t VendorOffset;
  uint8_t Reserved[12];
  uint16_t ROMIDoffset;
  uint16_t PCIdsOffset;   // the PCI data structure, from the image's start
  uint16_t PnPehOffset;
  uint8_t Reserved2[4];
};

struct pci_rom_hdr_t {
  uint8_t Signature[4];   // "PCIR"
  uint16_t VendorID;
  uint16_t DeviceID;
  uint16_t VP;
  uint16_t StructLength;
  uint8_t StructRev;
  uint8_t BaseClass;
  uint8_t SubClass;
  uint8_t Interface;
  uint16_t ImageLength;   // in 512-byte units
  uint16_t ImageRev;
  uint8_t CodeType;       // 0 legacy, 1 open firmware, 3 EFI
  uint8_t Indicator;      // bit 7: the last image of the chain
  uint8_t Reserved[2];
};
#pragma pack(pop)

static_assert(offsetof(exp_rom_hdr_t, Cksum) == 7 && offsetof(exp_rom_hdr_t, VendorOffset) == 8 &&
                  offsetof(exp_rom_hdr_t, ROMIDoffset) == 22 && offsetof(exp_rom_hdr_t, PCIdsOffset) == 24 &&
                  offsetof(exp_rom_hdr_t, PnPehOffset) == 26 && sizeof(exp_rom_hdr_t) == 32,
              "the ROM header");
static_assert(offsetof(pci_rom_hdr_t, VendorID) == 4 && offsetof(pci_rom_hdr_t, DeviceID) == 6 &&
                  offsetof(pci_rom_hdr_t, StructRev) == 12 && offsetof(pci_rom_hdr_t, ImageLength) == 16 &&
                  offsetof(pci_rom_hdr_t, ImageRev) == 18 && offsetof(pci_rom_hdr_t, CodeType) == 20 &&
                  offsetof(pci_rom_hdr_t, Indicator) == 21 && sizeof(pci_rom_hdr_t) == 24,
              "the PCI data structure");

#endif
