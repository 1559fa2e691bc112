// Settings of the remote client: the connect and reply time-outs, the tries of the
// adapter-tree load and the pauses, with their usual values as defaults, so
// that tests can shorten them.
#ifndef VTDM_CLI_REMOTE_SETTINGS_H
#define VTDM_CLI_REMOTE_SETTINGS_H

#include <cstdint>

struct RemoteSettings {
  uint32_t connectTimeoutSec = 10;     // the agent's port, the connection and its first answer
  uint32_t replyTimeoutSec = 25;       // every procedure but the long ones
  uint32_t firmwareTimeoutSec = 1200;  // firmware upgrade and advanced parameters
  uint32_t diagnosticsTimeoutSec = 320;
  uint32_t loadTries = 5;              // adapter-tree calls without an answer
  uint32_t loadRetryPauseMs = 2000;    // pause before each new try
  uint32_t refreshPauseMs = 2000;      // pause between a refresh and the reload
};

RemoteSettings& gu_RemoteSettings();

// The pause the client takes between tries, through the clock tests
// replace: from 1000 ms on, whole seconds (the remainder dropped: 2500 ms
// pauses 2 s); below, the milliseconds given.
void gu_SleepMilliseconds(uint32_t ms);
// A pause of whole seconds; 0.
uint32_t OSSSleep(uint32_t seconds);

#endif
