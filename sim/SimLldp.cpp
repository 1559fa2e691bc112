// The LLDP agent of a simulated Morvik port, reached through the driver's
// debugfs "tests" file: "lldp_get" answers its configuration, admin status,
// the neighbour's Chassis ID and Port ID TLVs and the port's own
// identifiers (format in DriverSeam.h).
//
// State keys, each optional (the default in brackets):
//   lldp.admin_status   1 tx only, 2 rx only, 3 tx and rx, 4 disabled [3]
//   lldp.cfg            overwrite_settings,msg_tx_hold,msg_fast_tx,
//                       tx_credit_max,msg_tx_interval,tx_fast [0,4,1,5,30,4]
//   lldp.remote_chassis the neighbour's Chassis ID TLV, whole, as hex
//                       [MAC-address subtype, 02:00:00:5c:00:01]
//   lldp.remote_port    the neighbour's Port ID TLV, whole, as hex
//                       [interface-name subtype, "Ethernet1/<port + 1>"]
//   lldp.local_chassis, lldp.local_port
//                       the port's own identifiers, at most 8 bytes, as hex
//                       [the permanent MAC address]
// The neighbour is known only while the link is up ("-" otherwise).
#include "SimRequests.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace vtdm {
namespace sim {
namespace {

std::string HexBytes(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

// A TLV: 7-bit type and 9-bit length, then the subtype and the value.
std::string Tlv(unsigned type, unsigned subtype, const std::string& value) {
  unsigned len = static_cast<unsigned>(value.size()) + 1;
  std::string t;
  t += static_cast<char>((type << 1) | (len >> 8));
  t += static_cast<char>(len & 0xFF);
  t += static_cast<char>(subtype);
  return t + value;
}

std::string MacBytes(const std::string& text) {
  unsigned m[6] = {};
  if (sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) != 6) return "";
  std::string out;
  for (unsigned b : m) out += static_cast<char>(b & 0xFF);
  return out;
}

constexpr unsigned kTlvChassisId = 1;
constexpr unsigned kTlvPortId = 2;
constexpr unsigned kChassisSubtypeMac = 4;
constexpr unsigned kPortSubtypeIfName = 5;

}  // namespace

int SimLldpCommand(SimPort& p, const std::vector<std::string>& w, std::string* answer) {
  if (p.desc().family != SimFamily::kMorvik || w.size() != 1) return EINVAL;
  const std::string mac = HexBytes(MacBytes(p.desc().permMac));
  std::string remoteChassis = "-", remotePort = "-";
  if (p.LinkUp()) {
    remoteChassis = p.Get("lldp.remote_chassis",
                          HexBytes(Tlv(kTlvChassisId, kChassisSubtypeMac, MacBytes("02:00:00:5c:00:01"))));
    remotePort = p.Get("lldp.remote_port",
                       HexBytes(Tlv(kTlvPortId, kPortSubtypeIfName,
                                    "Ethernet1/" + std::to_string(p.desc().portNumber + 1))));
  }
  std::string cfg = p.Get("lldp.cfg", "0,4,1,5,30,4");
  for (char& c : cfg)
    if (c == ',') c = ' ';
  *answer = "admin_status " + p.Get("lldp.admin_status", "3") + "\ncfg " + cfg + "\nremote_chassis_id " +
            remoteChassis + "\nremote_port_id " + remotePort + "\nlocal_chassis_id " +
            p.Get("lldp.local_chassis", mac.empty() ? "-" : mac) + "\nlocal_port_id " +
            p.Get("lldp.local_port", mac.empty() ? "-" : mac) + "\n";
  return 0;
}

}  // namespace sim
}  // namespace vtdm
