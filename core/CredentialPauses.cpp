#include "CredentialPauses.h"

namespace {

thread_local bool t_refused = false;

// Addresses remembered before the quiet ones are looked for, and at most: a
// peer with many addresses cannot grow the table without bound; past the
// limit a new address gets the first pause without being remembered.
const size_t kForgetFrom = 1024;
const size_t kMostRemembered = 65536;

}  // namespace

void NoteRefusedCredentials() { t_refused = true; }

bool TakeRefusedCredentials() {
  const bool refused = t_refused;
  t_refused = false;
  return refused;
}

void CredentialPauseTable::Forget(uint64_t now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (now - it->second.last >= kCredentialsPauseMemoryMs && now >= it->second.until) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

uint64_t CredentialPauseTable::Refused(const std::string& address, uint64_t now) {
  if (entries_.size() >= kForgetFrom) Forget(now);
  auto found = entries_.find(address);
  if (found == entries_.end()) {
    if (entries_.size() >= kMostRemembered) return now + kRefusedCredentialsPauseMs;
    found = entries_.emplace(address, Entry()).first;
  }
  Entry& e = found->second;
  if (e.refusals > 0 && now - e.last >= kCredentialsPauseMemoryMs) e.refusals = 0;
  uint64_t pause = kRefusedCredentialsPauseMs;
  for (unsigned i = 0; i < e.refusals && pause < kLongestCredentialsPauseMs; ++i) pause *= 2;
  if (pause > kLongestCredentialsPauseMs) pause = kLongestCredentialsPauseMs;
  ++e.refusals;
  e.last = now;
  e.until = now + pause;
  return e.until;
}

bool CredentialPauseTable::Paused(const std::string& address, uint64_t now) const {
  auto found = entries_.find(address);
  return found != entries_.end() && now < found->second.until;
}

CredentialPauseTable& CredentialPauses() {
  static CredentialPauseTable table;
  return table;
}
