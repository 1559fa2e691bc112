// A second-generation adapter's NVRAM for the engine's tests: the in-memory
// device of the NVRAM tests (NvmTestDevice.h) with the "::toe" elements the
// engine reads ("DEV" 3, "NVM_SIZE"), the element reader of the front end's
// record and a log of the statuses the engine reports.
#ifndef VTDM_TESTS_ZV2_ZV2_TEST_DEVICE_H
#define VTDM_TESTS_ZV2_ZV2_TEST_DEVICE_H

#include "NvmTestDevice.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vtdm_test {

struct Zv2TestDevice : NvmTestDevice {
  explicit Zv2TestDevice(uint32_t size = 0x10000) : NvmTestDevice(size, 0x164A) {
    codes().clear();
    record().m_env_get_int = EnvGetInt;
    record().m_error_handler = [](U32 code) { codes().push_back(code); };
    Toe("DEV", "3");
    Toe("NVM_SIZE", std::to_string(size));
  }
  static std::vector<uint32_t>& codes() {
    static std::vector<uint32_t> c;
    return c;
  }
  std::string Result() { return Tcl_GetStringResult(record().m_tcl_interp); }

  // Directory entry i as its three words.
  void Entry(uint32_t i, uint32_t sram, uint32_t attr, uint32_t start) {
    SetWord(0x14 + 12 * i, sram);
    SetWord(0x18 + 12 * i, attr);
    SetWord(0x1C + 12 * i, start);
  }
  // The CRC-32 of [from, at) as zlib computes it over the NVRAM's bytes,
  // stored least significant byte first.
  void PutCheck(uint32_t from, uint32_t at) {
    const uint32_t c = static_cast<uint32_t>(crc32(0, &nvram[from], at - from));
    for (int k = 0; k < 4; ++k) nvram[at + k] = static_cast<uint8_t>(c >> (8 * k));
  }
  bool Intact(uint32_t from, uint32_t at) const {
    const uint32_t c = static_cast<uint32_t>(crc32(0, &nvram[from], at - from));
    for (int k = 0; k < 4; ++k)
      if (nvram[at + k] != static_cast<uint8_t>(c >> (8 * k))) return false;
    return true;
  }
  void Fill(uint32_t from, uint32_t n, uint8_t b) {
    for (uint32_t i = 0; i < n; ++i) nvram.at(from + i) = b;
  }

 private:
  static int EnvGetInt(Tcl_Interp* interp, char* name, u32_t* value) {
    Tcl_Obj* v = Tcl_GetVar2Ex(interp, "::toe", name, TCL_GLOBAL_ONLY);
    int n = 0;
    if (v == nullptr || Tcl_GetIntFromObj(nullptr, v, &n) != TCL_OK) return 1;
    *value = static_cast<u32_t>(n);
    return 0;
  }
};

}  // namespace vtdm_test

#endif
