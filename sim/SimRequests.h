// Request handlers of the simulated adapters, one per path into a driver.
// Each answers 0 on success or a positive errno.
#ifndef VTDM_SIM_REQUESTS_H
#define VTDM_SIM_REQUESTS_H

#include "SimPort.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vtdm {
namespace sim {

// SIOCETHTOOL: buf holds the command (len bytes, or SIZE_MAX when unknown).
int SimEthtool(SimPort& port, void* buf, size_t len);

// The interface, MII and private ioctls of one interface (arg: struct ifreq).
int SimIfIoctl(SimPort& port, unsigned long request, void* ifreq);

// Debugfs command files: the answer to a command written to the node kind
// ("kzx2x.tests", "ozd.tests", "ozd.phy").
int SimDebugfsCommand(SimPort& port, const std::string& node, const std::string& command,
                      std::string* answer);

// The "nvm_cfg_*" commands of the Zr4 core driver's "tests" file (w: the
// command's words, w[0] the command).
int SimNvmCfgCommand(SimPort& port, const std::vector<std::string>& w, std::string* answer);
// The Zr4 configuration image's bytes as the options make them: a read of
// [offset, offset + len) of the secure NVRAM gets the option fields whose
// words it holds whole (View); a write of such words changes the options
// (Take). Other families and other bytes are left alone.
void SimNvmCfgView(const SimPort& port, uint32_t offset, uint8_t* data, uint32_t len);
void SimNvmCfgTake(SimPort& port, uint32_t offset, const uint8_t* data, uint32_t len);
// Writes the option fields into the configuration image the adapter keeps
// (bootcfg.bin), so that the driver's debug dump, which copies the image's
// bytes, shows the options as they stand; a port's Commit calls it when its
// options changed.
void SimNvmCfgPublish(SimPort& port);
// The management firmware takes a configuration image (NVM_CFG1) it received
// through the secure upgrade: its bytes become the image, its fields the
// options.
void SimNvmCfgReceive(SimPort& port, const uint8_t* data, uint32_t len);
// ... and a VPD image (type 7): its bytes, with a check word, go where the
// directory lists the VPD image (kSimZr4VpdStart), both directory copies
// list its new length; an image beyond the room there is not taken.
void SimZr4VpdReceive(SimPort& port, const uint8_t* data, uint32_t len);
// The VPD as the driver's sysfs node of the adapter's function 0 ("vpd" of
// its PCI device folder) reads it: the VPD image the directory lists,
// without its first word. Written when the image changes; nothing when the
// folder is not there or the directory lists no VPD image.
void SimZr4VpdPublish(SimPort& port);
// The adapter's META text: one entry per option with a place in the image.
std::string SimZr4MetaText();

// The firmware version text the driver reports (ETHTOOL_GDRVINFO
// fw_version): the description's, with the versions of the images the
// adapter holds in place of its own (SimFwVersion.cpp).
std::string SimFirmwareVersionText(const SimPort& port);
// State key: 1 + the offset in "upgrade.bin" of the management firmware
// bundle received last, 0 before any.
constexpr const char* kSimBundleKey = "upgrade_bundle";

// "lldp_get" of the Morvik driver's "tests" file (SimLldp.cpp).
int SimLldpCommand(SimPort& port, const std::vector<std::string>& w, std::string* answer);

// A write of text into the attribute file of the FC host whose folder (its
// real path) is fcDir, on the simulated root: "vport_create" and
// "vport_delete" make and remove NPIV ports, "dev_loss_tmo" stores its
// number; EACCES for another attribute (SimFcHost.cpp).
int SimFcHostWrite(const std::string& root, const std::string& fcDir, const std::string& attribute,
                   const std::string& text);

// The request name faults are keyed by for an ethtool command.
const char* EthtoolRequestName(uint32_t cmd);

}  // namespace sim
}  // namespace vtdm

#endif
