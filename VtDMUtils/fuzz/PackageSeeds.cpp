// Writes the starting corpora of the package fuzz targets with the tests'
// own package builder (tests/support/PackageBuilder.h): valid multi-image
// packages (one image; every named region for two boards of different
// image masks) for mbi_fuzz, and PLDM packages wrapping them (one and two
// device records) for pldm_fuzz.
//   package_fuzz_seeds <mbi folder> <pldm folder>
#include "MbiPackage.h"
#include "PackageBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using vtdm_test::Bytes;

// The board of the tests' packages, and a second one.
const vtdm_test::PkgCard kBoard = {0x1E6B, 0x16D7, 0x1E6B, 0x1402, 0, 0};
const vtdm_test::PkgCard kOtherBoard = {0x1E6B, 0x1656, 0x1E6C, 0x0033, 0, 0};

bool Write(const std::string& path, const Bytes& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool whole = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && whole;
}

Bytes Image(size_t size, uint8_t first) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

vtdm_test::MbiSpec OneImage() {
  vtdm_test::MbiSpec s;
  s.images = {{vtdm::mbi::kRegionMFW, Image(40, 0x11)}};
  vtdm_test::PkgCard card = kBoard;
  card.mask = 1;
  s.cards = {card};
  return s;
}

// Every region the reader names, an odd-sized image among them; the first
// board takes the even images, the second the odd ones and the last two
// through the extended mask.
vtdm_test::MbiSpec EveryRegion() {
  vtdm_test::MbiSpec s;
  s.major = 8;
  s.minor = 37;
  s.sub = 4;
  const uint32_t regions[] = {vtdm::mbi::kRegionRBX,  vtdm::mbi::kRegionMFW,     vtdm::mbi::kRegionL2T,
                              vtdm::mbi::kRegionRQK,  vtdm::mbi::kRegionIBOOT,   vtdm::mbi::kRegionFBOOT,
                              vtdm::mbi::kRegionPHY,  vtdm::mbi::kRegionINIT_HW, vtdm::mbi::kRegionMETA,
                              vtdm::mbi::kRegionNVM_CFG, vtdm::mbi::kRegionPK,   vtdm::mbi::kRegionPHYAQ};
  uint8_t fill = 0x20;
  for (uint32_t r : regions) s.images.push_back({r, Image(r == vtdm::mbi::kRegionPHY ? 33 : 64, fill++)});
  vtdm_test::PkgCard even = kBoard, odd = kOtherBoard;
  even.mask = 0x555;
  odd.mask = 0x2AA;
  odd.maskEx = 0x3;
  s.cards = {even, odd};
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: package_fuzz_seeds <mbi folder> <pldm folder>\n");
    return 2;
  }
  const std::string mbi = argv[1], pldm = argv[2];
  const Bytes one = vtdm_test::BuildMbi(OneImage());
  const Bytes every = vtdm_test::BuildMbi(EveryRegion());
  vtdm_test::PldmSpec single;
  single.ids = {{kBoard.vid, kBoard.did, kBoard.svid, kBoard.sdid}};
  vtdm_test::PldmSpec pair = single;
  pair.ids.push_back({kOtherBoard.vid, kOtherBoard.did, kOtherBoard.svid, kOtherBoard.sdid});
  pair.version = "8.37.4";
  const bool ok = Write(mbi + "/seed-one-image", one) && Write(mbi + "/seed-every-region", every) &&
                  Write(pldm + "/seed-one-record", vtdm_test::BuildPldm(single, one)) &&
                  Write(pldm + "/seed-two-records", vtdm_test::BuildPldm(pair, every));
  if (!ok) perror("package_fuzz_seeds");
  return ok ? 0 : 1;
}
