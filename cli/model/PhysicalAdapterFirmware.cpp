// An adapter's firmware version texts: read from the host into the set of the
// adapter's family, and the firmware fields of the adapter information
// record computed from them.
#include "PhysicalAdapterImp.h"

#include "CliDebugLog.h"
#include "CliSync.h"
#include "Utility.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Where a firmware kind's text goes in the set of each adapter type: the
// slot's place and size, and the types (bit 0 AdapterType 4, bit 1 type 5,
// bit 2 type 6) that keep it.
struct FirmwareSlot {
  // Matched against the FirmwareType of a host record. SlotOf takes the first row that fits both
  // kind and type, so a second row for the same kind has an effect only with other type bits.
  uint32_t kind;
  // Byte offset within AdapterFirmwareSet; GAMAPI_getFwInfo adds it to the address of whichever
  // set it fills.
  size_t offset;
  // Whole size of the field, terminator included, so a stored text has at most size - 1
  // characters.
  size_t size;
  uint8_t types;
};

// Offset and size both come from the member itself, so a field may move or change its size in
// AdapterFirmwareSet without a change here. It has to stay a plain char array, since the text is
// copied in as raw bytes.
#define SLOT(kind, field, types) \
  { kind, offsetof(AdapterFirmwareSet, field), sizeof(AdapterFirmwareSet::field), types }
constexpr uint8_t k373 = 1, k8V47 = 2, k8YXX = 4;
// Boot code and MFW share the bootcode field for k373 and k8V47. If the host reports both with a
// text, the later record in its list replaces the earlier one.
const FirmwareSlot kFirmwareSlots[] = {
    SLOT(VtDM_kBootCode, bootcode, k373 | k8V47 | k8YXX),
    SLOT(VtDM_kMFW, bootcode, k373 | k8V47),
    SLOT(VtDM_kBootCode2, bootcode2, k373 | k8V47),
    SLOT(VtDM_kPXE, pxe, k373 | k8V47 | k8YXX),
    SLOT(VtDM_kISCSI, iscsiBoot, k8V47),
    SLOT(VtDM_kUMP, ump, k373 | k8V47),
    SLOT(VtDM_kIPMI, ipmi, k8V47),
    SLOT(VtDM_kNCSI, ncsi, k8V47),
    SLOT(VtDM_kTSTORM, storm[0], k8V47),
    SLOT(VtDM_kCSTORM, storm[1], k8V47),
    SLOT(VtDM_kXSTORM, storm[2], k8V47),
    SLOT(VtDM_kUSTORM, storm[3], k8V47),
    SLOT(VtDM_kFCoE, fcoeBoot, k8V47),
    SLOT(VtDM_kFCode, fcode, k373 | k8V47),
    SLOT(VtDM_kEFI_X86, efiX86, k373 | k8V47),
    SLOT(VtDM_kEFI_IPF, efiIpf, k8V47),
    SLOT(VtDM_kEFI_EBC, efiEbc, k373 | k8V47),
    SLOT(VtDM_kEFI_X64, efiX64, k373 | k8V47),
    SLOT(VtDM_kRQK, rqk, k373 | k8V47),
    SLOT(VtDM_kMBI, mbi, k8V47 | k8YXX),
    SLOT(VtDM_kExtPhyFwVer, extPhyFw, k8V47 | k8YXX),
    SLOT(VtDM_kHWIN, hwInit, k8YXX),
    SLOT(VtDM_kMfgKit, mfgKit, k8YXX),
    SLOT(VtDM_kMfgTime, mfgTime, k8YXX),
    SLOT(VtDM_kPLDM, pldm, k8YXX),
};
#undef SLOT

const FirmwareSlot* SlotOf(uint32_t kind, uint32_t adapterType) {
  // Any type other than the two named counts as k8YXX here, so the caller must rule out foreign
  // types first. GAMAPI_getFwInfo does so by skipping its records when SetOfType gave null.
  const uint8_t bit = adapterType == VtDM_kNIC_TSLYK373 ? k373 : adapterType == VtDM_kNIC_TSLYK8V47 ? k8V47 : k8YXX;
  for (const FirmwareSlot& row : kFirmwareSlots)
    if (row.kind == kind && (row.types & bit) != 0) return &row;
  return nullptr;
}

// The PXE text from the "v" of its first " v" on, or whole.
const char* PxeText(const char* version) {
  // "PXE v7.10" gives "v7.10", while "7.10" has no " v" and comes back unchanged. The result
  // points into the argument and lives no longer than that buffer.
  const char* v = strstr(version, " v");
  return v != nullptr ? v + 1 : version;
}

// Writes a field only with a text that is not empty.
void SetIfAny(TslyStringT<char>& field, const char* text) {
  // With an empty text the field keeps what an earlier fill wrote. The text must not be null, as
  // its first character is read at once.
  if (text[0] != '\0') field = text;
}

}  // namespace

// The result points to a member of this object, so writing through it changes the adapter's own
// state. Null means that the type keeps no firmware texts.
AdapterFirmwareSet* PhysicalAdapterImp::SetOfType(uint32_t adapterType) {
  switch (adapterType) {
    case VtDM_kNIC_TSLYK373: return &mFwInfoK373;
    case VtDM_kNIC_TSLYK8V47: return &mFwInfoK8V47;
    case VtDM_kNIC_TSLYK8YXX: return &mFwInfoK8YXX;
    default: return nullptr;
  }
}

// Asks the host twice, first with a null list for the count and then for the records, and copies
// each text to its slot in the set of the adapter's type. Returns kModelNotFound without an
// adapter entry or when either host call fails.
uint32_t PhysicalAdapterImp::GAMAPI_getFwInfo() {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!HasEntry()) return kModelNotFound;
  const uint32_t type = mAdapterEntry.AdapterType;
  AdapterFirmwareSet* set = SetOfType(type);
  if (set != nullptr) {
    // These flags come from the adapter entry rather than from the firmware records, so they are
    // stored before the host is asked.
    set->rbxVendorFlags = mAdapterEntry.RBXVendorFlags;
    set->iscsiBootFlags = mAdapterEntry.iSCSIBootFlags;
    // A version other than 0 marks the set as in use: FillAdapterInfo chooses its sources by it,
    // and RefreshAdapterInfo reads the host only while it is 0.
    set->version = type == VtDM_kNIC_TSLYK373 ? 9 : type == VtDM_kNIC_TSLYK8V47 ? 8 : 1;
  }
  uint32_t count = 0;
  GAM_STATUS gs = GAM_GetFirmwareInfo(GetHandle(), &count, nullptr);
  if (gs != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAM_GetFirmwareInfo() call in PhysicalAdapterImp::GAMAPI_getFwInfo() failed return code = "
                             "%lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(gs)));
    return kModelNotFound;
  }
  // Having no firmware records is a success, and the texts of the set stay as they are.
  if (count == 0) return 0;
  std::vector<GAM_FIRMWARE_INFO> records(count);
  std::vector<GAM_FIRMWARE_INFO*> pointers(count);
  memset(records.data(), 0, count * sizeof(GAM_FIRMWARE_INFO));
  // The host call takes an array of pointers, one for each record, so the records vector must not
  // be resized before that call has returned.
  for (uint32_t i = 0; i < count; ++i) pointers[i] = &records[i];
  uint32_t got = count;
  gs = GAM_GetFirmwareInfo(GetHandle(), &got, pointers.data());
  if (gs != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAM_GetFirmwareInfo() call in PhysicalAdapterImp::GAMAPI_getFwInfo() failed return code = "
                             "%lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(gs)));
    return kModelNotFound;
  }
  // If the second call reports fewer records, say 5 after a count of 7, the last 2 are dropped and
  // the loop sees just what was reported.
  if (got < count) records.resize(got);
  for (GAM_FIRMWARE_INFO& r : records) {
    // Ends the text inside its array before it is printed with %s or searched by PxeText, both of
    // which run to a null character.
    r.FirmwareVersion[sizeof r.FirmwareVersion - 1] = '\0';
    TslyDebugPelorCli::Print(kCliLogDebug, "pFirmwareInfo[n]->FirmwareType %u, pFirmwareInfo[n]->FirmwareVersion %s",
                             static_cast<unsigned>(r.FirmwareType), r.FirmwareVersion);
    // An empty text must not get as far as the copy, where it would clear what another record put
    // in a shared field such as bootcode.
    if (set == nullptr || r.FirmwareVersion[0] == '\0') continue;
    const FirmwareSlot* slot = SlotOf(static_cast<uint32_t>(r.FirmwareType), type);
    if (slot == nullptr) continue;  // kinds the displays do not show
    const bool pxe = r.FirmwareType == VtDM_kPXE;
    const char* text = pxe && type != VtDM_kNIC_TSLYK373 ? PxeText(r.FirmwareVersion) : r.FirmwareVersion;
    // The field's size limits the text again below: with a limit of 15 and a field of 12 bytes, at
    // most 11 characters and the terminator are stored.
    const size_t chars = pxe && type == VtDM_kNIC_TSLYK8YXX ? 63 : 15;
    char* field = reinterpret_cast<char*>(set) + slot->offset;
    const size_t n = strnlen(text, std::min(chars, slot->size - 1));
    memcpy(field, text, n);
    // memcpy copies no terminator, and the rest of a longer, older text may still follow in the
    // field.
    field[n] = '\0';
  }
  return 0;
}

void PhysicalAdapterImp::UpdateBootcodeText() {
  const uint32_t type = mAdapterEntry.AdapterType;
  // Boot code is assigned directly rather than through SetIfAny, so for these adapters an empty
  // text in a set that is in use clears the field.
  if (!(IsZVIIIAdapter() || IsK8YXXAdapter())) return;
  AdapterFirmwareSet* set = SetOfType(type);
  if (set != nullptr && set->version != 0) mAdapterInfo.bootcodeVersion = set->bootcode;
}

void PhysicalAdapterImp::UpdateMgmtFwText() {
  if (!LinkStatusValid()) return;
  // Keeps bits 6 to 8. For example 0x1C0 or 0x100 matches none of the three kinds below, and the
  // empty text then leaves the field as it was.
  const uint32_t kind = mLinkStatus.SupportedFlags & 0x1C0;
  // K8V47 goes before K373. For K373 the slot table fills ump but neither ncsi nor ipmi, so there
  // only kind 0x80 can give a text.
  const AdapterFirmwareSet* set =
      mFwInfoK8V47.version != 0 ? &mFwInfoK8V47 : mFwInfoK373.version != 0 ? &mFwInfoK373 : nullptr;
  if (set == nullptr) return;
  const char* text = kind == 0xC0 ? set->ncsi : kind == 0x80 ? set->ump : kind == 0x40 ? set->ipmi : "";
  SetIfAny(mAdapterInfo.mgmtFirmwareVersion, text);
}

// Turns the firmware sets into the texts of the information record. It does not read the firmware
// itself, so GAMAPI_getFwInfo must have filled the sets before.
uint32_t PhysicalAdapterImp::FillAdapterInfo() {
  UpdateBootcodeText();
  RefreshVPD();
  UpdateMgmtFwText();
  if (mFwInfoK8V47.version != 0)
    SetIfAny(mAdapterInfo.iscsiBootVersion, mFwInfoK8V47.iscsiBoot);
  else if (mFwInfoK373.version != 0)
    SetIfAny(mAdapterInfo.iscsiBootVersion, mFwInfoK373.iscsiBoot);
  // No version test is needed here: a set that was never filled is zeroed, its text is empty and
  // SetIfAny does nothing.
  SetIfAny(mAdapterInfo.fcoeBootVersion, mFwInfoK8V47.fcoeBoot);
  // The first set in use decides, even if its PXE text is empty; the break keeps the later sets
  // from being tried.
  for (const AdapterFirmwareSet* set : {&mFwInfoK8V47, &mFwInfoK373, &mFwInfoK8YXX})
    if (set->version != 0) {
      SetIfAny(mAdapterInfo.pxeVersion, set->pxe);
      break;
    }
  if (IsZr4Adapter() && mFwInfoK8YXX.version != 0)
    SetIfAny(mAdapterInfo.extPhyFwVersion, mFwInfoK8YXX.extPhyFw);
  else if (IsZr3Adapter() && mFwInfoK8V47.version != 0)
    SetIfAny(mAdapterInfo.extPhyFwVersion, mFwInfoK8V47.extPhyFw);
  // Chosen by the text rather than by the version, so the K373 text also serves when the K8V47 set
  // is in use without one.
  SetIfAny(mAdapterInfo.rqkVersion, mFwInfoK8V47.rqk[0] != '\0' ? mFwInfoK8V47.rqk : mFwInfoK373.rqk);
  // One EFI field at most is written, in the order x64, x86, IPF, EBC. With both an x64 and an x86
  // image, only efiX64Version gets a text.
  const AdapterFirmwareSet& efi = mFwInfoK8V47.version != 0 ? mFwInfoK8V47 : mFwInfoK373;
  if (efi.efiX64[0] != '\0')
    mAdapterInfo.efiX64Version = efi.efiX64;
  else if (efi.efiX86[0] != '\0')
    mAdapterInfo.efiX86Version = efi.efiX86;
  else if (efi.efiIpf[0] != '\0')
    mAdapterInfo.efiIpfVersion = efi.efiIpf;
  else if (efi.efiEbc[0] != '\0')
    mAdapterInfo.efiEbcVersion = efi.efiEbc;
  if (IsZr4Adapter() && mFwInfoK8YXX.version != 0) {
    SetIfAny(mAdapterInfo.mbiVersion, mFwInfoK8YXX.mbi);
    SetIfAny(mAdapterInfo.mfgKitVersion, mFwInfoK8YXX.mfgKit);
    SetIfAny(mAdapterInfo.mfgKitTime, mFwInfoK8YXX.mfgTime);
    SetIfAny(mAdapterInfo.pldmVersion, mFwInfoK8YXX.pldm);
    SetIfAny(mAdapterInfo.hwInitVersion, mFwInfoK8YXX.hwInit);
  } else if (IsZr3Adapter()) {
    SetIfAny(mAdapterInfo.mbiVersion, mFwInfoK8V47.mbi);
  }
  // GetAdapterInfo gives no answer until this is set.
  mAdapterInfo.valid = 1;
  return 0;
}

uint32_t PhysicalAdapterImp::RefreshAdapterInfo() {
  if (!HasEntry()) return kModelNotFound;
  uint32_t status = 0;
  AdapterFirmwareSet* set = SetOfType(mAdapterEntry.AdapterType);
  // A set with a version was filled earlier, so the host is not asked again. A type without a set
  // keeps status 0 and is still filled below.
  if (set != nullptr && set->version == 0) status = GAMAPI_getFwInfo();
  FillAdapterInfo();
  // GetAdapterInfo calls this method as long as the flag is clear, so it is set only after a
  // status of 0.
  if (status == 0) mAdapterInfoLoaded = true;
  return status;
}
