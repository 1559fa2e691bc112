// The interactive shell: the prompt loop on libedit with its history.
#include <histedit.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "Clock.h"
#include "CliConsole.h"
#include "CliStartup.h"
#include "CliStatus.h"
#include "MainCmdsProcessor.h"

namespace {

const int kHistorySize = 1024;
const int kInputFailureWaitSeconds = 5;

// Reads one character of the typed line for the editor. A user break
// (Ctrl-\) ends the line like the end of input, so the loop can offer a
// fresh prompt.
int ReadEditorChar(EditLine*, wchar_t* out) {
  mbstate_t state = {};
  for (;;) {
    char byte = 0;
    const int n = ReadInputByteOrBreak(STDIN_FILENO, byte);
    if (n <= 0) return n;
    wchar_t wide = 0;
    size_t used = mbrtowc(&wide, &byte, 1, &state);
    if (used == static_cast<size_t>(-2)) continue;  // more bytes to come
    if (used == static_cast<size_t>(-1)) {
      memset(&state, 0, sizeof(state));
      wide = static_cast<unsigned char>(byte);
    }
    *out = wide;
    return 1;
  }
}

}  // namespace

const char* myPrompt(editline*) {
  static char prompt[1024];
  memset(prompt, 0, sizeof(prompt));
  TslyStringT<char> text = BuildPrompt();
  // Room for the ">" and the terminating zero.
  snprintf(prompt, sizeof(prompt) - 1, "%s", text.GetString());
  strncat(prompt, ">", sizeof(prompt) - strlen(prompt) - 1);
  return prompt;
}

int MainCmdsProcessor::RunInteractive() {
  EditLine* editor = el_init("PelorCli", stdin, stdout, stderr);
  if (editor == nullptr) {
    LogPrintf(12, "Unknown input problem!\r\nQuit...\r\n");
    return kCliStatusImproperUsage;
  }
  el_set(editor, EL_PROMPT, &myPrompt);
  el_set(editor, EL_EDITOR, "emacs");
  el_set(editor, EL_GETCFN, &ReadEditorChar);
  History* hist = history_init();
  HistEvent event;
  history(hist, &event, H_SETSIZE, kHistorySize);
  el_set(editor, EL_HIST, history, hist);

  int status = 0;
  for (;;) {
    g_uFlags.fetch_and(~static_cast<uint32_t>(kCliFlagBreak));
    int count = 0;
    const char* read = el_gets(editor, &count);
    if (read == nullptr) {
      // End of input or an interrupted read: a break within the wait
      // means the user asked for a fresh prompt.
      for (int i = 0; i < kInputFailureWaitSeconds; ++i) {
        if ((g_uFlags.load() & kCliFlagBreak) != 0) break;
        vtdm::SleepMs(1000);
      }
      if ((g_uFlags.load() & kCliFlagBreak) != 0) continue;
      LogPrintf(12, "Unknown input problem!\r\nQuit...\r\n");
      status = kCliStatusImproperUsage;
      break;
    }
    if (read[0] == '\0') continue;
    TslyStringT<char> line(read);
    int length = line.GetLength();
    if (length > 0 && line.GetString()[length - 1] == '\n') line = line.Left(length - 1);
    CmdArgs words;
    const bool parsed = TokenizeCommand(line.GetString(), words);
    // One rule with the log's masking: a line with a secret option, its
    // secret given in any form or asked for, or with the rest of a secret
    // the line before began, stays out of the history.
    const bool secret = WriteTypedLine(read);
    if (line.IsEmpty()) continue;
    if (count > 0 && !secret) history(hist, &event, H_ENTER, line.GetString());
    if (!parsed) {
      LogPrintf(12, "Error parsing command input string!\n");
      continue;
    }
    if (words.empty()) continue;
    int rc = RunOneCommand(words);
    if (rc == kCliStatusQuit || rc == kCliQuitShell) {
      status = 0;
      break;
    }
  }
  history_end(hist);
  el_end(editor);
  return status;
}
