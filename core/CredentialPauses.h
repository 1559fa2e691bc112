// The pause a peer earns with refused credentials.
//
// A handler that refuses a request's credentials says so
// (NoteRefusedCredentials); the transport that carried the request takes the
// word after the handler returns and pauses that peer alone, never the loop
// that serves everyone: on a TCP connection the answer is held until the pause
// ends and nothing more is read from the connection meanwhile; over UDP the
// answer leaves at once and the peer's requests that come within the pause are
// dropped unanswered.
//
// The first refusal from an address earns kRefusedCredentialsPauseMs; every
// further one that follows within kCredentialsPauseMemoryMs of the one before
// doubles it, up to kLongestCredentialsPauseMs, which stays below a client's
// usual time-out. An address that stays quiet that long is forgotten.
#ifndef VTLX_CREDENTIAL_PAUSES_H
#define VTLX_CREDENTIAL_PAUSES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

constexpr uint32_t kRefusedCredentialsPauseMs = 1000;
constexpr uint32_t kLongestCredentialsPauseMs = 8000;
constexpr uint32_t kCredentialsPauseMemoryMs = 60000;

// Said by a handler, in the serving thread, when it refuses the credentials of
// the request it serves.
void NoteRefusedCredentials();
// Whether the request served last was refused so; the word is taken.
bool TakeRefusedCredentials();

class CredentialPauseTable {
 public:
  // A refusal from the address at now (milliseconds of the suite's clock):
  // when the pause it earns ends.
  uint64_t Refused(const std::string& address, uint64_t now);
  // Whether the address is within a pause at now.
  bool Paused(const std::string& address, uint64_t now) const;
  // Addresses remembered.
  size_t Remembered() const { return entries_.size(); }

 private:
  struct Entry {
    unsigned refusals = 0;
    uint64_t last = 0;
    uint64_t until = 0;
  };
  void Forget(uint64_t now);

  std::unordered_map<std::string, Entry> entries_;
};

// The agent's one table.
CredentialPauseTable& CredentialPauses();

#endif
