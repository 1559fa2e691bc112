// The engine's commands on the demo host's second-generation adapter
// (eth2), through the firmware front end's interpreter and its record: the
// bytes they read and write are those of the simulated adapter's NVRAM.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "ServiceTestUtil.h"
#include "Zv2CfgCmds.h"
#include "Zv2CmdRun.h"
#include "Zv2NvmCmds.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

// The engine's commands behind the facade for the scope.
struct EngineCommands {
  EngineCommands() {
    FwUpgEngineOps ops = {};
    ops.toe_nvm_read_cmd = zv2::toe_nvm_read_cmd;
    ops.toe_nvm_show_cmd = zv2::toe_nvm_show_cmd;
    ops.toe_nvm_write_cmd = zv2::toe_nvm_write_cmd;
    ops.toe_nvm_fill_cmd = zv2::toe_nvm_fill_cmd;
    ops.toe_nvm_dir_cmd = zv2::toe_nvm_dir_cmd;
    ops.toe_nvm_crc_cmd = zv2::toe_nvm_crc_cmd;
    ops.toe_nvm_cfg_cmd = zv2::toe_nvm_cfg_cmd;
    RegisterFwUpgEngineOps(ops);
  }
  ~EngineCommands() { ClearFwUpgEngineOps(); }
};

// The selected function in diagnostics mode with its device context, for
// the scope.
struct SelectedDemoZv2 {
  explicit SelectedDemoZv2(const LibraryOnHost& host) {
    // The front end's cache of the first NVRAM page outlives a host.
    Kzx2Helper::EmptyCache();
    Select(host, kSecondGen.ifname);
    EXPECT_EQ(0u, VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle));
    interp = CreateInterp();
    EXPECT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr)));
  }
  ~SelectedDemoZv2() {
    Tcl_DeleteInterp(interp);
    VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
  }
  std::string Eval(const char* line) {
    EXPECT_EQ(TCL_OK, Tcl_Eval(interp, line)) << line << ": " << Tcl_GetStringResult(interp);
    return Tcl_GetStringResult(interp);
  }
  // A facade command with the front end's record.
  CmdOutcome Run(int (IFwUpgZv2::*op)(_NVM_INTERFACE_, int, Tcl_Obj* const[]), const std::vector<std::string>& words) {
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) {
      objv.push_back(Tcl_NewStringObj(w.c_str(), -1));
      Tcl_IncrRefCount(objv.back());
    }
    Tcl_ResetResult(interp);
    CmdOutcome out;
    out.status = (get_FwUpgZv2()->*op)(nvm_interface_internal(interp, nullptr), static_cast<int>(objv.size()),
                                       objv.data());
    out.result = Tcl_GetStringResult(interp);
    for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
    return out;
  }
  Tcl_Interp* interp = nullptr;
};

uint8_t Byte(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The check word of [from, at) of the adapter's NVRAM file, as the engine
// shows it: zlib's CRC-32 stored least significant byte first, read as a
// word.
int32_t FileCheck(const std::string& root, uint32_t from, uint32_t at) {
  const std::string b = NvramBytes(root, kSecondGen.ifname, from, at - from);
  const uint32_t c = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(b.data()), at - from));
  return static_cast<int32_t>(__builtin_bswap32(c));
}

TEST(Zv2DemoCmds, DirAndCrcThroughTheFirmwareInterpreter) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  EngineCommands commands;
  // The simulated adapter's directory check word broken before the
  // interpreter reads anything.
  PatchNvram(host.root(), kSecondGen.ifname, 0xFC, std::string(4, '\0'));
  SelectedDemoZv2 sel(host);
  // The first iSCSI boot block: where the adapter's directory lists it, its
  // version from its first two bytes.
  const std::string block = NvramBytes(host.root(), kSecondGen.ifname, 0x2000, 4);
  EXPECT_EQ("ISB_CFG 0 8192 1024 HOST v" + std::to_string(Byte(block, 0)) + "." + std::to_string(Byte(block, 1)),
            sel.Eval("dir isb_cfg"));
  const int32_t dir = FileCheck(host.root(), 0x14, 0xFC);
  // The demo adapter has no VPD block: the first check programs the
  // defaults.
  EXPECT_EQ(0u, *reinterpret_cast<const uint32_t*>(NvramBytes(host.root(), kSecondGen.ifname, 0x300, 4).data()));
  EXPECT_EQ(std::to_string(dir) + " 0Default VPD info programmed to NVM", sel.Eval("_crc dir"));
  EXPECT_EQ(0x82, Byte(NvramBytes(host.root(), kSecondGen.ifname, 0x303, 1), 0));
  EXPECT_EQ("Fixed " + std::to_string(dir), sel.Eval("_crc -fix dir"));
  EXPECT_EQ(std::to_string(dir), std::to_string(static_cast<int32_t>(__builtin_bswap32(
                                     *reinterpret_cast<const uint32_t*>(
                                         NvramBytes(host.root(), kSecondGen.ifname, 0xFC, 4).data())))));
  EXPECT_EQ("OK " + std::to_string(dir), sel.Eval("_crc dir"));
}

TEST(Zv2DemoCmds, WordsReachTheAdaptersNvram) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  EngineCommands commands;
  SelectedDemoZv2 sel(host);
  CmdOutcome out = sel.Run(&IFwUpgZv2::toe_nvm_write_cmd, {"write", "0x3002", "0xA1 0xB2 0xC3"});
  EXPECT_EQ(0, out.status);
  const std::string at = NvramBytes(host.root(), kSecondGen.ifname, 0x3002, 3);
  EXPECT_EQ(std::string("\xA1\xB2\xC3"), at);
  out = sel.Run(&IFwUpgZv2::toe_nvm_read_cmd, {"read", "0x3001", "4"});
  EXPECT_EQ(0, out.status);
  const std::string before = NvramBytes(host.root(), kSecondGen.ifname, 0x3001, 1);
  EXPECT_EQ("12289: " + std::to_string(Byte(before, 0)) + " 161 178 195", out.result);
  out = sel.Run(&IFwUpgZv2::toe_nvm_fill_cmd, {"fill", "0x3100", "8", "addr"});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ("done", out.result);
  EXPECT_EQ(std::string("\0\0\x31\0\0\0\x31\x04", 8), NvramBytes(host.root(), kSecondGen.ifname, 0x3100, 8));
}

// eth2 is the second port of the dual-port chip: its items live in the
// second port's blocks (FEAT_INFO's at 0x288).
TEST(Zv2DemoCmds, CfgOnTheCommandLineChangesTheSecondPortsBlock) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  EngineCommands commands;
  SelectedDemoZv2 sel(host);
  ASSERT_STREQ("0", Tcl_GetVar2(sel.interp, "::toe", "PORT0", TCL_GLOBAL_ONLY));
  const uint8_t before = Byte(NvramBytes(host.root(), kSecondGen.ifname, 0x288, 1), 0);
  const uint8_t first = Byte(NvramBytes(host.root(), kSecondGen.ifname, 0x214, 1), 0);
  CmdOutcome out = sel.Run(&IFwUpgZv2::toe_nvm_cfg_cmd, {"cfg", "21="});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ(std::to_string(before >> 1 & 1), out.result);
  // Item 21 (boot agent) is bit 25 of the port's first feature word: bit 1
  // of its first byte.
  out = sel.Run(&IFwUpgZv2::toe_nvm_cfg_cmd, {"cfg", "21=1", "save"});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ("", out.result);
  EXPECT_EQ(1, Byte(NvramBytes(host.root(), kSecondGen.ifname, 0x288, 1), 0) >> 1 & 1);
  EXPECT_EQ(first >> 1 & 1, Byte(NvramBytes(host.root(), kSecondGen.ifname, 0x214, 1), 0) >> 1 & 1);
  // FEAT_INFO carries its check word.
  const std::string feat = NvramBytes(host.root(), kSecondGen.ifname, 0x200, 0xFC);
  const uint32_t c = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(feat.data()), 0xFC));
  const std::string stored = NvramBytes(host.root(), kSecondGen.ifname, 0x2FC, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<uint8_t>(c >> (8 * k)), Byte(stored, k)) << k;
  out = sel.Run(&IFwUpgZv2::toe_nvm_cfg_cmd, {"cfg", "21="});
  EXPECT_EQ("1", out.result);
}

}  // namespace
