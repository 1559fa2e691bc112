// A multi-image firmware package for one simulated adapter, as "vtsim
// package" writes it: what an administrator upgrades a demo adapter with
// ("upgrade -mbi <file>" in PelorCli's adapter context).
//
// The package (little-endian throughout) is a 32-byte table header ("VILT",
// table version 1, the table's length, the checksum word that makes the
// 16-bit sum of the file 0, one image entry, a PCI-id matrix, the package
// version and build date), one 32-byte image entry, the PCI-id matrix (an
// 8-byte header and one 16-byte row: the adapter's vendor, device,
// subsystem vendor and subsystem ids, and a support mask naming the entry)
// and the image. The image is management firmware in the adapter family's
// own form:
//   Morvik  the first management firmware image (MFW1, its version word at
//           0x1C: major, minor and build in its top three bytes) and a SWIM
//           image, each behind its 20-byte append header (magic 0x669955AA,
//           header version 1, the image's tag, image information 0: every
//           chip, the byte count);
//   Zr4     a management firmware bundle: the bundle header (magic
//           0xBDBDBDBD), then a TIM and a MIM image, each behind its 32-byte
//           image header (magic, format 3, type, 0x400000, two zero words,
//           the byte count, a zero word); the MIM image says "MIM
//           <version>.0" in words whose bytes are reversed.
// The other families take no multi-image package.
//
// The package's version is one above the version the adapter records for
// the last package it took (1.0.0 when it records none), so each package
// made for an adapter is newer than what it runs; the build date is the
// day the package is made.
#ifndef VTDM_SIM_BUILDER_ADAPTER_PACKAGE_H
#define VTDM_SIM_BUILDER_ADAPTER_PACKAGE_H

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace vtdm {
namespace simhost {

struct AdapterPackage {
  std::string ifname;   // the adapter's first network function
  std::string family;   // "morvik" or "zr4"
  uint8_t major = 0, minor = 0, sub = 0;
  std::vector<uint8_t> bytes;
};

// Makes the package for the adapter at bdf on the simulated root: bdf as
// PelorCli lists adapters ("04:00"), or a function's address ("04:00.1",
// "0000:04:00.1"). False with *err when there is no such adapter or its
// family takes no package.
bool MakeAdapterPackage(const std::string& root, const std::string& bdf, time_t now, AdapterPackage* out,
                        std::string* err);

// Writes the bytes to path: a new file beside it, renamed over path, so
// that a link at path is replaced, never followed. False with *err.
bool WritePackageFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* err);

}  // namespace simhost
}  // namespace vtdm

#endif
