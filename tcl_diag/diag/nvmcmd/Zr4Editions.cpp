// The edition predicates (see Zr4Editions.h).
#include "Zr4Editions.h"

namespace {

constexpr int kAnyGeneration = -1;

struct Query {
  uint16_t vendor, subsys_vendor, subsys_id;
  const uint16_t* device;  // null: any device
  int32_t generation;      // kAnyGeneration: any
};

bool Matches(const _adapter_prop& r, const Query& q) {
  return r.vendor == q.vendor && r.subsys_vendor == q.subsys_vendor && r.subsys_id == q.subsys_id &&
         (q.device == nullptr || r.device == *q.device) &&
         (q.generation == kAnyGeneration || r.generation == q.generation);
}

// The walk stops at the end row, which never matches.
bool InList(EditionList list, const Query& q) {
  for (const _adapter_prop* r = EditionRows(list); r->valid != 0; ++r)
    if (Matches(*r, q)) return true;
  return false;
}

// The lists the general test searches, in order.
constexpr EditionList kEditionLists[] = {kVeltrinList, kCorrinList, kArdentList, kStavroList,
                                         kMelrinList, kPembrinList, kChannelList, kArdentOpenList};

bool InAnyEdition(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id) {
  const Query q = {vendor, subsys_vendor, subsys_id, &device, kAnyGeneration};
  for (EditionList list : kEditionLists)
    if (InList(list, q)) return true;
  return false;
}

int Three(EditionList list, int32_t generation, uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return InList(list, {vendor, subsys_vendor, subsys_id, nullptr, generation}) ? 1 : 0;
}

}  // namespace

int is_this_adapter(uint16_t subsys_id, uint16_t wanted_subsys_id) { return subsys_id == wanted_subsys_id ? 1 : 0; }

int is_this_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id,
                    uint16_t wanted_subsys_id) {
  return subsys_id == wanted_subsys_id && InAnyEdition(vendor, device, subsys_vendor, subsys_id) ? 1 : 0;
}

int is_this_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id,
                    uint16_t wanted_device, uint16_t wanted_subsys_id) {
  return device == wanted_device && subsys_id == wanted_subsys_id &&
                 InAnyEdition(vendor, device, subsys_vendor, subsys_id)
             ? 1
             : 0;
}

int is_ardent_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kArdentList, kAnyGeneration, vendor, subsys_vendor, subsys_id);
}

int is_zr3_ardent_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kArdentList, 0, vendor, subsys_vendor, subsys_id);
}

int is_ardent_open_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id) {
  return InList(kArdentOpenList, {vendor, subsys_vendor, subsys_id, &device, kAnyGeneration}) ? 1 : 0;
}

int is_corrin_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kCorrinList, kAnyGeneration, vendor, subsys_vendor, subsys_id);
}

int is_veltrin_zr4_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kVeltrinList, 1, vendor, subsys_vendor, subsys_id) |
         Three(kChannelList, 1, vendor, subsys_vendor, subsys_id);
}

int is_channel_zr4_adapter(uint16_t vendor, uint16_t device, uint16_t subsys_vendor, uint16_t subsys_id) {
  if (InList(kChannelList, {vendor, subsys_vendor, subsys_id, &device, 1})) return 1;
  return is_ardent_open_adapter(vendor, device, subsys_vendor, subsys_id);
}

int is_stavro_zr4_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kStavroList, 1, vendor, subsys_vendor, subsys_id);
}

int is_tasmer_zr4_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kTasmerList, 1, vendor, subsys_vendor, subsys_id);
}

int is_pembrin_zr3_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kPembrinList, 0, vendor, subsys_vendor, subsys_id);
}

int is_melrin_zr3_adapter(uint16_t vendor, uint16_t subsys_vendor, uint16_t subsys_id) {
  return Three(kMelrinList, 0, vendor, subsys_vendor, subsys_id);
}

int is_ardent_ervath_adapters(uint16_t subsys_id) { return subsys_id == 0x021E || subsys_id == 0x021F ? 1 : 0; }
