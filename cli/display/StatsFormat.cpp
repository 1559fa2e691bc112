// The baseline-relative counter texts of the statistics displays.
#include "StatsFormat.h"

#include <cinttypes>
#include <cstdio>

#include "DataObject.h"
#include "Ndis.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "Team.h"
#include "VirNic.h"

TslyStringT<char> FormatCounterDelta32(uint32_t baseline, uint32_t current, DataObject* owner) {
  // All ones is tested before any arithmetic; otherwise a counter the device does not keep would
  // print as a huge difference.
  if (current == UINT32_MAX) return TslyStringT<char>("N/A");
  uint32_t value = current;
  // An all-ones baseline means there is none: the raw value prints and the owner is left alone.
  // Without this test nearly every reading would look fallen and clear the baseline.
  if (baseline != UINT32_MAX) {
    if (current < baseline)
      ResetStatsBaseline(owner);
    else
      value = current - baseline;
  }
  char text[32];
  snprintf(text, sizeof text, "%u", value);
  return TslyStringT<char>(text);
}

TslyStringT<char> FormatCounterDelta(uint64_t baseline, uint64_t current, DataObject* owner) {
  if (current == UINT64_MAX) return TslyStringT<char>("N/A");
  uint64_t value = current;
  if (baseline != UINT64_MAX) {
    // With baseline 100, a reading of 130 prints 30, 100 prints 0, and 40 prints 40 and clears the
    // owner's baseline.
    if (current < baseline)
      ResetStatsBaseline(owner);
    else
      value = current - baseline;
  }
  char text[32];
  snprintf(text, sizeof text, "%" PRIu64, value);
  return TslyStringT<char>(text);
}

void ResetStatsBaseline(DataObject* owner) {
  if (owner == nullptr) return;
  // Both the kind and the cast must match, so an object of another class under a listed kind is
  // left alone.
  switch (owner->GetType()) {
    case 3:
      if (auto* port = dynamic_cast<PhysicalPort*>(owner)) port->ClearStatistics();
      break;
    case 6:
    case 20:
      // A NIC device keeps one baseline whatever its host's kind.
      if (auto* ndis = dynamic_cast<Ndis*>(owner)) ndis->ClearStatsBaseline();
      break;
    case kObjIscsi:
      if (auto* iscsi = dynamic_cast<iSCSI*>(owner)) iscsi->ClearResetCounter();
      break;
    case kObjFCoE:
      if (auto* fcoe = dynamic_cast<FCoE*>(owner)) fcoe->ClearResetCounter();
      break;
    case kObjTeam:
      if (auto* team = dynamic_cast<Team*>(owner)) team->ClearResetCounter();
      break;
    case kObjVirNic:
      if (auto* vnic = dynamic_cast<VirNic*>(owner)) vnic->ClearResetCounter();
      break;
    default:
      break;
  }
}
