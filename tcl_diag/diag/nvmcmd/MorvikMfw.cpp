// The MFW package rules of the Morvik upgrade flow (see MorvikMfw.h).
#include "MorvikMfw.h"

#include "MorvikImageFile.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmDelete.h"
#include "NvmGlue.h"
#include "NvmImageTable.h"
#include "NvmProgram.h"
#include "NvmRoom.h"
#include "OndlDebug.h"
#include "PrintMsg.h"

#include <cstring>

namespace {

constexpr uint32_t kMorvikMfwAppendMagic = 0x669955AA;
constexpr uint32_t kMorvikMfwHeaderBytes = 20;
constexpr uint32_t kErrNotMfw1First = 120;
constexpr uint32_t kErrExtDir = 4;
constexpr uint32_t kErrChipRev = 60;
constexpr uint32_t kErrNoRoom = 27;
constexpr uint32_t kTagNcsiLib = 0x786C636E;
constexpr uint32_t kMorvikMfwTypeMdump = 0xD0800003;
constexpr uint32_t kMorvikMfwTypeMfw1 = 0x20000003;
constexpr uint32_t kTypeSwim1 = 0xE0000001;
constexpr uint32_t kMorvikMfwTypeCfgShared = 0xE0000003;
constexpr uint32_t kSwimShadowBit = 0x100;
// 7.0.24: the first firmware that keeps a shadow SWIM group.
constexpr uint32_t kShadowSwimVersion = 0x070018;
// The rows of group A; group B's rows follow them twelve rows on.
constexpr uint32_t kGroupASwimTypes[] = {0xE0000001, 0xF0000001, 0x10000003, 0x40000003, 0x50000003, 0x60000003,
                                         0x70000003, 0x80000003, 0x20800001, 0x30800001, 0x40800001, 0x50800001};
constexpr uint32_t kGroupBOffset = 12;

// Images the firmware package replaces: not counted as staying.
const char* const kReplacedImages[] = {"BC1",   "BC2",   "NCSI_CMN", "NCSI_ELIB", "SWIM1",  "SWIM2",  "SWIM3",
                                       "SWIM4", "SWIM5", "SWIM6",    "SWIM7",     "SWIM8",  "SWIM9",  "SWIM10",
                                       "SWIM11", "SWIM12", "MFW1",   "MFW2",      "MFW2_A", "MDUMP"};

uint32_t TagOf(const char* name) {
  for (const img_table_t& row : img_table)
    if (strcmp(row.image_name, name) == 0) return row.file_tag;
  return 0;
}

bool Replaced(uint32_t tag) {
  if (tag == kTagNcsiLib) return true;
  for (const char* name : kReplacedImages)
    if (TagOf(name) == tag) return true;
  return false;
}

bool GroupA(uint32_t type) {
  for (uint32_t t : kGroupASwimTypes)
    if (t == type) return true;
  return false;
}

uint32_t NewMfwVersion() {
  return (new_mfw_major & 0xFF) << 16 | (new_mfw_minor & 0xFF) << 8 | (new_mfw_build & 0xFF);
}

int MorvikMfwStop(Tcl_Interp* interp, uint32_t code, const char* text) {
  ReportNvmCmdError(code);
  Tcl_AppendResult(interp, text, static_cast<char*>(nullptr));
  return 1;
}

// The shadow group bit of the shared configuration; -1 when the extended
// directory cannot be parsed.
int FindSwimShadow(uint32_t* shadow) {
  uint32_t start = 0, length = 0, load = 0, type = 0, code = 0;
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &start, &length, &load, &type, &code) != 0 ||
      type != kNvmTypeExtDir)
    return 0;
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  if (common_nvm_nvm_parse_extended_dir_image(start, length, &dir) != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to parse extended dir image");
    return -1;
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "Getting dir infor is success... finding image in extended dir");
  uint32_t at = 0;
  if (common_nvm_nvm_find_extended_dir_entry(kMorvikMfwTypeCfgShared, &dir, nullptr, &at, nullptr, nullptr, nullptr) != 0)
    return 0;
  uint32_t word = 0;
  if (common_nvm_read_nvram(at + 16, &word, 4, true) == 0) *shadow = word & kSwimShadowBit;
  return 0;
}

// MFW1's preparations; 1 when the upgrade stops.
int PrepareMfw1(Tcl_Interp* interp, const uint8_t* data, const image_header_t& h, const img_table_t* row,
                MorvikMfwState* s) {
  common_nvm_validate_extended_dir_byte_cnt();
  const char* rev = Tcl_GetVar2(interp, "::toe", "CHIP_REV", TCL_GLOBAL_ONLY);
  if (rev != nullptr && strcmp(rev, "A0") == 0 && COMMON_NVM_IS_Zr2() != 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "MFW image does not support K8V49 chip rev A0");
    return MorvikMfwStop(interp, kErrChipRev, "ERROR: MFW image does not support K8V49 chip rev A0\nUpgrade aborted for image MFW");
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "Initialize Image Version Globals");
  Initialize_Image_Version_Globals(data, h.byte_cnt, static_cast<uint32_t>(row - img_table));
  common_nvm_find_active_unused_swim_images(&s->active, &s->incoming);
  LOG_LINENO.Print(ONDL_DBG_INFO, "active group (%u), group running incoming version (%u)", s->active, s->incoming);
  LOG_LINENO.Print(ONDL_DBG_INFO, "now deleting unused swim group (%d)", static_cast<int>(s->active));
  common_nvm_delete_unused_swim_images(&s->active);
  LOG_LINENO.Print(ONDL_DBG_INFO, "finding if enough room is available on NVM for upgrade");
  s->room = enough_room(COMMON_NVM_IS_Zr1x(), kMorvikMfwTypeMfw1, s->file_length, s->tags.data(),
                        static_cast<uint32_t>(s->tags.size()));
  LOG_LINENO.Print(ONDL_DBG_INFO, "enough_room() returned (%d)", s->room);
  s->delete_swims = s->room == 2 || s->swim_shadow == 0 ? 1 : 0;
  LOG_LINENO.Print(ONDL_DBG_INFO, "delete_swims (%d), swim_shadow_supported (%d)", s->delete_swims, s->swim_shadow);
  if (s->room == 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "There is not enough room in NVM for MFW and SWIM images,\n Upgrade aborted for image MFW");
    return MorvikMfwStop(interp, kErrNoRoom,
                "ERROR: There is not enough room in NVM for MFW and SWIM images\nUpgrade aborted for image MFW");
  }
  common_nvm_delete_bc_and_ncsi_images();
  LOG_LINENO.Print(ONDL_DBG_INFO, "NCSI and BC image deleted");
  return 0;
}

}  // namespace

int morvik_mfw_prescan(Tcl_Interp* interp, const uint8_t* data, uint32_t length, MorvikMfwState* state) {
  LOG_LINENO.Print(ONDL_DBG_INFO,
                   "find all non MFW and SWIM images in the MFW binary file, to perform correct calculation of empty nvm space");
  state->file_length = length;
  state->tags.clear();
  for (uint32_t offset = 0; length >= kMorvikMfwHeaderBytes && offset <= length - kMorvikMfwHeaderBytes;) {
    image_header_t h;
    memcpy(&h, data + offset, kMorvikMfwHeaderBytes);
    if (h.magic != kMorvikMfwAppendMagic) break;
    if (offset == 0 && h.type != TagOf("MFW1")) {
      LOG_LINENO.Print(ONDL_DBG_ERROR, "MFW package must start with MFW1 image");
      return MorvikMfwStop(interp, kErrNotMfw1First, "MFW package must start with MFW1 image");
    }
    // The list grows with the package: no image outside it is left uncounted.
    if (!Replaced(h.type)) state->tags.push_back(h.type);
    LOG_LINENO.Print(ONDL_DBG_INFO, "file_image->type (%d), total (%d)", static_cast<int>(h.type),
                     static_cast<int>(state->tags.size()));
    if (h.byte_cnt > length - offset - kMorvikMfwHeaderBytes) break;
    offset += kMorvikMfwHeaderBytes + h.byte_cnt;
  }
  if (length < kMorvikMfwHeaderBytes) {
    // A bare file: the flow gives the usage, as -mfw names no image row.
    return 0;
  }
  uint32_t index = kNvmDirEntries;
  if (common_nvm_nvm_find_dir_entry(kMorvikMfwTypeMdump, &index) == 0 && index < kNvmDirEntries) {
    LOG_LINENO.Print(ONDL_DBG_INFO, "Deleting MDUMP from Primary directory as it has to be in the extended dir..");
    print_msg("Deleting MDUMP from Primary directory as it has to be in the extended dir..\n", kMsgInfo);
    common_nvm_update_dir_entry(index, 0, 0, 0, 0, 0);
  }
  return 0;
}

int morvik_mfw_program_extended(Tcl_Interp* interp, const uint8_t* data, const image_header_t& h,
                                const img_table_t* row, bool validate, bool skip, MorvikMfwState* s, int* status) {
  if (FindSwimShadow(&s->swim_shadow) != 0) return MorvikMfwStop(interp, kErrExtDir, "Failed to parse extended dir image");
  if (row->dir_type == kMorvikMfwTypeMfw1 && PrepareMfw1(interp, data, h, row, s) != 0) return 1;
  if (row->dir_type == kTypeSwim1 && (s->swim_shadow == 0 || NewMfwVersion() < kShadowSwimVersion)) {
    LOG_LINENO.Print(ONDL_DBG_WARN, "Deleting SWIM B group images");
    common_nvm_delete_swim_group_b_images();
  }
  LOG_LINENO.Print(ONDL_DBG_INFO,
                   "Image type (%u), group_running_incoming_vers (%u), active_group(%u), res(%u), swim_shadow_supported (%u)",
                   row->dir_type, s->incoming, s->active, static_cast<unsigned>(s->room), s->swim_shadow);
  LOG_LINENO.Print(ONDL_DBG_INFO, "new_mfw_major (%Xh), new_mfw_minor (%Xh), new_mfw_build (%Xh)", new_mfw_major,
                   new_mfw_minor, new_mfw_build);
  const img_table_t* target = row;
  if ((s->incoming == 2 || s->active == 1) && s->room == 1 && s->swim_shadow != 0 && s->incoming != 1 &&
      GroupA(row->dir_type) && NewMfwVersion() >= kShadowSwimVersion)
    target = row + kGroupBOffset;
  *status = skip ? 0
                 : common_nvm_prog_image_in_extended_dir(data, h.byte_cnt, target, validate, 0,
                                                         static_cast<uint8_t>(s->delete_swims), 0);
  return 0;
}
