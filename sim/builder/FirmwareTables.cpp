/*
 * Builds the firmware tables as byte vectors and writes them at fixed physical addresses into a
 * file standing for the first megabyte of memory. WriteDevMem drives the work: it calls one
 * builder per table, sizes the file and writes each non-empty result at its address. Most builders
 * here fill a zeroed little-endian buffer by offset and store the checksum last, since it covers
 * every other byte. The SMBIOS structure table is instead appended piece by piece, and must be
 * complete before its entry point, which records its length, structure count and largest
 * structure.
 */
#include "FirmwareTables.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vtdm {
namespace simhost {
namespace {

// Byte buffer addressed by offset. A write past the end grows it with zeros, so bytes that are not
// set read as 0, and values are cut to the width written.
class Bytes {
 public:
  explicit Bytes(size_t n = 0) : b_(n, 0) {}
  void W8(size_t at, uint32_t v) { Grow(at + 1); b_[at] = static_cast<uint8_t>(v); }
  // Wider values go out low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
  void W16(size_t at, uint32_t v) { W8(at, v); W8(at + 1, v >> 8); }
  void W32(size_t at, uint32_t v) { W16(at, v); W16(at + 2, v >> 16); }
  void Put(size_t at, const void* p, size_t n) {
    Grow(at + n);
    memcpy(&b_[at], p, n);
  }
  void Text(size_t at, const std::string& s) { Put(at, s.data(), s.size()); }
  size_t size() const { return b_.size(); }
  void Grow(size_t n) {
    if (b_.size() < n) b_.resize(n, 0);
  }
  std::vector<uint8_t>& raw() { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// Rounds v up to a multiple of a, which must not be 0: Align(473, 16) is 488 / 16 = 30, times 16 =
// 480.
size_t Align(size_t v, size_t a) { return (v + a - 1) / a * a; }

// A 16-byte iBFT address: IPv4 as an IPv4-mapped IPv6 address.
void PutIbftAddress(Bytes& b, size_t at, const std::string& ipv4) {
  in_addr a;
  if (ipv4.empty() || inet_pton(AF_INET, ipv4.c_str(), &a) != 1) return;
  uint8_t v[16] = {0};
  v[10] = v[11] = 0xFF;
  memcpy(&v[12], &a, 4);
  b.Put(at, v, 16);
}

void IbftHeader(Bytes& b, size_t at, uint8_t id, uint16_t length, uint8_t index, uint8_t flags) {
  b.W8(at, id);
  b.W8(at + 1, 1);
  b.W16(at + 2, length);
  b.W8(at + 4, index);
  b.W8(at + 5, flags);
}

// Null when no network function has the name. The callers here use the result directly, so a boot
// line must name a network port of the layout.
const FunctionLayout* FindPort(const HostLayout& h, const std::string& ifname) {
  for (const FunctionLayout& f : h.functions)
    if (f.kind == FunctionKind::kNetwork && f.ifname == ifname) return &f;
  return nullptr;
}

// Appends a string to the SMBIOS string area, answering its number.
uint8_t AddString(std::vector<std::string>& strings, const std::string& s) {
  // Number 0 means "no string" in SMBIOS. An empty string must not enter the area, where its lone
  // null would read as the end of the set. The others count from 1 in the order added.
  if (s.empty()) return 0;
  strings.push_back(s);
  return static_cast<uint8_t>(strings.size());
}

void AppendStructure(std::vector<uint8_t>& table, const std::vector<uint8_t>& formatted,
                     const std::vector<std::string>& strings, uint16_t* maxSize) {
  size_t start = table.size();
  table.insert(table.end(), formatted.begin(), formatted.end());
  for (const std::string& s : strings) {
    table.insert(table.end(), s.begin(), s.end());
    table.push_back(0);
  }
  // A string set ends with two nulls. The last string's own terminator supplies the first of them;
  // without strings both are added here.
  if (strings.empty()) table.push_back(0);
  table.push_back(0);
  // The size counts the strings and their terminators too, as the entry point's largest-structure
  // field requires.
  uint16_t size = static_cast<uint16_t>(table.size() - start);
  if (size > *maxSize) *maxSize = size;
}

}  // namespace

// The sum wraps modulo 256. Builders store 0x100 minus it, so a whole table sums to 0: a sum of
// 0x3A gives 0xC6, and a sum of 0 gives 0x100, cut to 0.
uint8_t ByteSum(const uint8_t* p, size_t n) {
  uint8_t s = 0;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint8_t>(s + p[i]);
  return s;
}

std::string BootTargetName(const HostDesc& d, size_t index) {
  const BootDesc& boot = d.boot[index];
  return boot.target.empty() ? "iqn.2001-04.com.veltrin:storage.target" + std::to_string(index) : boot.target;
}

std::string BootTargetAddress(const HostLayout& h, size_t index) {
  const BootDesc& boot = h.desc->boot[index];
  if (!boot.targetIp.empty()) return boot.targetIp;
  // The layout is searched only when the boot line gives no address itself.
  const FunctionLayout* f = FindPort(h, boot.ifname);
  const PortDesc& p = h.desc->adapters[static_cast<size_t>(f->adapter)].ports[static_cast<size_t>(f->port)];
  return p.gateway.empty() ? p.ipv4 : p.gateway;
}

std::vector<uint8_t> BuildIbft(const HostLayout& h) {
  const HostDesc& d = *h.desc;
  if (d.boot.empty()) return std::vector<uint8_t>();
  Bytes b(48);
  // Each block starts at the next multiple of 8 after the one before: the first NIC block at 152
  // is 102 bytes long, ends at 254, and its target follows at 256. There are places for two boot
  // lines at most.
  const size_t kControl = 48, kInitiator = 72, kNic[2] = {152, 312}, kTarget[2] = {256, 416};
  b.Text(0, "iBFT");
  b.W8(8, 1);                              // revision
  b.Text(10, "VELTRN");
  b.Text(16, "SIMIBFT ");
  // Strings follow the second target block, which ends at 470. The heap starts here even with one
  // boot line, leaving the second pair zero.
  size_t heap = 472;
  // Stores the string with a null, then its length without that null and its offset from the start
  // of the table.
  auto addString = [&](const std::string& s, size_t lenAt, size_t offAt) {
    b.Text(heap, s);
    b.W8(heap + s.size(), 0);
    b.W16(lenAt, static_cast<uint32_t>(s.size()));
    b.W16(offAt, static_cast<uint32_t>(heap));
    heap += s.size() + 1;
  };

  IbftHeader(b, kControl, 1, 18, 0, 0);
  b.W16(kControl + 8, kInitiator);
  IbftHeader(b, kInitiator, 2, 74, 0, 0x03);
  addString("iqn.2001-04.com.veltrin:" + d.hostname, kInitiator + 70, kInitiator + 72);

  for (size_t i = 0; i < d.boot.size(); ++i) {
    const BootDesc& boot = d.boot[i];
    const FunctionLayout* f = FindPort(h, boot.ifname);
    const PortDesc& p = d.adapters[static_cast<size_t>(f->adapter)].ports[static_cast<size_t>(f->port)];
    size_t nic = kNic[i], tgt = kTarget[i];
    // The control block holds NIC and target offsets in pairs, at 10 and 12 for the first boot
    // line and 14 and 16 for the second.
    b.W16(kControl + (i == 0 ? 10 : 14), static_cast<uint32_t>(nic));
    b.W16(kControl + (i == 0 ? 12 : 16), static_cast<uint32_t>(tgt));
    IbftHeader(b, nic, 3, 102, static_cast<uint8_t>(i), 0x03);
    PutIbftAddress(b, nic + 6, p.ipv4);
    b.W8(nic + 22, static_cast<uint32_t>(p.ipv4Prefix));
    b.W8(nic + 23, p.dhcp ? 3 : 1);        // prefix origin: DHCP or manual
    PutIbftAddress(b, nic + 24, p.gateway);
    // The boot NIC is named by the address of the port's iSCSI function.
    Mac mac = f->iscsiMac;
    b.Put(nic + 90, mac.data(), 6);
    // PCI address in one word: bus 3, device 0, function 1 gives 0x0301.
    b.W16(nic + 96, static_cast<uint32_t>(f->bus << 8 | f->dev << 3 | f->fn));
    addString(d.hostname, nic + 98, nic + 100);

    IbftHeader(b, tgt, 4, 54, static_cast<uint8_t>(i), 0x03);
    PutIbftAddress(b, tgt + 6, BootTargetAddress(h, i));
    b.W16(tgt + 22, 3260);
    // The LUN goes high byte first, limited to 14 bits: LUN 300 (0x12C) becomes 01 2C.
    b.W8(tgt + 24, static_cast<uint32_t>((boot.lun >> 8) & 0x3F));
    b.W8(tgt + 25, static_cast<uint32_t>(boot.lun & 0xFF));
    b.W8(tgt + 33, static_cast<uint32_t>(i));  // NIC association
    addString(BootTargetName(d, i), tgt + 34, tgt + 36);
  }
  size_t length = Align(heap, 16);
  b.Grow(length);
  // The length must be in place before the checksum is taken, as the sum covers it and the
  // padding.
  b.W32(4, static_cast<uint32_t>(length));
  b.W8(9, 0);
  b.W8(9, static_cast<uint32_t>(0x100 - ByteSum(b.raw().data(), length)));
  return b.raw();
}

std::vector<uint8_t> BuildPir(const HostLayout& h) {
  struct Entry {
    int bus, dev, slot;
  };
  // Entries carry a bus and device but no domain, so only domain 0 is listed. An adapter is
  // represented by its first function.
  std::vector<Entry> entries;
  for (const BridgeLayout& br : h.bridges)
    if (!br.hostBridge && br.domain == 0 && br.fn == 0) entries.push_back({0, br.dev, 0});
  for (const AdapterLayout& a : h.adapters) {
    const FunctionLayout& f = h.functions[static_cast<size_t>(a.functions.front())];
    if (f.domain == 0) entries.push_back({f.bus, f.dev, a.slot});
  }
  size_t size = 32 + 16 * entries.size();
  Bytes b(size);
  b.Text(0, "$PIR");
  b.W16(4, 0x0100);
  b.W16(6, static_cast<uint32_t>(size));
  b.W8(8, 0);                              // router bus
  b.W8(9, 0x1F << 3);                      // router device and function
  b.W16(12, kChipsetVendor);
  b.W16(14, kChipsetHostBridge);
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t at = 32 + 16 * i;
    b.W8(at, static_cast<uint32_t>(entries[i].bus));
    b.W8(at + 1, static_cast<uint32_t>(entries[i].dev << 3));
    for (int pin = 0; pin < 4; ++pin) {
      // The link rotates with the device number, spreading the same pin of neighbouring devices:
      // device 1 gets 0x61, 0x62, 0x63, 0x60. Each pin takes three bytes, so four fill bytes 2 to
      // 13 of the entry.
      b.W8(at + 2 + 3 * pin, static_cast<uint32_t>(0x60 + (pin + entries[i].dev) % 4));  // link value
      b.W16(at + 3 + 3 * pin, 0xDEB8);     // IRQs the link can take
    }
    b.W8(at + 14, static_cast<uint32_t>(entries[i].slot));
  }
  b.W8(31, static_cast<uint32_t>(0x100 - ByteSum(b.raw().data(), size)));
  return b.raw();
}

std::vector<uint8_t> BuildSmbiosTable(const HostLayout& h, uint16_t* count, uint16_t* maxSize) {
  const SystemDesc& sys = h.desc->system;
  std::vector<uint8_t> table;
  *maxSize = 0;

  std::vector<std::string> s0;
  // The vector's size and the length byte at index 1 must agree, because a reader finds the
  // strings right after that many bytes.
  std::vector<uint8_t> bios(0x18, 0);
  bios[0] = 0;
  bios[1] = 0x18;
  bios[2] = 0x00;
  bios[3] = 0x00;                          // handle 0
  bios[4] = AddString(s0, sys.manufacturer);
  bios[5] = AddString(s0, "2.4.1");
  bios[6] = 0x00;
  bios[7] = 0xE8;                          // start segment 0xE800
  bios[8] = AddString(s0, "06/15/2023");
  bios[9] = 0x7F;                          // ROM size: 8 MiB
  bios[10] = 0x80;                         // characteristics: PCI
  bios[11] = 0x98;                         // PnP, BIOS upgradeable, boot from CD
  bios[18] = 0x01;                         // ACPI supported
  bios[19] = 0x0C;                         // targeted content distribution, UEFI
  bios[20] = 2;
  bios[21] = 4;
  bios[22] = bios[23] = 0xFF;
  AppendStructure(table, bios, s0, maxSize);

  std::vector<std::string> s1;
  std::vector<uint8_t> system(0x1B, 0);
  system[0] = 1;
  system[1] = 0x1B;
  system[2] = 0x01;                        // handle 1
  system[4] = AddString(s1, sys.manufacturer);
  system[5] = AddString(s1, sys.product);
  system[6] = AddString(s1, sys.version);
  system[7] = AddString(s1, sys.serial);
  // UUID: the first three fields little-endian, as SMBIOS 2.6 and later store it.
  unsigned u[16];
  sscanf(h.uuid.c_str(), "%2x%2x%2x%2x-%2x%2x-%2x%2x-%2x%2x-%2x%2x%2x%2x%2x%2x", &u[0], &u[1], &u[2], &u[3], &u[4],
         &u[5], &u[6], &u[7], &u[8], &u[9], &u[10], &u[11], &u[12], &u[13], &u[14], &u[15]);
  // Index i names the text byte stored at place i: 00112233-4455-6677 is stored as 33 22 11 00 55
  // 44 77 66, and the remaining eight bytes keep their order.
  static const int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) system[8 + i] = static_cast<uint8_t>(u[kOrder[i]]);
  system[24] = 6;                          // wake-up: power switch
  system[25] = AddString(s1, "SKU-" + sys.product);
  system[26] = AddString(s1, "Server");
  AppendStructure(table, system, s1, maxSize);

  // Type 127 closes the table with handle 2. It is counted as a structure, so the count must
  // change with the number of AppendStructure calls.
  std::vector<uint8_t> end = {127, 4, 0x02, 0x00};
  AppendStructure(table, end, {}, maxSize);
  *count = 3;
  return table;
}

std::vector<uint8_t> BuildSmbiosEntry(uint16_t tableLength, uint32_t tableAddress, uint16_t count,
                                      uint16_t maxSize) {
  Bytes b(0x1F);
  b.Text(0, "_SM_");
  b.W8(5, 0x1F);
  b.W8(6, 2);
  b.W8(7, 8);
  b.W16(8, maxSize);
  b.Text(16, "_DMI_");
  b.W16(22, tableLength);
  b.W32(24, tableAddress);
  b.W16(28, count);
  b.W8(30, 0x28);
  // The inner checksum covers the 15 bytes from "_DMI_" on and lies within the range of the outer
  // one, so it has to be stored first.
  b.W8(21, static_cast<uint32_t>(0x100 - ByteSum(b.raw().data() + 16, 15)));
  b.W8(4, static_cast<uint32_t>(0x100 - ByteSum(b.raw().data(), 0x1F)));
  return b.raw();
}

bool WriteDevMem(const std::string& path, const HostLayout& h, std::string* err) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0640);
  if (fd < 0) {
    *err = path + ": " + strerror(errno);
    return false;
  }
  uint16_t count = 0, maxSize = 0;
  // Built ahead of the placements, whose entry point needs the table's size and the two values
  // returned here.
  std::vector<uint8_t> table = BuildSmbiosTable(h, &count, &maxSize);
  struct Placement {
    uint64_t at;
    std::vector<uint8_t> bytes;
  } placements[] = {
      {kIbftAddress, BuildIbft(h)},
      {kPirAddress, BuildPir(h)},
      {kSmbiosTableAddress, table},
      {kSmbiosEntryAddress,
       BuildSmbiosEntry(static_cast<uint16_t>(table.size()), kSmbiosTableAddress, count, maxSize)},
      {kRsdpAddress, BuildRsdp(kRsdtAddress)},
      {kRsdtAddress, BuildRsdt(kAsfTableAddress)},
      {kAsfTableAddress, BuildAsfTable()},
      {kEbdaPointerAddress, {kEbdaSegment & 0xFF, kEbdaSegment >> 8}},
  };
  // Setting the full size first makes the gaps between tables holes that read as zeros.
  bool ok = ftruncate(fd, static_cast<off_t>(kDevMemSize)) == 0;
  for (const Placement& p : placements) {
    // After a failure the remaining tables are skipped. An empty one, such as the iBFT without
    // boot lines, is passed over without an error.
    if (!ok || p.bytes.empty()) continue;
    ok = pwrite(fd, p.bytes.data(), p.bytes.size(), static_cast<off_t>(p.at)) ==
         static_cast<ssize_t>(p.bytes.size());
  }
  if (!ok) *err = path + ": " + strerror(errno);
  // The descriptor is closed in either case, but a close error is reported only if nothing failed
  // earlier, so the first message is kept.
  if (close(fd) != 0 && ok) {
    *err = path + ": " + strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace simhost
}  // namespace vtdm
