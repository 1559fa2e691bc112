// The partition (multi-function) configuration of a Morvik-family adapter
// while a resource command runs on one of its functions: the configuration
// in force as read and an edited copy, which protocols a function carries,
// the rules of the partitioning (one storage protocol per function, a
// limited number of storage functions per port), and the write of the
// edited copy when it differs.
#ifndef VTDM_CLI_MORVIK_PARTITION_STATE_H
#define VTDM_CLI_MORVIK_PARTITION_STATE_H

#include <cstdint>
#include <string>

#include "ModelRecords.h"

class DataObject;
class Function;

class MorvikPartitionState {
 public:
  // A function entry's protocol bits.
  enum : uint8_t { kInUse = 0x1, kNdis = 0x2, kIscsi = 0x4, kFcoe = 0x8 };
  // What ValidateStorageProtocols is asked to add.
  enum Request { kRequestNdis = 0, kRequestIscsi = 1, kRequestFcoe = 2 };

  MorvikPartitionState() { Reset(); }

  void Reset();
  // 0, or 1041 when the function, its port or its adapter is missing or the
  // adapter reports no ports.
  int Load(Function* function);
  bool IsLoaded() const { return m_loaded; }
  bool IsOutOfSync() const { return m_outOfSync; }
  bool IsChanged() const;
  uint8_t GetProtocolFlags() const;
  // 0, or the number of the rule the request breaks with its text in out.
  int ValidateStorageProtocols(Request request, std::string& out) const;
  // Sets (on) or clears the function's protocol bits 1-3 in the working
  // copy; false when not loaded or no such bit was given.
  bool SetPartitionProtocol(uint8_t bits, bool on);
  // The write of a changed working copy: 0, 268 (done, restart needed), 190
  // (a function to carry storage has virtual functions), other failures.
  uint32_t Save();

 private:
  DataObject* m_function;
  bool m_loaded;
  bool m_outOfSync;
  MultiFunctionCfg m_read;
  MultiFunctionCfg m_work;
  int m_portIndex;
  int m_functionIndex;
  uint32_t m_portCount;
};

#endif
