#include "BootCfgText.h"

#include "BootCfgImages.h"
#include "FwUpgInterp.h"
#include "NvmCmdContext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr u32_t kBlocks = 4;

// The iSCSI image: the id word, then four blocks.
constexpr u32_t kIsBlock0 = offsetof(nvm_iscsi_cfg, block), kIsBlockSize = sizeof(nvm_iscsi_block);
// Offsets within an iSCSI block.
constexpr u32_t kIsGenFlags = offsetof(nvm_iscsi_block, generic.ctrl_flags),
                kIsTimeout = offsetof(nvm_iscsi_block, generic.timeout),
                kIsVendorId = offsetof(nvm_iscsi_block, generic.dhcp_vendor_id),
                kIsIpv4 = offsetof(nvm_iscsi_block, initiator.ipv4),
                kIsIpv6 = offsetof(nvm_iscsi_block, initiator.ipv6),
                kIsInitName = offsetof(nvm_iscsi_block, initiator.initiator_name),
                kIsInitChapName = offsetof(nvm_iscsi_block, initiator.chap_name),
                kIsInitChapSecret = offsetof(nvm_iscsi_block, initiator.chap_password),
                kIsInitCont0 = offsetof(nvm_iscsi_block, initiator.generic_cont0),
                kIsInitFlags = offsetof(nvm_iscsi_block, initiator.ctrl_flags),
                kIsIpVersion = offsetof(nvm_iscsi_block, initiator.rsvd),
                kIsTarget0 = offsetof(nvm_iscsi_block, target), kIsTargetSize = sizeof(nvm_iscsi_target);
// Offsets within an iSCSI target.
constexpr u32_t kTgFlags = offsetof(nvm_iscsi_target, ctrl_flags), kTgCont0 = offsetof(nvm_iscsi_target, generic_cont0),
                kTgName = offsetof(nvm_iscsi_target, target_name), kTgChapName = offsetof(nvm_iscsi_target, chap_name),
                kTgChapSecret = offsetof(nvm_iscsi_target, chap_password);
constexpr u32_t kTextWords = 64, kSecretWords = 4, kAddrs = 10;
// One IPv4 address is a word, one IPv6 address four.
constexpr u32_t kIpv4Size = sizeof(uint32_t), kIpv6Size = sizeof(nvm_iscsi_initiator_ipv6::addr);

// The FCoE image: the id word, then four blocks.
constexpr u32_t kFcBlock0 = offsetof(nvm_fcoe_cfg, block), kFcBlockSize = sizeof(nvm_fcoe_block);
constexpr u32_t kFcGenFlags = offsetof(nvm_fcoe_block, generic.ctrl_flags),
                kFcRetry = offsetof(nvm_fcoe_block, generic.retry_count),
                kFcFipVlan = offsetof(nvm_fcoe_block, initiator.fip_vlan),
                kFcNodeName = offsetof(nvm_fcoe_block, initiator.node_name),
                kFcPortName = offsetof(nvm_fcoe_block, initiator.port_name),
                kFcTarget0 = offsetof(nvm_fcoe_block, target), kFcTargetSize = sizeof(nvm_fcoe_target),
                kFcTargets = sizeof(nvm_fcoe_block::target) / sizeof(nvm_fcoe_target),
                kFcTargetPortName = offsetof(nvm_fcoe_target, port_name);

constexpr u32_t kBlockNotEmpty = 1u << 4;

// A flag word's names, bit by bit.
struct FlagName {
  u32_t bit;
  const char* text;
};
constexpr FlagName kBlockFlags[] = {{0, "{CTRL_FLAG_IS_NOT_EMPTY} "}, {1, "{CTRL_FLAG_PF_MAPPED}"}};
constexpr FlagName kIscsiGenFlags[] = {
    {0, "{GEN_CHAP_ENABLED} "},          {1, "{GEN_DHCP_TCPIP_CONFIG_ENABLED} "},
    {2, "{GEN_DHCP_ISCSI_CONFIG_ENABLED} "}, {3, "{GEN_IPV6_ENABLED} "},
    {4, "{GEN_IPV4_FALLBACK_ENABLED} "}, {5, "{GEN_ISNS_WORLD_LOGIN} "},
    {6, "{GEN_ISNS_SELECTIVE_LOGIN} "},  {7, "{GEN_ADDR_REDIRECT_ENABLED} "},
    {8, "{GEN_CHAP_MUTUAL_ENABLED}"}};
constexpr FlagName kIpVersions[] = {
    {0, "IP_VERSION_4\n"}, {1, "IP_VERSION_6\n"}, {2, "IP_VERSION_4_AND_6\n"}};
constexpr FlagName kInitiatorFlags[] = {{0, "{INITIATOR_IP_VERSION_PRIORITY_V6} "},
                                        {1, "{INITIATOR_VLAN_ENABLED}\n"}};
constexpr FlagName kTargetFlags[] = {{0, "{CFG_TARGET_ENABLED} "}, {1, "{CFG_BOOT_TIME_LOGIN_STATUS} "}};
constexpr FlagName kFcoeGenFlags[] = {
    {0, "{GEN_WORLD_LOGIN} "}, {1, "{GEN_SELECTIVE_LOGIN} "}, {2, "{GEN_FIP_VLAN_DISCOVERY} "}};
constexpr FlagName kFcoeTargetFlags[] = {{0, "{CFG_TARGET_ENABLED} "}};

// The labels of the ten initiator addresses, in the layout's order.
constexpr const char* kAddrLabels[kAddrs] = {
    "Address: ",        "Subnet mask: ", "Gateway: ",    "Primary DNS: ",           "Secondary DNS: ",
    "Dhcp Address: ",   "Isns Server: ", "Slp Server: ", "Primary Radius Server: ", "Secondary Radius Server: "};

// The word value at a byte offset of an image whose words are stored most
// significant byte first.
u32_t BootCfgTextWordAt(const u8_t* image, u32_t off) {
  return u32_t{image[off]} << 24 | u32_t{image[off + 1]} << 16 | u32_t{image[off + 2]} << 8 | image[off + 3];
}
std::vector<u32_t> WordsAt(const u8_t* image, u32_t off, u32_t count) {
  std::vector<u32_t> w(count);
  for (u32_t i = 0; i < count; ++i) w[i] = BootCfgTextWordAt(image, off + 4 * i);
  return w;
}

// The text of the file and its copy for the debug log, which never carries a
// CHAP secret.
struct CfgText {
  std::string file, log;

  void Add(const std::string& s) {
    file += s;
    log += s;
  }
  void Flags(u32_t value, const FlagName* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (value & (1u << names[i].bit)) Add(names[i].text);
  }
  void Name(const std::string& label, const u8_t* image, u32_t off, u32_t words) {
    std::string s;
    print_name(s, label.c_str(), WordsAt(image, off, words).data(), words);
    Add(s);
  }
  void Secret(const std::string& label, const u8_t* image, u32_t off) {
    std::string s;
    print_name(s, label.c_str(), WordsAt(image, off, kSecretWords).data(), kSecretWords);
    file += s;
    if (!s.empty()) log += label + "********";
  }
};

void BlockHead(CfgText& t, u32_t id) {
  const std::string rule(51, '=');
  t.Add("\n" + rule + "\n" + nvm_cmd_line("PF=%d\n", static_cast<int>(id & 0xF)) + rule + "\n");
  const u32_t flags = (id >> 4) & 0xFF;
  t.Add(nvm_cmd_line("Ctrl Flag=0x%X\n", flags));
  t.Flags(flags, kBlockFlags, std::size(kBlockFlags));
}

void IscsiBlock(CfgText& t, const u8_t* image, u32_t b) {
  const u32_t gen = BootCfgTextWordAt(image, b + kIsGenFlags);
  t.Add(nvm_cmd_line("\n\nGeneric Ctrl Flags=0x%X\n", gen));
  t.Flags(gen, kIscsiGenFlags, std::size(kIscsiGenFlags));
  const u32_t timeout = BootCfgTextWordAt(image, b + kIsTimeout);
  t.Add(nvm_cmd_line("\n\nDhcp Request Timeout=%d port_login_time=%d\n", static_cast<int>(timeout & 0xFFFF),
               static_cast<int>(timeout >> 16)));
  t.Name("Dhcp Vendor ID: ", image, b + kIsVendorId, kTextWords);

  const u32_t cont0 = BootCfgTextWordAt(image, b + kIsInitCont0), ipVersion = BootCfgTextWordAt(image, b + kIsIpVersion),
              initFlags = BootCfgTextWordAt(image, b + kIsInitFlags);
  t.Add(nvm_cmd_line("\n\nInitiator Generic Cont0=0x%X\n", cont0));
  t.Flags(ipVersion, kIpVersions, std::size(kIpVersions));
  t.Add(nvm_cmd_line("Initiator Ctrl Flags=0x%X\n", initFlags));
  t.Flags(initFlags, kInitiatorFlags, std::size(kInitiatorFlags));
  // The initiator's VLAN id is the low half of its first generic word, where
  // the object model keeps it too.
  if (initFlags & 2) t.Add(nvm_cmd_line("Initiator vlan 0x%x\n", cont0 & 0xFFFF));

  const bool v6 = (ipVersion & 6) != 0;
  for (u32_t a = 0; a < kAddrs; ++a) {
    std::string s;
    const std::string label = std::string(v6 ? "\nIPv6 " : "\nIPv4 ") + kAddrLabels[a];
    if (v6)
      print_ipv6_addr(s, label.c_str(), WordsAt(image, b + kIsIpv6 + kIpv6Size * a, 4).data(), 4);
    else
      print_addr(s, label.c_str(), WordsAt(image, b + kIsIpv4 + kIpv4Size * a, 1).data(), 1);
    t.Add(s);
  }

  t.Add("\n");
  t.Name("Initiator Name: ", image, b + kIsInitName, kTextWords);
  t.Name("Initiator Chap Name: ", image, b + kIsInitChapName, kTextWords);
  t.Secret("Initiator Chap Password: ", image, b + kIsInitChapSecret);

  for (u32_t n = 0; n < 4; ++n) {
    const u32_t tg = b + kIsTarget0 + kIsTargetSize * n;
    const u32_t flags = BootCfgTextWordAt(image, tg + kTgFlags);
    if (!(flags & 1)) continue;
    const int num = static_cast<int>(n);
    t.Add(nvm_cmd_line("\nTarget %d Ctrl Flags=0x%X\n", num, flags));
    t.Flags(flags, kTargetFlags, std::size(kTargetFlags));
    const u32_t tcont0 = BootCfgTextWordAt(image, tg + kTgCont0);
    t.Add(nvm_cmd_line("\nTarget %d Generic Cont0=0x%X\n", num, tcont0));
    t.Add(nvm_cmd_line("Target Tcp Port %d\n", static_cast<int>(tcont0 & 0xFFFF)));
    t.Name(nvm_cmd_line("Target %d Name: ", num), image, tg + kTgName, kTextWords);
    t.Name(nvm_cmd_line("Target %d Chap Name: ", num), image, tg + kTgChapName, kTextWords);
    t.Secret(nvm_cmd_line("Target %d Chap Password:", num), image, tg + kTgChapSecret);
  }
  t.Add("\n");
}

void FcoeBlock(CfgText& t, const u8_t* image, u32_t b) {
  const u32_t gen = BootCfgTextWordAt(image, b + kFcGenFlags);
  t.Add(nvm_cmd_line("\n\nGeneric Ctrl Flags=0x%X\n", gen));
  t.Flags(gen, kFcoeGenFlags, std::size(kFcoeGenFlags));
  const u32_t retry = BootCfgTextWordAt(image, b + kFcRetry);
  t.Add(nvm_cmd_line("\n\nFabric Login Retry=%d Target Login Retry=%d\n", static_cast<int>(retry & 0xFF),
               static_cast<int>((retry >> 8) & 0xFF)));
  t.Add(nvm_cmd_line("Fib VLAN=0x%x\n", BootCfgTextWordAt(image, b + kFcFipVlan) & 0xFFF));
  t.Name("Initiator Node Name", image, b + kFcNodeName, 2);
  t.Name("Initiator Port Name", image, b + kFcPortName, 2);
  for (u32_t n = 0; n < kFcTargets; ++n) {
    const u32_t tg = b + kFcTarget0 + kFcTargetSize * n;
    const u32_t flags = BootCfgTextWordAt(image, tg);
    if (!(flags & 1)) continue;
    t.Add(nvm_cmd_line("\nTarget %d Ctrl Flags=0x%X\n", static_cast<int>(n), flags));
    t.Flags(flags, kFcoeTargetFlags, std::size(kFcoeTargetFlags));
    t.Name("Target Port Name", image, tg + kFcTargetPortName, 2);
  }
  t.Add("\n");
}

// The debug log takes at most 5,200 characters a line: a long text goes in
// pieces cut after a line end.
void LogText(const std::string& text) {
  constexpr size_t kPiece = 4096;
  size_t at = 0;
  while (text.size() - at > kPiece) {
    size_t cut = text.rfind('\n', at + kPiece - 1);
    cut = cut == std::string::npos || cut < at ? at + kPiece : cut + 1;
    printfWrapper("%s", text.substr(at, cut - at).c_str());
    at = cut;
  }
  printfWrapper("%s\n", text.c_str() + at);
}

bool BootCfgTextWriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

typedef void (*BlockWriter)(CfgText&, const u8_t*, u32_t);

int WriteCfgTextFile(const char* path, const u8_t* image, u32_t length, u32_t size, const char* kind,
                     u32_t block0, u32_t blockSize, BlockWriter writeBlock) {
  if (path == nullptr || image == nullptr || length < size) return 1;
  // The text holds CHAP secrets: a new file is its owner's alone, and an
  // existing one is written only when it is an empty regular file, then
  // made so too.
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 1;
  }
  if (st.st_size > 0) {
    close(fd);
    print_msg(nvm_cmd_line("Parsing %s image failed ! output file allready exists\n", kind).c_str(), kMsgFailure);
    return 1;
  }
  if ((st.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0) {
    close(fd);
    return 1;
  }

  CfgText t;
  const u32_t id = BootCfgTextWordAt(image, 0);
  t.Add(nvm_cmd_line("\n\n%s version = %d.%d\n", kind, static_cast<int>((id >> 8) & 0xFF), static_cast<int>(id & 0xFF)));
  for (u32_t n = 0; n < kBlocks; ++n) {
    const u32_t b = block0 + blockSize * n;
    const u32_t blockId = BootCfgTextWordAt(image, b);
    if (!(blockId & kBlockNotEmpty)) continue;
    BlockHead(t, blockId);
    writeBlock(t, image, b);
  }
  LogText(t.log);
  const bool written = BootCfgTextWriteAll(fd, t.file + "\n");
  const bool closed = close(fd) == 0;
  return written && closed ? 0 : 1;
}

}  // namespace

void print_name(std::string& text, const char* label, const u32_t* words, u32_t count) {
  bool first = true;
  for (u32_t i = 0; i < count; ++i) {
    for (int k = 0; k < 4; ++k) {
      const char c = static_cast<char>((words[i] >> (8 * k)) & 0xFF);
      if (c == '\0') break;
      if (first && label != nullptr) text += label;
      first = false;
      text += c;
    }
  }
}

void print_addr(std::string& text, const char* label, const u32_t* words, u32_t count) {
  for (u32_t i = 0; i < count && words[i] != 0; ++i) {
    if (i == 0 && label != nullptr) text += label;
    const u32_t w = words[i];
    text += nvm_cmd_line("%d.%d.%d.%d", static_cast<int>(w & 0xFF), static_cast<int>((w >> 8) & 0xFF),
                   static_cast<int>((w >> 16) & 0xFF), static_cast<int>(w >> 24));
  }
}

void print_ipv6_addr(std::string& text, const char* label, const u32_t* words, u32_t count) {
  // An inner zero word is part of the address (::1 and fe80::1 are
  // addresses); only an all-zero address shows nothing.
  bool any = false;
  for (u32_t i = 0; i < count; ++i) any = any || words[i] != 0;
  if (!any) return;
  if (label != nullptr) text += label;
  for (u32_t i = 0; i < count; ++i) {
    text += nvm_cmd_line("%x:%x", words[i] >> 16, words[i] & 0xFFFF);
    if (i + 1 < count) text += ":";
  }
}

void print_mac_addr(const char* label, uint64_t mac) {
  std::string line;
  if (label != nullptr && label[0] != '\0') line = nvm_cmd_line("%s: ", label);
  line += nvm_cmd_line("%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X\n", static_cast<unsigned>((mac >> 40) & 0xFF),
                 static_cast<unsigned>((mac >> 32) & 0xFF), static_cast<unsigned>((mac >> 24) & 0xFF),
                 static_cast<unsigned>((mac >> 16) & 0xFF), static_cast<unsigned>((mac >> 8) & 0xFF),
                 static_cast<unsigned>(mac & 0xFF));
  printfWrapper("%s\n", line.c_str());
}

int write_iscsi_cfg_text_file(const char* path, const u8_t* image, u32_t length) {
  return WriteCfgTextFile(path, image, length, kIscsiCfgImageSize, "ISCSI_CFG", kIsBlock0, kIsBlockSize, IscsiBlock);
}

int write_fcoe_cfg_text_file(const char* path, const u8_t* image, u32_t length) {
  return WriteCfgTextFile(path, image, length, kFcoeCfgImageSize, "FCOE_CFG", kFcBlock0, kFcBlockSize, FcoeBlock);
}
