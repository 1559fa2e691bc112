// Connection and discovery workers with their progress waits, the hidden
// password prompt and the discovery range check.
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "CliConsole.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "HostCommands.h"
#include "ShellThread.h"
#include "Utility.h"

namespace {

void* AsThreadResult(uint32_t status) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(status));
}

}  // namespace

void* ConnectHostThreadProc(void* argument) {
  CmdSettingsObj* profile = static_cast<CmdSettingsObj*>(argument);
  if (profile == nullptr) return AsThreadResult(0);
  const uint32_t type = profile->GetConnType();
  if (type != kConnTypeLocal && type != kConnTypeRemote) return AsThreadResult(0);
  return AsThreadResult(DataContainer::GetInstance()->ConnectHost(profile, true, false, nullptr));
}

void* DiscoverHostThreadProc(void* argument) {
  DiscoverThreadArg* arg = static_cast<DiscoverThreadArg*>(argument);
  return AsThreadResult(
      DataContainer::GetInstance()->Discovery(arg->Profile, arg->EndAddress, &arg->Entries, nullptr));
}

int ConnectHostWithProgress(CmdSettingsObj* profile) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, ConnectHostThreadProc, profile) != 0) {
    // No worker to be had: connect on this thread rather than not at all.
    return static_cast<int>(reinterpret_cast<intptr_t>(ConnectHostThreadProc(profile)));
  }
  void* result = nullptr;
  if (JoinThreadWithDots(thread, true, &result) != 0) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(result));
}

int ReadKeyNoEcho() {
  termios saved;
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  unsigned char key = 0;
  const ssize_t n = read(STDIN_FILENO, &key, 1);
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return n == 1 ? key : -1;
}

void ReadHiddenPassword(char* buffer, size_t size) { ReadHiddenText("enter password: ", buffer, size); }

void ReadHiddenText(const char* prompt, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  size_t held = 0;
  // The terminal stops echoing before the prompt shows and only after the
  // last key: a key typed between two reads is never echoed in the clear.
  termios saved;
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  LogPrintf(0, "%s", prompt);
  fflush(stdout);
  for (;;) {
    const int key = ReadKeyNoEcho();
    if (key < 0 || key == 13 || key == 10) break;
    if (key == 8) {
      if (held > 0) {
        buffer[--held] = '\0';
        LogPrintf(0, "\b \b");
        fflush(stdout);
      }
      continue;
    }
    if (held + 1 >= size) continue;  // the buffer is full: the rest is cut
    buffer[held++] = static_cast<char>(key);
    LogPrintf(0, "*");
    fflush(stdout);
  }
  buffer[held] = '\0';
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  LogPrintf(0, "\r\n");
}

int CheckDiscoveryRange(const char* start, const char* end) {
  const int code = static_cast<int>(gUtil.CheckDiscoveryIPRange(start, end != nullptr ? end : ""));
  const char* text = nullptr;
  switch (code) {
    case Utility::IPRange_Ok:
      return 0;
    case Utility::IPRange_BadFirst:
      text = "Invalid starting address.";
      break;
    case Utility::IPRange_BadLast:
      text = "Invalid ending address.";
      break;
    default:
      text = "Only the last byte can be different for starting and ending IP address.";
      break;
  }
  LogPrintf(12, "%s\r\n", text);
  return code;
}
