// Running one of the engine's Tcl commands in a test: its words, its status
// and result text, the error codes it reported (Zv2TestDevice) and the texts
// it printed through the front end's printer.
#ifndef VTDM_TESTS_ZV2_ZV2_CMD_RUN_H
#define VTDM_TESTS_ZV2_ZV2_CMD_RUN_H

#include "FwUpgInterp.h"
#include "FwUpgZv2.h"
#include "Zv2TestDevice.h"

#include <tcl.h>

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace vtdm_test {

// Collects what printfWrapper prints while it lives.
class PrintedText {
 public:
  PrintedText() {
    Text().clear();
    SetPrintfWrapperSink([](const char* t) { Text() += t; });
  }
  ~PrintedText() { SetPrintfWrapperSink(nullptr); }
  PrintedText(const PrintedText&) = delete;
  PrintedText& operator=(const PrintedText&) = delete;
  // The text printed so far, taken away.
  std::string Take() {
    std::string t = Text();
    Text().clear();
    return t;
  }

 private:
  static std::string& Text() {
    static std::string t;
    return t;
  }
};

struct CmdOutcome {
  int status;
  std::string result;
};

// The command called with its words (its own name first) on a fresh result.
inline CmdOutcome RunCmd(FwUpgTclCmd cmd, Tcl_Interp* interp, const std::vector<std::string>& words) {
  std::vector<Tcl_Obj*> objv;
  for (const std::string& w : words) {
    objv.push_back(Tcl_NewStringObj(w.c_str(), static_cast<int>(w.size())));
    Tcl_IncrRefCount(objv.back());
  }
  Tcl_ResetResult(interp);
  CmdOutcome out;
  out.status = cmd(nullptr, interp, static_cast<int>(objv.size()), objv.data());
  out.result = Tcl_GetStringResult(interp);
  for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
  return out;
}

// One case of a command's table: its words and what it ends with.
struct CmdCase {
  std::vector<std::string> words;
  int status;
  std::string result;
  std::vector<uint32_t> codes;  // reported to the error handler, in order
};

// Runs the case's words on the device and checks its status, result and
// codes.
inline void ExpectCase(Zv2TestDevice& d, FwUpgTclCmd cmd, const CmdCase& c) {
  const CmdOutcome out = RunCmd(cmd, d.record().m_tcl_interp, c.words);
  EXPECT_EQ(c.status, out.status) << c.words.back();
  EXPECT_EQ(c.result, out.result) << c.words.back();
  EXPECT_EQ(c.codes, Zv2TestDevice::codes()) << c.words.back();
}

// The standard input channel reads the given lines for the scope.
class ConsoleInput {
 public:
  explicit ConsoleInput(const std::string& lines) : old_(Tcl_GetStdChannel(TCL_STDIN)) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    EXPECT_EQ(static_cast<ssize_t>(lines.size()), write(fds[1], lines.data(), lines.size()));
    close(fds[1]);
    chan_ = Tcl_MakeFileChannel(reinterpret_cast<ClientData>(static_cast<intptr_t>(fds[0])), TCL_READABLE);
    Tcl_RegisterChannel(nullptr, chan_);
    Tcl_SetStdChannel(chan_, TCL_STDIN);
  }
  ~ConsoleInput() {
    Tcl_SetStdChannel(old_, TCL_STDIN);
    Tcl_UnregisterChannel(nullptr, chan_);
  }

 private:
  Tcl_Channel old_, chan_;
};

}  // namespace vtdm_test

#endif
