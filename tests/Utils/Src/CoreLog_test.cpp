// Console messages, allocation wrappers, the debug files and the hex and MAC
// text helpers.
#include "CoreLog.h"
#include "HexText.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TslyDebug.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using vtdm_test::ReadText;
using vtdm_test::TestRoot;

namespace {
struct QuietGuard {
  ~QuietGuard() { Vt_setDebugMode(1); }
};
}  // namespace

TEST(CoreLog, QuietUntilSwitchedOff) {
  QuietGuard guard;
  EXPECT_EQ(1, g_bOperateInQuietMode);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, CoreLogMessage(CORE_MSG_ERROR, "%s", "x"));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());

  Vt_setDebugMode(0x100);  // only the low byte counts: 0, not quiet
  testing::internal::CaptureStdout();
  CoreLogMessage(CORE_MSG_ERROR, "%s", "x");
  CoreLogMessage(7, "x");
  CoreLogMessage(CORE_MSG_INFO, "n=%d", 5);
  CoreLogMessage(CORE_MSG_WARNING, "w");
  CoreLogMessage(CORE_MSG_DEBUG, "d");
  EXPECT_EQ("Error: x\r\nUnknown: x\r\nInfo: n=5\r\nWarning: w\r\nDebug: d\r\n",
            testing::internal::GetCapturedStdout());

  // A message longer than the buffer is cut, never overrun.
  std::string big(6000, 'm');
  testing::internal::CaptureStdout();
  CoreLogMessage(CORE_MSG_INFO, "%s", big.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(4095u, out.size());
  EXPECT_EQ(0u, out.find("Info: mmm"));
}

TEST(CoreLog, Allocation) {
  EXPECT_EQ(nullptr, CoreMalloc(0));
  EXPECT_EQ(nullptr, CoreZMalloc(0));
  CoreFree(nullptr);
  unsigned char* p = static_cast<unsigned char*>(CoreZMalloc(64));
  ASSERT_NE(nullptr, p);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(0, p[i]);
  CoreFree(p);
  void* q = CoreMalloc(16);
  EXPECT_NE(nullptr, q);
  CoreFree(q);
  EXPECT_EQ(0.0, getRealTime());
}

TEST(CoreLog, DebugFilesAppendUnderTheRoot) {
  std::string api = TestRoot() + "/tmp/VtDMAPILog.txt", hash = TestRoot() + "/tmp/HashLog.txt";
  unlink(api.c_str());
  unlink(hash.c_str());
  EXPECT_EQ(0, VtDMAPILog("one"));
  EXPECT_EQ(0, VtDMAPILog("two"));
  EXPECT_EQ(nullptr, HashLog("h"));
  EXPECT_EQ("Debug:\"one\" \nDebug:\"two\" \n", ReadText(api));
  EXPECT_EQ("Debug:\"h\" \n", ReadText(hash));
  unlink(api.c_str());
  unlink(hash.c_str());
}

TEST(CoreLog, DebugFilesNeverFollowALink) {
  std::string dir = vtdm_test::MakeTempDir();
  std::string target = dir + "/victim", link = TestRoot() + "/tmp/HashLog.txt";
  vtdm_test::WriteText(target, "keep");
  unlink(link.c_str());
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  testing::internal::CaptureStdout();
  HashLog("attack");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("Cannot open HashLog.txt from HashLog errno:  0x28, 40, "));
  EXPECT_NE(std::string::npos, out.find("Current working dir: "));
  EXPECT_EQ("keep", ReadText(target));
  unlink(link.c_str());
}

TEST(HexText, HexDigitsAndByteArrays) {
  EXPECT_EQ(0, ConvertHexToChar('0'));
  EXPECT_EQ(9, ConvertHexToChar('9'));
  EXPECT_EQ(10, ConvertHexToChar('a'));
  EXPECT_EQ(15, ConvertHexToChar('F'));
  EXPECT_EQ(0, ConvertHexToChar('g'));
  EXPECT_EQ(0, ConvertHexToChar(':'));

  unsigned char out[4];
  memset(out, 0xEE, sizeof out);
  ConvertHexStringToCharArray("0a1B", out);
  EXPECT_EQ(0x0A, out[0]);
  EXPECT_EQ(0x1B, out[1]);
  EXPECT_EQ(0xEE, out[2]);
  memset(out, 0xEE, sizeof out);
  ConvertHexStringToCharArray("abc", out);
  EXPECT_EQ(0xAB, out[0]);
  EXPECT_EQ(0xEE, out[1]);
  ConvertHexStringToCharArray("zz1z", out);
  EXPECT_EQ(0x00, out[0]);
  EXPECT_EQ(0x10, out[1]);

  // A text longer than any fixed work area is converted whole.
  std::string longText(1200, 'f');
  unsigned char big[600];
  ConvertHexStringToCharArray(longText.c_str(), big);
  EXPECT_EQ(0xFF, big[599]);
}

TEST(HexText, MacAddressText) {
  const unsigned char mac[] = {0x00, 0x0A, 0xF7, 0x12, 0x34, 0x5B, 0xC0, 0x01};
  char text[32];
  memset(text, 'x', sizeof text);
  EXPECT_EQ(0u, ConvertByteArrayToMacAddressHexStr(mac, 6, text));
  EXPECT_STREQ("00:0A:F7:12:34:5B", text);
  EXPECT_EQ(0u, ConvertByteArrayToMacAddressHexStr(mac, 2, text));
  EXPECT_STREQ("00:0A:", text);
  EXPECT_EQ(0u, ConvertByteArrayToMacAddressHexStr(mac, 8, text));
  EXPECT_STREQ("00:0A:F7:12:34:5BC001", text);
  memset(text, 'x', sizeof text);
  EXPECT_EQ(89u, ConvertByteArrayToMacAddressHexStr(mac, 0, text));
  EXPECT_EQ('x', text[0]);
  EXPECT_EQ(89u, ConvertByteArrayToMacAddressHexStr(mac, 6, nullptr));

  // Both helpers trace at level 1.
  setenv("DEBUG_LEVEL", "1", 1);
  TslyDebug::Initialize();
  PrintMACAdress(mac);
  ConvertByteArrayToMacAddressHexStr(mac, 6, text);
  TslyDebug::dwDbgLevel = 0;
  unsetenv("DEBUG_LEVEL");
  std::string trace = ReadText(TestRoot() + "/tmp/test.log");
  EXPECT_NE(std::string::npos, trace.find(": 000AF712345B\r\n")) << trace;
  EXPECT_NE(std::string::npos,
            trace.find("ConvertByteArrayToMacAddressHexStr: strOut = 00:0A:F7:12:34:5B\n"));

  char colons[] = "00:0a:f7";
  removeSemiColon(colons);
  EXPECT_STREQ("000af7", colons);
  char none[] = "abc";
  removeSemiColon(none);
  EXPECT_STREQ("abc", none);
}
