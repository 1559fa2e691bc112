// A device behind an NVRAM interface record, for the engine's own tests: an
// NVRAM held as the device holds it (each word most significant byte first),
// the device callbacks with the swap rule of the record (swap: each word
// byte-reversed after a read and before a write; a block write reverses the
// caller's buffer in place and leaves it so), a log of the calls, a failure
// that can be put on any address range, the registers the engine reads and
// the "::toe" array of a fresh interpreter. Register writes land in the
// same map. While it lives it is the current
// record (IZv2NvmMgr).
#ifndef VTDM_TESTS_NVM_NVM_TEST_DEVICE_H
#define VTDM_TESTS_NVM_NVM_TEST_DEVICE_H

#include "NvmInterface.h"
#include "SimNvmLayout.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vtdm_test {

class NvmTestDevice {
 public:
  struct Call {
    char kind;  // 'r' word read, 'R' block read, 'w' word write, 'W' block write
    uint32_t addr;
    uint32_t bytes;
  };

  explicit NvmTestDevice(uint32_t size = 0x20000, uint32_t chipId = 0x168E)
      : nvram(size, 0), interp_(Tcl_CreateInterp()) {
    memset(&rec_, 0, sizeof rec_);
    rec_.m_tcl_interp = interp_;
    rec_.m_chip_rev_id = chipId << 12;
    rec_.m_current_dev_index = 3;
    rec_.m_td_read_nv_mem32 = Read32;
    rec_.m_td_write_nv_mem32 = Write32;
    rec_.m_td_read_nv_mem_blk = ReadBlk;
    rec_.m_td_write_nv_mem_blk = WriteBlk;
    rec_.m_td_read_reg32 = ReadReg;
    rec_.m_td_write_reg32 = WriteReg;
    prev_ = current;
    current = this;
    guard_ = new IZv2NvmMgr(&rec_);
  }
  ~NvmTestDevice() {
    delete guard_;
    current = prev_;
    Tcl_DeleteInterp(interp_);
  }
  NvmTestDevice(const NvmTestDevice&) = delete;
  NvmTestDevice& operator=(const NvmTestDevice&) = delete;

  _NVM_INTERFACE_& record() { return rec_; }
  void Toe(const char* name, const std::string& value) {
    Tcl_SetVar2(interp_, "::toe", name, value.c_str(), TCL_GLOBAL_ONLY);
  }

  // The word value at a byte offset (most significant byte first).
  uint32_t Word(uint32_t off) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | nvram.at(off + i);
    return v;
  }
  void SetWord(uint32_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) nvram.at(off + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  // The writes of the log, in order.
  std::vector<Call> Writes() const {
    std::vector<Call> w;
    for (const Call& c : log)
      if (c.kind == 'w' || c.kind == 'W') w.push_back(c);
    return w;
  }

  std::vector<uint8_t> nvram;
  std::vector<Call> log;
  // Requests that touch [failFrom, failTo) fail with status 4.
  uint32_t failFrom = 0, failTo = 0;
  bool failReads = true, failWrites = true;
  std::map<uint32_t, uint32_t> regs;
  bool regsFail = false;
  static NvmTestDevice* current;

 private:
  static bool Fails(uint32_t addr, uint32_t n, bool write) {
    NvmTestDevice* d = current;
    if (write ? !d->failWrites : !d->failReads) return false;
    return addr < d->failTo && addr + n > d->failFrom;
  }
  static bool Inside(uint32_t addr, uint32_t n) { return uint64_t{addr} + n <= current->nvram.size(); }
  static toe_status_t Read32(u32_t dev, u32_t addr, u32_t* v, bool swap) {
    EXPECT_EQ(3u, dev);
    current->log.push_back({'r', addr, 4});
    if (Fails(addr, 4, false) || !Inside(addr, 4)) return 4;
    memcpy(v, &current->nvram[addr], 4);
    if (swap) *v = __builtin_bswap32(*v);
    return 0;
  }
  static toe_status_t ReadBlk(u32_t dev, u32_t addr, u32_t n, u32_t* p, bool swap) {
    EXPECT_EQ(3u, dev);
    current->log.push_back({'R', addr, n});
    if (Fails(addr, n, false) || !Inside(addr, n)) return 4;
    memcpy(p, &current->nvram[addr], n / 4 * 4);
    if (swap)
      for (u32_t i = 0; i < n / 4; ++i) p[i] = __builtin_bswap32(p[i]);
    return 0;
  }
  static toe_status_t Write32(u32_t dev, u32_t addr, u32_t v, bool swap) {
    EXPECT_EQ(3u, dev);
    current->log.push_back({'w', addr, 4});
    if (Fails(addr, 4, true) || !Inside(addr, 4)) return 4;
    if (swap) v = __builtin_bswap32(v);
    memcpy(&current->nvram[addr], &v, 4);
    return 0;
  }
  static toe_status_t WriteBlk(u32_t dev, u32_t addr, u32_t n, u32_t* p, bool swap) {
    EXPECT_EQ(3u, dev);
    current->log.push_back({'W', addr, n});
    const u32_t words = (n + 3) / 4;
    if (swap)
      for (u32_t i = 0; i < words; ++i) p[i] = __builtin_bswap32(p[i]);
    if (Fails(addr, words * 4, true) || !Inside(addr, words * 4)) return 4;
    memcpy(&current->nvram[addr], p, words * 4);
    return 0;
  }
  static toe_status_t WriteReg(u32_t, u32_t addr, u32_t v) {
    if (current->regsFail) return 4;
    current->regs[addr] = v;
    return 0;
  }
  static toe_status_t ReadReg(u32_t, u32_t addr, u32_t* v) {
    if (current->regsFail) return 4;
    *v = current->regs.count(addr) ? current->regs[addr] : 0;
    return 0;
  }

  Tcl_Interp* interp_;
  _NVM_INTERFACE_ rec_;
  IZv2NvmMgr* guard_;
  NvmTestDevice* prev_;
};

inline NvmTestDevice* NvmTestDevice::current = nullptr;

// A device holding the simulated Morvik adapter's NVRAM layout
// (sim/SimNvmLayout.h), on the simulated adapter's own chip (0x168E), with
// an NVRAM of 128 KiB.
struct MorvikLayoutDevice : NvmTestDevice {
  MorvikLayoutDevice() : NvmTestDevice(0x20000, 0x168E) {
    const std::vector<uint8_t> layout = vtdm::SimMorvikNvmLayout();
    memcpy(nvram.data(), layout.data(), layout.size());
    Toe("NVM_SIZE", std::to_string(nvram.size()));
  }
  // A region's check word as zlib sees its bytes: CRC-32 stored least
  // significant byte first.
  bool Intact(uint32_t from, uint32_t checkAt) const {
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &nvram[from], checkAt - from));
    for (int i = 0; i < 4; ++i)
      if (nvram[checkAt + i] != static_cast<uint8_t>(crc >> (8 * i))) return false;
    return true;
  }
};

}  // namespace vtdm_test

#endif
