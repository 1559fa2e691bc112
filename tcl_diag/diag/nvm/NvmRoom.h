// Room for an image in the Morvik NVRAM. The NVRAM has no free-space map:
// what is taken are the bootcode the bootstrap record points to, the images
// of the directory, the extended directory and the images it lists; the
// area before the free-space start (2,024 bytes on a one-path chip, 3,112 on
// the others) is never handed out. A placement compacts the NVRAM, moving
// images towards its start, when no hole is large enough; an active SWIM
// image and the BDN image stay where they are unless a dry run on copies of
// the directories shows that room can only be made by moving them. Every
// move is checked step by step: a failed copy or repointing stops the
// search with its failure.
#ifndef VTDM_NVM_NVM_ROOM_H
#define VTDM_NVM_NVM_ROOM_H

#include "NvmDir.h"

#include <cstdint>

constexpr uint32_t kNvmFreeStartOnePath = 2024;
constexpr uint32_t kNvmFreeStart = 3112;

// The management firmware version being installed, and the running
// bootcode's (refreshed by every SWIM group test).
extern uint32_t new_mfw_major, new_mfw_minor, new_mfw_build, new_mfw_drop;
extern uint32_t running_bc_major, running_bc_minor, running_bc_build, running_bc_drop;
// Reads the running bootcode's version from the shared memory into
// running_bc_*: 0; -1 ("No shared memory address" printed when the address
// is missing) when the shared memory cannot be read.
int ReadRunningBootcodeVersion();

// 1 when an image of `type` and `needed` bytes fits; 2 (MFW1 with a tag
// list) when it fits only with the SWIM images removed too; 0 otherwise.
int enough_room(int one_path, uint32_t type, uint32_t needed, const uint32_t* tags = nullptr,
                uint32_t tag_count = 0);
// The start for an image of `byte_cnt` bytes (its check word added):
// 0; -1 (out start 0xFFFFFFFF when the total room is lacking); -2; or the
// failure of a move.
int common_nvm_find_room(uint32_t type, uint32_t byte_cnt, extended_dir_image_t* dir, uint32_t skip_start,
                         uint32_t skip_len, uint32_t* start);
// The same search on copies, never moving a fixed-offset image: 0 and the
// start it would use, -1 when it runs past the NVRAM's end or a read fails.
int common_nvm_find_room_virtual(uint32_t type, uint32_t needed, uint32_t skip_start, uint32_t skip_len,
                                 uint32_t* start, uint32_t bc_version);
// The active SWIM group (1 A, 2 B, 0 none) and the group carrying the
// version being installed. 0; -1 without a shared-memory address or an
// unreadable extended directory.
int common_nvm_find_active_unused_swim_images(uint32_t* active, uint32_t* target);
// The same, the active group 3 when both groups match the running bootcode.
int common_nvm_find_same_version_active(uint32_t* active, uint32_t* target);

#endif
