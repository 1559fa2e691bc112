// The bytes a source address may be sent over UDP: a budget of reply bytes
// a second for each address. A datagram's source is whatever its sender
// wrote, so a reply may go to someone who never asked; with the budget a
// stream of small requests under another's address gets that address no more
// than the budget, however large each reply, while a client that calls now
// and then is answered.
//
// Each address has a bucket that holds at most one second's budget and fills
// at the budget's rate; a reply is sent only when the bucket holds its bytes,
// which it then takes, or when the bucket is full, which then owes what the
// reply takes past it. A reply that does not fit is not sent, and the
// address's requests that come before its bucket holds that many bytes again
// (or is full) are dropped unserved, so that a flood costs the agent no work
// either, while a client that asks again is answered once it may be.
#ifndef VTLX_REPLY_BUDGET_H
#define VTLX_REPLY_BUDGET_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// Addresses remembered at most; one whose bucket is full again (and that has
// no reply refused) is as good as new and forgotten to make room. When no one
// remembered may be forgotten, a new address is not answered until one may.
constexpr size_t kReplyBudgetAddresses = 4096;

// How often the refusals of one address are reported at most.
constexpr uint64_t kReplyBudgetTellMs = 60000;

class ReplyBudgetTable {
 public:
  // Bytes a second an address may be sent (0: no budget, every reply goes).
  void Configure(uint32_t bytesPerSecond) { budget_ = bytesPerSecond; }
  uint32_t Budget() const { return budget_; }

  // Whether a request of the address at now (ms of the suite's clock) is
  // served: false while its bucket has not refilled for a reply refused.
  bool Admits(const std::string& address, uint64_t now);
  // Whether a reply of bytes may go to the address at now; if so, the bytes
  // are spent. first, when given, tells a refusal to be reported: the
  // address's first, and then one every kReplyBudgetTellMs at most.
  bool Spend(const std::string& address, size_t bytes, uint64_t now, bool* first = nullptr);

  size_t Remembered() const { return entries_.size(); }

 private:
  struct Entry {
    double bytes = 0;     // in the bucket
    uint64_t at = 0;      // when it was filled last
    size_t refused = 0;   // the reply refused last, 0 when none is waiting
    uint64_t told = 0;    // when a refusal was reported last
  };
  Entry* Find(const std::string& address, uint64_t now, bool add);
  void Fill(Entry& e, uint64_t now) const;

  uint32_t budget_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

// The agent's one table.
ReplyBudgetTable& UdpReplyBudget();

#endif
