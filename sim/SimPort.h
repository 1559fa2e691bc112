// One simulated adapter opened for a request: its description, its state
// (read under the adapter's lock and written back when changed), its images
// and its registers with the side effects the library relies on.
#ifndef VTDM_SIM_PORT_H
#define VTDM_SIM_PORT_H

#include "SimAdapter.h"
#include "SimFamilyData.h"
#include "SimLinkModes.h"
#include "SimStore.h"

#include <memory>
#include <string>
#include <vector>

namespace vtdm {
namespace sim {

// Description <-> desc file.
KeyValues DescToKeyValues(const SimAdapterDesc& d);
SimAdapterDesc DescFromKeyValues(const KeyValues& kv);
// The same from a desc file's text, with its interface index (0 when none).
SimAdapterDesc DescFromText(const std::string& text, uint64_t* ifindex);
// The state a freshly created adapter starts with.
KeyValues InitialState(const SimAdapterDesc& d);
// Bytes of a default transceiver EEPROM (512 bytes; empty for no module).
std::string DefaultModuleImage(const SimAdapterDesc& d);

// True for a name that can be an adapter folder (no '/', not "." or "..",
// shorter than IFNAMSIZ).
bool ValidIfName(const std::string& name);

class PortLock;
struct HeldPort;

// The root, interface name and folder of an opened adapter: made once when
// a batch first opens it and shared by every open of it in the batch (a
// batch's request copied them each time).
struct PortNames {
  std::string root;
  std::string ifname;
  std::string dir;
};

// A batch of requests on this thread (the simulated driver's BeginBatch):
// the adapters it opens stay locked, and their files are not checked again,
// until the outermost batch ends or lets go of them (ReleasePortBatch, after
// which it locks and checks again what it opens next). Batches nest.
void BeginPortBatch();
void EndPortBatch();
void ReleasePortBatch();

class SimPort {
 public:
  // Opens the adapter the interface name designates on the root: the adapter
  // of that name, or, for "p" + name, the adapter "name" when its state has
  // p_alias=1. Null with errno ENODEV when there is none.
  static std::unique_ptr<SimPort> Open(const std::string& root, const std::string& name);
  ~SimPort();

  const std::string& ifname() const { return names_->ifname; }
  const std::string& root() const { return names_->root; }
  const std::string& dir() const { return names_->dir; }
  const SimAdapterDesc& desc() const { return *desc_; }
  const FamilyInfo& family() const { return *family_; }
  unsigned ifindex() const { return ifindex_; }

  // The errno a request is told to fail with, 0 when none ("fail.<request>",
  // and "fail.<request>.plain" when addressed by its own name).
  int Fault(const std::string& request) const;
  // The same for the request prefix + name, whose name is made only when
  // the state holds a fault at all.
  int Fault(const char* prefix, const char* name) const;

  // State keys.
  bool Has(const std::string& key) const { return state_->count(key) != 0; }
  std::string Get(const std::string& key, const std::string& dflt = std::string()) const;
  uint64_t U(const std::string& key, uint64_t dflt = 0) const;
  std::vector<uint64_t> L(const std::string& key) const;
  void Set(const std::string& key, const std::string& value);
  void SetU(const std::string& key, uint64_t value);
  void SetL(const std::string& key, const std::vector<uint64_t>& v, bool hex = false);

  // Link.
  LinkModes Supported() const { return Modes(kSupported); }
  LinkModes Advertising() const { return Modes(kAdvertising); }
  LinkModes LpAdvertising() const { return Modes(kLpAdvertising); }
  uint32_t IfFlags() const;          // with IFF_RUNNING from the carrier
  bool LinkUp() const;               // interface up and carrier
  // The speed and duplex the port runs at; SPEED_UNKNOWN/DUPLEX_UNKNOWN when
  // the link is down.
  void CurrentSpeed(uint32_t* speed, uint8_t* duplex) const;
  // What the link runs at whenever it is up: the best mode both ends
  // advertise, or the forced speed and duplex.
  void LinkSpeed(uint32_t* speed, uint8_t* duplex) const;
  // The FEC in use (ETHTOOL_FEC_* bit): the configured mode; automatic picks
  // Reed-Solomon from 25G up and none below.
  uint32_t ActiveFec() const;

  // Registers of window 0 (BAR 0) or 1 (BAR 1). Words of the firmware's data
  // that follow the port (ChipRegs.h) are answered from its state.
  uint32_t ReadReg(int bar, uint32_t offset) const;
  void WriteReg(int bar, uint32_t offset, uint32_t value);

  // Images.
  bool ReadImage(const char* file, uint64_t offset, void* buf, size_t len) const;
  bool WriteImage(const char* file, uint64_t offset, const void* buf, size_t len);

  // Writes the state back when it changed, with the derived keys, and
  // rewrites the interface's sysfs attribute files that no longer agree with
  // it; false when it could not.
  bool Commit();
  // Makes the next Commit write the state and check the sysfs files even
  // when nothing changed.
  void MarkChanged() {
    dirty_ = true;
    syncSysfs_ = true;
  }

 private:
  SimPort() = default;
  // Open for an adapter this thread's batch holds under its own name (dir:
  // its folder).
  static std::unique_ptr<SimPort> OpenHeld(const std::string& root, const std::string& name,
                                           const std::string& dir, HeldPort* held);
  // Takes the state: the one the batch holding the adapter keeps (held; null
  // when none), or the file's; with whether it holds a fault to inject.
  void TakeState(HeldPort* held);
  // The interface's sysfs attribute files, rewritten where they differ.
  bool SyncSysfs() const;
  // The state keys the sysfs files show, one line each.
  std::string SysfsSource() const;
  // A register word the firmware keeps in step with the port; false for a
  // stored one.
  bool LiveReg(uint32_t offset, uint32_t* value) const;
  // The state, copied first when it is still the cached one.
  KeyValues& MutableState();
  // One of the state's link-mode bitmaps, parsed once until the state
  // changes: a request asks for them several times (the speed the link runs
  // at takes all three).
  enum ModesKey { kSupported, kAdvertising, kLpAdvertising, kModesKeys };
  const LinkModes& Modes(ModesKey key) const;
  mutable unsigned modesParsed_ = 0;  // bit per key
  mutable LinkModes modes_[kModesKeys] = {};
  std::shared_ptr<const PortNames> names_;
  bool alias_ = false;
  unsigned ifindex_ = 0;
  std::shared_ptr<PortLock> lock_;  // shared with the batch that holds the adapter
  // Shared with the file cache until this port changes a key.
  std::shared_ptr<const SimAdapterDesc> desc_;
  const FamilyInfo* family_ = nullptr;
  std::shared_ptr<const KeyValues> state_;
  std::shared_ptr<KeyValues> ownState_;
  bool dirty_ = false;
  bool syncSysfs_ = false;   // MarkChanged: the next Commit checks the sysfs files
  bool sysfsKnown_ = false;  // sysfsSource_ holds SysfsSource() of the state as opened
  std::string sysfsSource_;
  mutable int faults_ = -1;  // the state holds a "fail." key: 1 yes, 0 no, -1 not looked at
  bool nvmCfgChanged_ = false;  // the options changed: their image is written again on Commit
};

}  // namespace sim
}  // namespace vtdm

#endif
