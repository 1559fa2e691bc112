// Settings of the remote client: the connect and reply time-outs, the tries of the
// adapter-tree load, its bound as a whole and the pauses, the most a reply may
// hold, with their usual values as defaults, so that tests can shorten them.
#ifndef VTDM_CLI_REMOTE_SETTINGS_H
#define VTDM_CLI_REMOTE_SETTINGS_H

#include <cstddef>
#include <cstdint>

struct RemoteSettings {
  uint32_t connectTimeoutSec = 10;     // the agent's port, the connection and its first answer
  uint32_t replyTimeoutSec = 25;       // every procedure but the long ones
  uint32_t firmwareTimeoutSec = 1200;  // firmware upgrade and advanced parameters
  uint32_t diagnosticsTimeoutSec = 320;
  uint32_t loadTries = 5;              // adapter-tree calls without an answer
  uint32_t loadRetryPauseMs = 2000;    // pause before each new try
  uint32_t refreshPauseMs = 2000;      // pause between a refresh and the reload
  // A host's connection and the load of its tree, tries included, end by
  // this: a host whose tree is not read by then is not connected.
  uint32_t loadLimitSec = 60;
  // The most one reply may occupy on the wire, and so what its decoded
  // records may take (the wire carries every character of a record's texts
  // in four bytes, so they take about a quarter of it): an adapter of the
  // heaviest family takes some 130 KB a function, so 32 of them with 16
  // functions each and their devices stay well below it.
  size_t replyLimitBytes = size_t(256) << 20;
};

RemoteSettings& gu_RemoteSettings();

// The pause the client takes between tries, through the clock tests
// replace: from 1000 ms on, whole seconds (the remainder dropped: 2500 ms
// pauses 2 s); below, the milliseconds given.
void gu_SleepMilliseconds(uint32_t ms);
// A pause of whole seconds; 0.
uint32_t OSSSleep(uint32_t seconds);

#endif
