// A Zr4 device for the option tests: the current record with the "::toe"
// array of a Zr4 adapter (the chip kind, the port count, the selected port
// and function, the PCI ids), an NVM_CFG1 copy of zeros, and the console:
// what printfWrapper and print_msg print, in order.
#ifndef VTDM_TESTS_NVMCMD_ZR4_OPTION_DEVICE_H
#define VTDM_TESTS_NVMCMD_ZR4_OPTION_DEVICE_H

#include "ConsoleCapture.h"
#include "FwUpgInterp.h"
#include "NvmDirEdit.h"
#include "NvmTestDevice.h"
#include "VendorIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace vtdm_test {

// The chip kinds of "::toe" CHIP_TYPE.
constexpr int kChipVk7 = 16, kChipJw = 32;

// The byte offsets of NVM_CFG1's blocks, as the image's layout gives them.
constexpr uint32_t PortAt(uint32_t port) { return 0x230 + 600 * port; }
constexpr uint32_t FuncAt(uint32_t function) { return 0xB90 + 80 * function; }

// An option record: its flag (a set code; 0x80 in show requests), its value
// (a show code in show requests) and its option number.
inline FWUPG_CFG_DATA_T CfgRecord(uint64_t flag, uint64_t value, uint32_t index = 0) {
  FWUPG_CFG_DATA_T r = {};
  r.option_flag = flag;
  r.param_value = value;
  r.param_index = index;
  return r;
}

class Zr4OptionDevice {
 public:
  struct Ids {
    uint32_t vid, did, svid, ssid;
  };
  // The demo host's Zr4: a two-port JW adapter (0x1656) of its own
  // subsystem id, port 0 selected at PCI device 0, function 0.
  static constexpr Ids kDemoZr4 = {vtdm::kVendorPartnerA, 0x1656, vtdm::kVendorPartnerA, 0x1656};

  explicit Zr4OptionDevice(int chip = kChipJw, uint32_t ports = 2, Ids ids = kDemoZr4) : image(4240 / 4, 0) {
    dev_.Toe("NIC_TYPE", "6");
    dev_.Toe("CHIP_TYPE", std::to_string(chip));
    dev_.Toe("PORT_CNT", std::to_string(ports));
    Select(0, 0);
    dev_.Toe("VID", std::to_string(ids.vid));
    dev_.Toe("DID", std::to_string(ids.did));
    dev_.Toe("SVID", std::to_string(ids.svid));
    dev_.Toe("SSID", std::to_string(ids.ssid));
    // The NVRAM's directory lists only itself: no META, no image.
    std::string nvm(reinterpret_cast<const char*>(dev_.nvram.data()), dev_.nvram.size());
    const uint32_t self[] = {1, 1, 0, 12, 0x2000, 36, 0, 0};
    for (uint32_t i = 0; i < 8; ++i) SetZr4Word(&nvm, 0x2000 + 4 * i, self[i]);
    FixZr4DirCheckWord(&nvm, 0x2000);
    memcpy(dev_.nvram.data(), nvm.data(), nvm.size());
    sink_ = this;
    SetPrintfWrapperSink(Sink);
    // The console: the standard output channel of the interpreters, a file.
    char path[] = "/tmp/zr4option.XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    path_ = path;
    EXPECT_TRUE(console_.Start(path_));
  }
  ~Zr4OptionDevice() {
    console_.Stop();
    unlink(path_.c_str());
    SetPrintfWrapperSink(nullptr);
    sink_ = nullptr;
  }
  Zr4OptionDevice(const Zr4OptionDevice&) = delete;
  Zr4OptionDevice& operator=(const Zr4OptionDevice&) = delete;

  // Lists a VPD image (type 7) at 0x3800 in the directory, with `vpd` as
  // its bytes.
  void PutVpd(const std::string& vpd) {
    std::string nvm(reinterpret_cast<const char*>(dev_.nvram.data()), dev_.nvram.size());
    const uint32_t dir[] = {1, 2, 0, 12, 0x2000, 56, 0, 0, 7, 0x3800, static_cast<uint32_t>(vpd.size()), 0, 0};
    for (uint32_t i = 0; i < 13; ++i) SetZr4Word(&nvm, 0x2000 + 4 * i, dir[i]);
    FixZr4DirCheckWord(&nvm, 0x2000);
    nvm.replace(0x3800, vpd.size(), vpd);
    memcpy(dev_.nvram.data(), nvm.data(), nvm.size());
  }

  // Lists NVM_CFG1 (type 10, 4,240 bytes at 0x4000) with the words of
  // `cfg` and META (type 28 at 0x5200) with `meta` in the directory.
  void PutImages(const std::vector<uint32_t>& cfg, const std::string& meta) {
    std::string nvm(reinterpret_cast<const char*>(dev_.nvram.data()), dev_.nvram.size());
    const uint32_t metaLength = static_cast<uint32_t>(meta.size() + 4) / 4 * 4;
    const uint32_t dir[] = {1, 3, 0, 12, 0x2000, 76, 0, 0, 10, 0x4000, 4240, 0, 0, 28, 0x5200, metaLength, 0, 0};
    for (uint32_t i = 0; i < 18; ++i) SetZr4Word(&nvm, 0x2000 + 4 * i, dir[i]);
    FixZr4DirCheckWord(&nvm, 0x2000);
    for (size_t i = 0; i < cfg.size(); ++i) SetZr4Word(&nvm, 0x4000 + 4 * static_cast<uint32_t>(i), cfg[i]);
    nvm.replace(0x5200, meta.size(), meta);
    memcpy(dev_.nvram.data(), nvm.data(), nvm.size());
  }

  // The port is the PCI function's number on these adapters.
  void Select(uint32_t pciDevice, uint32_t function) {
    dev_.Toe("PCI_DEV_NUM", std::to_string(pciDevice));
    dev_.Toe("FUNC_NUM", std::to_string(function));
  }
  Tcl_Interp* interp() { return dev_.record().m_tcl_interp; }
  NvmTestDevice& device() { return dev_; }

  // The word at a byte offset of the image.
  uint32_t& At(uint32_t byte) { return image.at(byte / 4); }

  // Everything printed since the last call, printfWrapper's and print_msg's
  // texts apart.
  std::string Printed() {
    std::string s;
    s.swap(printed_);
    return s;
  }
  std::string Console() { return console_.Fresh(); }

  std::vector<uint32_t> image;

 private:
  static void Sink(const char* text) { sink_->printed_ += text; }
  static inline Zr4OptionDevice* sink_ = nullptr;
  NvmTestDevice dev_{0x8000, 0x1656};
  std::string printed_;
  std::string path_;
  ConsoleCapture console_;
};

}  // namespace vtdm_test

#endif
