#include "ReplyBudget.h"

#include <algorithm>

void ReplyBudgetTable::Fill(Entry& e, uint64_t now) const {
  if (now > e.at) {
    e.bytes = std::min<double>(budget_, e.bytes + double(now - e.at) * budget_ / 1000.0);
    e.at = now;
  }
}

ReplyBudgetTable::Entry* ReplyBudgetTable::Find(const std::string& address, uint64_t now, bool add) {
  auto found = entries_.find(address);
  if (found != entries_.end()) {
    Fill(found->second, now);
    return &found->second;
  }
  if (!add) return nullptr;
  if (entries_.size() >= kReplyBudgetAddresses) {
    // An address whose bucket is full again is as good as new.
    for (auto e = entries_.begin(); e != entries_.end();) {
      Fill(e->second, now);
      if (e->second.bytes >= budget_ && e->second.refused == 0) {
        e = entries_.erase(e);
      } else {
        ++e;
      }
    }
    if (entries_.size() >= kReplyBudgetAddresses) return nullptr;
  }
  Entry& e = entries_[address];
  e.bytes = budget_;
  e.at = now;
  return &e;
}

bool ReplyBudgetTable::Admits(const std::string& address, uint64_t now) {
  if (budget_ == 0) return true;
  Entry* e = Find(address, now, false);
  if (e == nullptr) return Find(address, now, true) != nullptr;
  // A reply larger than the whole bucket is tried once the bucket is full.
  return e->refused == 0 || e->bytes >= std::min<double>(e->refused, budget_);
}

bool ReplyBudgetTable::Spend(const std::string& address, size_t bytes, uint64_t now, bool* first) {
  if (first != nullptr) *first = false;
  if (budget_ == 0) return true;
  Entry* e = Find(address, now, true);
  if (e == nullptr) return false;
  // A full bucket sends any reply, even one larger than itself, and owes
  // the rest: no reply that a datagram carries waits for ever.
  if (e->bytes < double(bytes) && e->bytes < double(budget_)) {
    if (first != nullptr && (e->told == 0 || now - e->told >= kReplyBudgetTellMs)) {
      *first = true;
      e->told = now == 0 ? 1 : now;
    }
    e->refused = bytes;
    return false;
  }
  e->bytes -= double(bytes);
  e->refused = 0;
  return true;
}

ReplyBudgetTable& UdpReplyBudget() {
  static ReplyBudgetTable table;
  return table;
}
