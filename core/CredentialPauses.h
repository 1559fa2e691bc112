// The pause a peer earns with refused credentials.
//
// Every check of a request's credentials that fails (the configuration
// password of any procedure, SETPASSWORD's system account) says so
// (NoteRefusedCredentials); the transport that carried the request takes the
// word after the handler returns and pauses that peer alone, never the loop
// that serves everyone: on a TCP connection the answer is held until the pause
// ends and nothing more is read from the connection meanwhile; over UDP the
// answer leaves at once and the peer's requests of every procedure that checks
// credentials that come within the pause are dropped unanswered, so that
// rotating the procedures earns no more guesses than one connection gets,
// while its other requests (the null procedure and the reads, which check no
// credentials) are served as ever. A UDP source can be forged, so a refusal
// sent in another's name costs that address no more than its changes for the
// pause.
//
// The first refusal from an address earns kRefusedCredentialsPauseMs; every
// further one that follows within kCredentialsPauseMemoryMs of the one before
// doubles it, up to kLongestCredentialsPauseMs, which stays below a client's
// usual time-out. The doubling counts an address's refusals whatever their
// procedure. An address that stays quiet that long is forgotten.
#ifndef VTLX_CREDENTIAL_PAUSES_H
#define VTLX_CREDENTIAL_PAUSES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

constexpr uint32_t kRefusedCredentialsPauseMs = 1000;
constexpr uint32_t kLongestCredentialsPauseMs = 8000;
constexpr uint32_t kCredentialsPauseMemoryMs = 60000;

// Said in the serving thread when a check of the credentials of the request
// it serves fails.
void NoteRefusedCredentials();
// Whether the request served last was refused so; the word is taken.
bool TakeRefusedCredentials();
// The same without taking the word (it stays for the transport).
bool RefusedCredentialsNoted();

class CredentialPauseTable {
 public:
  // A refusal from the address at now (milliseconds of the suite's clock):
  // when the pause it earns ends.
  uint64_t Refused(const std::string& address, uint64_t now);
  // The same for a refused request of the procedure, whose requests from the
  // address are then paused until that end.
  uint64_t Refused(const std::string& address, unsigned long procedure, uint64_t now);
  // Whether the procedure's requests from the address are within a pause at
  // now.
  bool Paused(const std::string& address, unsigned long procedure, uint64_t now) const;
  // Whether the address's requests that check credentials are within a pause
  // at now.
  bool PausedCredentials(const std::string& address, uint64_t now) const;
  // Addresses remembered.
  size_t Remembered() const { return entries_.size(); }

 private:
  struct Entry {
    unsigned refusals = 0;
    uint64_t last = 0;
    uint64_t until = 0;
    // The procedures paused, each with the end of its pause.
    std::vector<std::pair<unsigned long, uint64_t>> procedures;
  };
  Entry* Count(const std::string& address, uint64_t now, uint64_t* until);
  void Forget(uint64_t now);

  std::unordered_map<std::string, Entry> entries_;
};

// The agent's one table.
CredentialPauseTable& CredentialPauses();

#endif
