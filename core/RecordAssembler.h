// The records of one TCP connection, gathered from the bytes as they come.
//
// On a stream an RPC message travels as a record: fragments, each behind a
// four-byte mark that holds its length and, in the top bit, whether it is the
// record's last. A client cuts a long request into as many fragments as it
// likes, so the record is gathered fragment by fragment up to the whole; the
// total is bounded, and a mark that would take the record past the bound
// refuses the connection at once, before its bytes are waited for. Memory
// grows with the bytes that arrived, never with what a mark announces.
#ifndef VTLX_RECORD_ASSEMBLER_H
#define VTLX_RECORD_ASSEMBLER_H

#include <cstddef>
#include <cstdint>
#include <string>

class RecordAssembler {
 public:
  explicit RecordAssembler(size_t maxRecordBytes) : max_(maxRecordBytes) {}

  // Takes bytes of the stream up to the end of the record under way; how many
  // were taken (fewer than size once the record is whole or refused: the
  // rest belongs to the next record).
  size_t Take(const char* data, size_t size);

  // The record is whole: Record() holds it until Next().
  bool Whole() const { return whole_; }
  // A mark took the record past the bound: nothing more is taken.
  bool Refused() const { return refused_; }
  // Some byte of a record not yet whole has come.
  bool Started() const { return !whole_ && (markBytes_ > 0 || fragments_ > 0); }

  const std::string& Record() const { return record_; }
  // Fragments the record came in.
  size_t Fragments() const { return fragments_; }
  // Forgets the whole record and starts the next one.
  void Next();

 private:
  size_t max_;
  std::string record_;
  unsigned char mark_[4] = {};
  size_t markBytes_ = 0;      // bytes of the current mark taken
  size_t fragmentLeft_ = 0;   // bytes of the current fragment still to come
  bool inFragment_ = false;   // a mark was read and its bytes are coming
  bool lastFragment_ = false;
  size_t fragments_ = 0;
  bool whole_ = false;
  bool refused_ = false;
};

#endif
