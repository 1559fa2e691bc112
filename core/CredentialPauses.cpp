#include "CredentialPauses.h"

#include <algorithm>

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

bool RefusedCredentialsNoted() { return t_refused; }

void CredentialPauseTable::Forget(uint64_t now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (now - it->second.last >= kCredentialsPauseMemoryMs && now >= it->second.until) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// The refusal counted for the address; its entry, or nullptr for an address
// past the table's limit. *until: when the pause it earns ends.
CredentialPauseTable::Entry* CredentialPauseTable::Count(const std::string& address, uint64_t now, uint64_t* until) {
  if (entries_.size() >= kForgetFrom) Forget(now);
  auto found = entries_.find(address);
  if (found == entries_.end()) {
    if (entries_.size() >= kMostRemembered) {
      *until = now + kRefusedCredentialsPauseMs;
      return nullptr;
    }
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
  *until = e.until;
  return &e;
}

uint64_t CredentialPauseTable::Refused(const std::string& address, uint64_t now) {
  uint64_t until = 0;
  Count(address, now, &until);
  return until;
}

uint64_t CredentialPauseTable::Refused(const std::string& address, unsigned long procedure, uint64_t now) {
  uint64_t until = 0;
  Entry* e = Count(address, now, &until);
  if (e == nullptr) return until;
  auto& paused = e->procedures;
  paused.erase(std::remove_if(paused.begin(), paused.end(),
                              [&](const std::pair<unsigned long, uint64_t>& p) {
                                return p.first == procedure || p.second <= now;
                              }),
               paused.end());
  paused.emplace_back(procedure, until);
  return until;
}

bool CredentialPauseTable::Paused(const std::string& address, unsigned long procedure, uint64_t now) const {
  auto found = entries_.find(address);
  if (found == entries_.end()) return false;
  for (const auto& p : found->second.procedures)
    if (p.first == procedure) return now < p.second;
  return false;
}

bool CredentialPauseTable::PausedCredentials(const std::string& address, uint64_t now) const {
  auto found = entries_.find(address);
  return found != entries_.end() && now < found->second.until;
}

CredentialPauseTable& CredentialPauses() {
  static CredentialPauseTable table;
  return table;
}
