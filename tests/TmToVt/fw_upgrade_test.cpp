// A function's firmware upgrade and firmware dump through the C API on the
// demo host: the status convention (172 after an upgrade that ran, 173 when
// its code asks for a reboot; a dump ends with 0), the refusals with their
// return codes, and the command the front end is given, a list of words
// whatever the file names hold (read back from the front end's buffer).
#include "ApiTestUtil.h"

#include "FwUpgInterp.h"  // g_szUpgCommand
#include "../ObjServices/TraceCapture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using vtdm_test::FunctionOf;

// One library start for the suite.
class FwUpgradeApi : public vtdm_test::ApiSuite {
 protected:
  // A file of the host's /tmp (its name there; written under the root).
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = "/tmp/" + name;
    std::ofstream(api->root() + path, std::ios::binary) << text;
    return path;
  }
  static std::string Command() { return g_szUpgCommand; }
};

}  // namespace

TEST_F(FwUpgradeApi, MissingArgumentsAndUnknownFunctions) {
  VtDM_UINT32 code = 77;
  const VtDM_UINT32 f = FunctionOf("eth5");
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_FwUpg(f, 0, 0, nullptr, "a", "b", &code));
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_FwUpg(f, 0, 0, "-mbi", nullptr, "b", &code));
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_FwUpg(f, 0, 0, "-mbi", "a", nullptr, &code));
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_FwUpg(f, 0, 0, "-mbi", "a", "b", nullptr));
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_GetFirmwareDump(f, VtDM_NVM_DUMP_COMPLETE, nullptr, &code));
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_GetFirmwareDump(f, VtDM_NVM_DUMP_COMPLETE, "d", nullptr));
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_FwUpg(0x1234, 0, 0, "-mbi", "a", "b", &code));
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_GetFirmwareDump(0x1234, VtDM_NVM_DUMP_VPD, "d", &code));
  EXPECT_EQ(77u, code) << "no return code is written before the function is found";
}

// The trace of an unknown function and of the object model's own status.
TEST_F(FwUpgradeApi, TheTraceNamesTheLookUpAndTheUpgradesOwnStatus) {
  VtDM_UINT32 code = 0;
  std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_FwUpg(0x1234, 0, 0, "-mbi", "a", "b", &code));
  });
  EXPECT_NE(std::string::npos, trace.find("Vt_FwUpg: lookupHandle FAILED HASH_NOT_FOUND. \n")) << trace;
  trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(FunctionOf("eth0"), 0, 1, "-mbi", "a.bin", "s.bin", &code));
  });
  EXPECT_NE(std::string::npos, trace.find("Vt_FwUpg: pFunc->FwUpg Ret ")) << trace;
  EXPECT_NE(std::string::npos, trace.find(" FwupgRet 16 \n")) << trace;
}

// The Wexa adapter is no firmware NIC of the front end (code 16); a
// function in diagnostics mode is busy (code 8). The upgrade still ends
// with 172 and the dump with 0: the return code tells.
TEST_F(FwUpgradeApi, RefusalsEndWithTheConventionsStatusAndTheirCode) {
  VtDM_UINT32 code = 0;
  EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(FunctionOf("eth0"), 0, 1, "-mbi", "a.bin", "s.bin", &code));
  EXPECT_EQ(16u, code);
  code = 0;
  EXPECT_EQ(VtDM_eOk, VtDM_GetFirmwareDump(FunctionOf("eth0"), VtDM_NVM_DUMP_COMPLETE, "d.bin", &code));
  EXPECT_EQ(16u, code);

  const VtDM_UINT32 zr4 = FunctionOf("eth5");
  ASSERT_EQ(VtDM_eOk, VtDM_InitDiag(zr4));
  strcpy(g_szUpgCommand, "untouched");
  code = 0;
  EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(zr4, 0, 1, "-mbi", "a.bin", "s.bin", &code));
  EXPECT_EQ(8u, code);
  code = 0;
  EXPECT_EQ(VtDM_eOk, VtDM_GetFirmwareDump(zr4, VtDM_NVM_DUMP_VPD, "d.bin", &code));
  EXPECT_EQ(8u, code);
  EXPECT_EQ("untouched", Command()) << "a refused operation builds no command";
  ASSERT_EQ(VtDM_eOk, VtDM_UnInitDiag(zr4));
}

// The command is "upgrade", -F when forced (the no-reset flag is not passed
// on), the option, the image and the save file; backslashes of the names
// become slashes and each name stays one word.
TEST_F(FwUpgradeApi, TheUpgradeCommandIsAListOfWords) {
  const struct {
    VtDM_Boolean noReset, force;
    const char* option;
    const char* image;
    const char* save;
    const char* command;
  } cases[] = {
      {0, 1, "-mbi", "C:\\pkg dir\\a [b].bin", "s.bin", "upgrade -F -mbi {C:/pkg dir/a [b].bin} s.bin"},
      {1, 0, "-mfw", "/tmp/a\"b;c", "/tmp/{s}.bin", "upgrade -mfw {/tmp/a\"b;c} /tmp/{s}.bin"},
      {1, 1, "-mbi", "x.bin", "", "upgrade -F -mbi x.bin {}"},
  };
  const VtDM_UINT32 zr4 = FunctionOf("eth5");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    VtDM_UINT32 code = 12345;
    const VtDM_Status s = VtDM_FwUpg(zr4, c.noReset, c.force, c.option, c.image, c.save, &code);
    EXPECT_EQ(c.command, Command());
    EXPECT_NE(12345u, code);
    EXPECT_EQ(code == 95 ? VtDM_eFWUpgradeRebootRequired : VtDM_eFWUpgardeFailed, s);
  }
}

// A VPD value file's first line becomes one word of "cfg": without its line
// feed for V0 (with -noreset), as read for the YB field.
TEST_F(FwUpgradeApi, VpdValueFilesGiveOneWordOfTheCfgCommand) {
  const std::string file = File("value.txt", "ABC [1] $x\nsecond line\n");
  const VtDM_UINT32 zr4 = FunctionOf("eth5");
  VtDM_UINT32 code = 0;
  VtDM_FwUpg(zr4, 0, 0, "-vpdv0", file.c_str(), "", &code);
  EXPECT_EQ("cfg -noreset -vpdv0 {ABC [1] $x}", Command());
  VtDM_FwUpg(zr4, 0, 0, "-vpdyb", file.c_str(), "", &code);
  EXPECT_EQ("cfg -vpdyb {ABC [1] $x\n}", Command());

  strcpy(g_szUpgCommand, "untouched");
  for (const std::string& missing : {std::string("/tmp/none.txt"), File("empty.txt", "")}) {
    code = 0;
    EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(zr4, 0, 0, "-vpdv0", missing.c_str(), "", &code));
    EXPECT_EQ(13u, code) << missing;
  }
  EXPECT_EQ("untouched", Command());
}

// An option that is none of the upgrade command's image options is refused
// (code 2) before anything runs: the command would take it for a file name.
TEST_F(FwUpgradeApi, AWordThatIsNoImageOptionIsRefused) {
  strcpy(g_szUpgCommand, "untouched");
  for (const char* option : {"/etc", "", "-upg", "-F", "x.bin", "-mbi2"}) {
    VtDM_UINT32 code = 0;
    EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(FunctionOf("eth5"), 0, 1, option, "a.bin", "s.bin", &code));
    EXPECT_EQ(2u, code) << option;
  }
  EXPECT_EQ("untouched", Command());
}

// A command that does not fit the front end's buffer whole is refused
// (code 2) and nothing runs.
TEST_F(FwUpgradeApi, ACommandThatDoesNotFitIsRefusedNotCut) {
  const std::string image(sizeof g_szUpgCommand, 'a');
  VtDM_UINT32 code = 0;
  EXPECT_EQ(VtDM_eFWUpgardeFailed, VtDM_FwUpg(FunctionOf("eth5"), 0, 1, "-mbi", image.c_str(), "s", &code));
  EXPECT_EQ(2u, code);
  EXPECT_EQ("", Command());
}
