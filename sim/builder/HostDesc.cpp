/*
 * Turns the text of a host description into a HostDesc, or into one error message carrying the
 * source name and, where one applies, the line. Parser::Run feeds the text line by line; a line is
 * cut into words, its first word picks a handler, and the handler checks the other words and adds
 * an entry to the description. Port, child and storage lines attach to the latest adapter or port,
 * so their order matters. Rules that span lines wait for CheckHost, which runs once every line was
 * accepted. The first Fail sets the shared ok_ flag and ends the parse.
 */
#include "HostDesc.h"

#include "FirmwareTables.h"
#include "StorageStats.h"

#include "VendorIds.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

namespace vtdm {
namespace simhost {
namespace {

// The port a Zr4 storage function belongs to: its port= or, without one, the
// port at its position (as the layout assigns it).
std::string FcoeStoragePort(const AdapterDesc& a, size_t i) {
  // The test for an empty port list also keeps the modulo below from dividing by zero. With ports
  // eth0 and eth1, the third storage function (i = 2) gets 2 % 2 = 0, which is eth0.
  if (!a.storage[i].port.empty() || a.ports.empty()) return a.storage[i].port;
  return a.ports[i % a.ports.size()].ifname;
}

// One word of a line: "key=value" or a bare word (key only).
struct Word {
  std::string key;
  std::string value;
  // Tells "mtu=" (an option with an empty value) from the bare word "mtu"; both have an empty
  // value string.
  bool hasValue = false;
};

// Splits a line into words; double quotes group blanks into a word.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* err) {
  // The flag "any" says that a word has begun, even when it has no characters yet, so "" in quotes
  // gives an empty word while a run of blanks gives none. The text serial="A B" up gives the two
  // words serial=A B and up.
  std::string cur;
  bool inQuote = false, any = false;
  for (char c : line) {
    if (inQuote) {
      if (c == '"') inQuote = false;
      else cur += c;
      continue;
    }
    // Outside quotes a '#' ends the line even in the middle of a word: up#note gives the word up.
    if (c == '#') break;
    // A quote may open inside a word; the quotes are dropped and the text on both sides joins the
    // same word.
    if (c == '"') {
      inQuote = true;
      any = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (any) words->push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  // Quotes cannot span lines, because the parser hands over one line at a time.
  if (inQuote) {
    *err = "unterminated double quote";
    return false;
  }
  // The last word has no blank after it that would have stored it in the loop.
  if (any) words->push_back(cur);
  return true;
}

// Cuts at the first '=', so later ones stay in the value: a=b=c gives the key a and the value b=c.
// Quotes are gone by now, so a quoted word that holds an '=' is split as well.
Word ToWord(const std::string& w) {
  Word out;
  size_t eq = w.find('=');
  if (eq == std::string::npos) {
    out.key = w;
  } else {
    out.key = w.substr(0, eq);
    out.value = w.substr(eq + 1);
    out.hasValue = true;
  }
  return out;
}

// Accepts the text only when all of it is a number within lo and hi; *out keeps its old value on
// failure. Base 0 lets the prefix choose the base: 0x10 is 16 and 010 is 8.
bool ParseNumber(const std::string& text, long long lo, long long hi, long long* out) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like a failure here.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text.c_str(), &end, 0);
  // A stop before the end of the text refuses input such as "12k".
  if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Six octets must convert and nothing may follow them. The tail catches the rest when short octets
// are followed by more text: sscanf then returns 7 instead of 6.
bool ParseMac(const std::string& text) {
  unsigned b[6];
  char tail;
  return text.size() == 17 &&
         sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                &tail) == 6;
}

// inet_pton returns 1 for a valid address, 0 for bad text and -1 for an unknown family, hence the
// comparison with 1.
bool IsIpv4(const std::string& text) {
  in_addr a;
  return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

bool IsIpv6(const std::string& text) {
  in6_addr a;
  return inet_pton(AF_INET6, text.c_str(), &a) == 1;
}

// "addr/len" into its parts.
bool SplitPrefix(const std::string& text, int maxLen, std::string* addr, int* len) {
  size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  long long v;
  if (!ParseNumber(text.substr(slash + 1), 0, maxLen, &v)) return false;
  *addr = text.substr(0, slash);
  *len = static_cast<int>(v);
  return true;
}

// Linux keeps interface names in 16 bytes including the closing zero, which leaves 15 characters.
// The character set below also shuts out slashes and blanks, which a quoted word could contain.
bool ValidIfname(const std::string& n) {
  if (n.empty() || n.size() > 15 || n == "lo" || n == "." || n == "..") return false;
  for (char c : n)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// Converting the number back to text leaves one spelling per host number: "host7" passes,
// "host007" and "host0x7" do not. CheckHost relies on that when it finds duplicates by comparing
// the names as text.
bool ValidHostName(const std::string& n) {
  long long v;
  return n.size() > 4 && n.compare(0, 4, "host") == 0 && ParseNumber(n.substr(4), 0, 65535, &v) &&
         n.substr(4) == std::to_string(v);
}

// The mask keeps the result at four digits, so the text and its closing zero take 7 of the 8
// bytes, even for a negative value.
std::string Hex4(int v) {
  char b[8];
  snprintf(b, sizeof b, "0x%04x", v & 0xFFFF);
  return b;
}

// Holds the state of one parse: the current line number, the first error and the once-only
// keywords already met. The state is not reset, so a new text needs a new Parser. The description
// belongs to the caller and must outlive the object.
class Parser {
 public:
  Parser(const std::string& source, HostDesc* out) : source_(source), d_(out) {}

  // Returns whether the whole text was accepted; *err is written only on failure.
  bool Run(const std::string& text, std::string* err) {
    size_t pos = 0;
    // The "<=" lets the text after the last line break count as a line, even when it is empty. For
    // "a\nb" (size 3) the lines start at 0 and 2, then pos becomes 4 and the loop ends.
    while (pos <= text.size() && ok_) {
      size_t nl = text.find('\n', pos);
      if (nl == std::string::npos) nl = text.size();
      // Counted before the line is handled, so the handlers see numbers that start at 1.
      ++line_;
      Line(text.substr(pos, nl - pos));
      pos = nl + 1;
    }
    // The checks across lines lean on what the handlers settled, such as resolved device ids, so
    // they run only after a parse without errors.
    if (ok_) CheckHost();
    if (!ok_) *err = error_;
    return ok_;
  }

 private:
  // Handlers return nothing and report through Fail, which is also void. That is why "return
  // Fail(...)" can report and leave in one statement.
  typedef void (Parser::*Handler)(const std::vector<Word>& words);
  struct Keyword {
    const char* name;
    Handler handler;
  };

  void Fail(const std::string& msg, int line = -1) {
    // The first error is kept; a later one may just follow from it.
    if (!ok_) return;
    ok_ = false;
    int l = line < 0 ? line_ : line;
    error_ = l > 0 ? source_ + ":" + std::to_string(l) + ": " + msg : source_ + ": " + msg;
  }

  // Dispatches one line through the table of keywords. A new kind of line needs a row here and a
  // handler that takes all the words, the keyword included at index 0.
  void Line(const std::string& text) {
    static const Keyword kKeywords[] = {
        {"host", &Parser::Host},       {"os", &Parser::Os},       {"kernel", &Parser::Kernel},
        {"system", &Parser::System},   {"adapter", &Parser::Adapter}, {"port", &Parser::Port},
        {"iscsi", &Parser::Iscsi},     {"fcoe", &Parser::Fcoe},   {"iser", &Parser::Iser},
        {"storage", &Parser::Storage}, {"vlan", &Parser::Vlan},   {"boot", &Parser::Boot},
        {"lun", &Parser::Lun},         {"rport", &Parser::Rport},
        {"sendtargets", &Parser::SendTargets}, {"stat", &Parser::Stat},
        {"fcoeboot", &Parser::FcoeBoot},
        {"iscsistat", &Parser::IscsiStat}, {"fcoestat", &Parser::FcoeStat},
        {"vpd", &Parser::Vpd},
    };
    std::vector<std::string> raw;
    std::string err;
    if (!SplitWords(text, &raw, &err)) return Fail(err);
    // Blank lines and lines with just a comment end here without an error.
    if (raw.empty()) return;
    std::vector<Word> words;
    for (const std::string& w : raw) words.push_back(ToWord(w));
    for (const Keyword& k : kKeywords) {
      // A keyword written with a value, such as host=web1, does not count as the keyword and is
      // reported as unknown.
      if (words[0].key == k.name && !words[0].hasValue) return (this->*k.handler)(words);
    }
    // Quotes the raw word, so the message shows it as written, including any "=value" part.
    Fail("unknown item \"" + raw[0] + "\"");
  }

  // The words right after the keyword: exactly count of them, none a key=value.
  bool Positional(const std::vector<Word>& w, size_t count, const char* usage) {
    // Starts at 1 because word 0 is the keyword. Words beyond count are not looked at here; the
    // handler passes them to Options or reads them itself. With count 0 the test passes at once.
    for (size_t i = 1; i <= count; ++i) {
      if (i >= w.size() || w[i].hasValue) {
        Fail(std::string("usage: ") + usage);
        return false;
      }
    }
    return true;
  }

  // Checks that every option word is one of the allowed names; flags are bare words.
  bool Options(const std::vector<Word>& w, size_t first, std::initializer_list<const char*> keys,
               std::initializer_list<const char*> flags = {}) {
    // After this check a handler may rely on each option word being known, given once and of the
    // right form, so it can compare keys without looking at hasValue again.
    std::set<std::string> seen;
    for (size_t i = first; i < w.size(); ++i) {
      bool known = false;
      // The form of the word picks the list, so "dhcp=1" fails as an unknown option and a bare
      // "mtu" as an unknown word.
      for (const char* k : w[i].hasValue ? keys : flags)
        if (w[i].key == k) known = true;
      if (!known) {
        Fail("unknown " + std::string(w[i].hasValue ? "option \"" : "word \"") + w[i].key + "\" for " +
             w[0].key);
        return false;
      }
      if (!seen.insert(w[i].key).second) {
        Fail("\"" + w[i].key + "\" given twice");
        return false;
      }
    }
    return true;
  }

  // Reads the value of a key=value word and reports the allowed range on failure. Numbers given as
  // positional words sit in the key, so their handlers call ParseNumber directly.
  bool Number(const Word& w, long long lo, long long hi, long long* out) {
    if (ParseNumber(w.value, lo, hi, out)) return true;
    Fail("bad value \"" + w.value + "\" for " + w.key + " (expected a number from " + std::to_string(lo) +
         " to " + std::to_string(hi) + ")");
    return false;
  }

  // Guards keywords that may appear once in the whole description; Options looks for repeats
  // within a single line.
  bool Once(const char* what) {
    if (!onceSeen_.insert(what).second) {
      Fail(std::string("\"") + what + "\" given twice");
      return false;
    }
    return true;
  }

  void Host(const std::vector<Word>& w) {
    // Each of these checks has called Fail by the time it returns false, so the handler just
    // leaves. The empty option list refuses any word after the name.
    if (!Once("host") || !Positional(w, 1, "host <hostname>") || !Options(w, 2, {})) return;
    const std::string& n = w[1].key;
    for (char c : n)
      if (!(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'))
        return Fail("bad host name \"" + n + "\"");
    // An empty name can arrive as a pair of quotes, and the loop above accepts it because it has
    // no characters to test.
    if (n.empty() || n.size() > 63) return Fail("bad host name \"" + n + "\"");
    d_->hostname = n;
  }

  void Os(const std::vector<Word>& w) {
    if (!Once("os") || !Positional(w, 2, "os <redhat|oracle|suse|sles|ubuntu> <version>") ||
        !Options(w, 3, {}))
      return;
    static const char* kKinds[] = {"redhat", "oracle", "suse", "sles", "ubuntu"};
    bool known = false;
    for (const char* k : kKinds) known = known || w[1].key == k;
    if (!known) return Fail("unknown os \"" + w[1].key + "\" (redhat, oracle, suse, sles or ubuntu)");
    // The version must start with a digit and go on with digits and dots: "7.6" passes, ".7" and
    // "7.6-1" do not.
    const std::string& v = w[2].key;
    if (v.empty() || !isdigit(static_cast<unsigned char>(v[0])) ||
        v.find_first_not_of("0123456789.") != std::string::npos)
      return Fail("bad os version \"" + v + "\" (digits and dots, e.g. 7.6)");
    d_->osKind = w[1].key;
    d_->osVersion = v;
  }

  void Kernel(const std::vector<Word>& w) {
    if (!Once("kernel") || !Positional(w, 1, "kernel <release>") || !Options(w, 2, {})) return;
    int a, b, c;
    // Only the start must be three dotted numbers. "3.10.0-957.el7.x86_64" gives 3, 10 and 0 and
    // is stored whole; "4.18" gives two numbers and fails.
    if (sscanf(w[1].key.c_str(), "%d.%d.%d", &a, &b, &c) != 3)
      return Fail("bad kernel release \"" + w[1].key + "\" (e.g. 3.10.0-957.el7.x86_64)");
    d_->kernel = w[1].key;
  }

  void System(const std::vector<Word>& w) {
    if (!Once("system") || !Positional(w, 0, "system [manufacturer=] [product=] [version=] [serial=] [uuid=]") ||
        !Options(w, 1, {"manufacturer", "product", "version", "serial", "uuid"}))
      return;
    // Refers to the description itself, so fields that the line does not name keep the values they
    // have there.
    SystemDesc& s = d_->system;
    for (size_t i = 1; i < w.size(); ++i) {
      const Word& o = w[i];
      if (o.value.size() > 64) return Fail(o.key + " is longer than 64 characters");
      if (o.key == "manufacturer") s.manufacturer = o.value;
      else if (o.key == "product") s.product = o.value;
      else if (o.key == "version") s.version = o.value;
      else if (o.key == "serial") s.serial = o.value;
      else if (o.key == "uuid") {
        // The length of 36 is 32 hexadecimal digits and 4 dashes. Checking it as well as the 16
        // converted pairs refuses text after the last pair.
        unsigned x[16];
        if (o.value.size() != 36 ||
            sscanf(o.value.c_str(), "%2x%2x%2x%2x-%2x%2x-%2x%2x-%2x%2x-%2x%2x%2x%2x%2x%2x", &x[0], &x[1],
                   &x[2], &x[3], &x[4], &x[5], &x[6], &x[7], &x[8], &x[9], &x[10], &x[11], &x[12], &x[13],
                   &x[14], &x[15]) != 16)
          return Fail("bad uuid \"" + o.value + "\"");
        s.uuid = o.value;
      }
    }
  }

  // Collects the adapter in a local and appends it at the end. From then on the port and storage
  // lines that follow belong to it, until the next adapter line.
  void Adapter(const std::vector<Word>& w) {
    if (!Positional(w, 1, "adapter <wexa|secondgen|morvik|zr4|other> [options]") ||
        !Options(w, 2, {"vendor", "device", "subvendor", "subdevice", "rev", "domain", "bus", "slot", "driver",
                        "nvram"},
                 {"npar", "mf"}))
      return;
    AdapterDesc a;
    // Kept so that CheckHost can name this line long after it was read.
    a.line = line_;
    if (!ParseHostFamily(w[1].key, &a.family))
      return Fail("unknown family \"" + w[1].key + "\" (wexa, secondgen, morvik, zr4 or other)");
    for (size_t i = 2; i < w.size(); ++i) {
      long long v = 0;
      const Word& o = w[i];
      // Flags carry no value, so they must be taken out before the numeric options below, which
      // would fail on the empty text.
      if (o.key == "npar") {
        if (a.family != HostFamily::kMorvik && a.family != HostFamily::kZr4)
          return Fail("npar is an option of morvik and zr4 adapters");
        a.npar = true;
        continue;
      }
      if (o.key == "mf") {
        if (a.family != HostFamily::kMorvik) return Fail("mf is an option of morvik adapters");
        a.mf = true;
        continue;
      }
      // Handled apart from the ids: driver is text, and nvram takes 32 bits, which an int cannot
      // hold, so it is read straight into its long long field.
      if (o.key == "driver" || o.key == "nvram") {
        if (a.family != HostFamily::kWexa) return Fail(o.key + "= is an option of wexa adapters");
        if (o.key == "driver") {
          if (o.value != "wx3" && o.value != "tqmk377") return Fail("driver must be wx3 or tqmk377");
          a.driver = o.value;
        } else if (!Number(o, 0, 0xFFFFFFFFll, &a.nvramStrap)) {
          return;
        }
        continue;
      }
      // The last case covers the four 16-bit ids: vendor, device, subvendor and subdevice. No
      // limit here exceeds 0xFFFF, so the cast to int below loses nothing.
      bool ok = o.key == "domain" ? Number(o, 0, 0xFFFF, &v)
                : o.key == "bus"  ? Number(o, 1, 0xFF, &v)
                : o.key == "slot" ? Number(o, 0, 0xFF, &v)
                : o.key == "rev"  ? Number(o, 0, 0xFF, &v)
                                  : Number(o, 0, 0xFFFF, &v);
      if (!ok) return;
      int iv = static_cast<int>(v);
      if (o.key == "vendor") a.vendor = iv;
      else if (o.key == "device") a.device = iv;
      else if (o.key == "subvendor") a.subvendor = iv;
      else if (o.key == "subdevice") a.subdevice = iv;
      else if (o.key == "rev") a.revision = iv;
      else if (o.key == "domain") a.domain = iv;
      else if (o.key == "bus") a.bus = iv;
      else if (o.key == "slot") a.slot = iv;
    }
    // Runs after the loop because options come in any order and the default device depends on the
    // vendor.
    if (!ResolveDevice(&a)) return;
    d_->adapters.push_back(a);
  }

  // Fills in and checks the vendor and device ids against the family.
  bool ResolveDevice(AdapterDesc* a) {
    // A negative id means that the line did not give it. The family's default row fills the gaps,
    // then the pair is looked up and must fit the family.
    const DeviceRow* def = DefaultDeviceRow(a->family, FunctionKind::kNetwork);
    if (a->vendor < 0) a->vendor = def->vendor;
    // The default device is meaningful only with the default vendor. When another vendor was named
    // without a device, 0x0001 takes its place.
    if (a->device < 0) a->device = a->vendor == def->vendor ? def->device : 0x0001;
    const DeviceRow* row = FindDeviceRow(static_cast<uint16_t>(a->vendor), static_cast<uint16_t>(a->device));
    // For "other" a missing row is fine, since the device need not be listed; a listed device must
    // not belong to one of the named families.
    if (a->family == HostFamily::kOther) {
      if (row != nullptr && row->family != HostFamily::kOther) {
        Fail("device " + Hex4(a->device) + " of vendor " + Hex4(a->vendor) + " is a " +
             HostFamilyName(row->family) + " device, not \"other\"");
        return false;
      }
      // Refuses a managed vendor even when the device is not in the table.
      if (IsManagedVendor(static_cast<uint16_t>(a->vendor))) {
        Fail("vendor " + Hex4(a->vendor) + " is the maker's; an \"other\" adapter needs another vendor");
        return false;
      }
      return true;
    }
    // The kind is checked too, so the id of a storage function cannot stand for an adapter whose
    // ports are network functions.
    if (row == nullptr || row->family != a->family || row->kind != FunctionKind::kNetwork) {
      // Gathers the accepted ids of the family for the message, as "0x....:0x...." pairs parted by
      // commas.
      std::string known;
      for (const DeviceRow& r : DeviceRows())
        if (r.family == a->family && r.kind == FunctionKind::kNetwork)
          known += (known.empty() ? "" : ", ") + Hex4(r.vendor) + ":" + Hex4(r.device);
      Fail("device " + Hex4(a->vendor) + ":" + Hex4(a->device) + " is not a " + HostFamilyName(a->family) +
           " network function (known: " + known + ")");
      return false;
    }
    return true;
  }

  // Returns the adapter that the current line belongs to, or null after reporting an error. The
  // pointer goes into the vector, so it must not be kept across a line that adds an adapter.
  AdapterDesc* CurrentAdapter(const char* what) {
    if (d_->adapters.empty()) {
      Fail(std::string(what) + " before any adapter");
      return nullptr;
    }
    return &d_->adapters.back();
  }

  // Looks only at the latest adapter. A child line right after an adapter line therefore fails
  // instead of attaching to a port of the adapter before it.
  PortDesc* CurrentPort(const char* what) {
    AdapterDesc* a = CurrentAdapter(what);
    if (a == nullptr) return nullptr;
    if (a->ports.empty()) {
      Fail(std::string(what) + " before any port of the adapter");
      return nullptr;
    }
    return &a->ports.back();
  }

  void Port(const std::vector<Word>& w) {
    AdapterDesc* a = CurrentAdapter("port");
    if (a == nullptr || !Positional(w, 1, "port <ifname> [options]") ||
        !Options(w, 2, {"mac", "ipv4", "gateway", "ipv6", "gateway6", "mtu", "speed", "state", "link", "module", "eeprom"},
                 {"dhcp", "dhcp6"}))
      return;
    // Storage functions without port= go to a port by position, i % ports.size(), so a later port
    // would move them. With one port the second function belongs to port 0; with two it would
    // belong to port 1.
    if (!a->storage.empty()) return Fail("ports of an adapter come before its storage functions");
    // Filled as a local, so a bad option leaves no half-read port in the adapter.
    PortDesc p;
    p.line = line_;
    p.ifname = w[1].key;
    if (!ValidIfname(p.ifname))
      return Fail("bad interface name \"" + p.ifname + "\" (1 to 15 letters, digits, '_', '-', '.'; not lo)");
    for (size_t i = 2; i < w.size(); ++i) {
      const Word& o = w[i];
      long long v = 0;
      if (o.key == "dhcp") p.dhcp = true;
      else if (o.key == "dhcp6") p.dhcp6 = true;
      else if (o.key == "mac") {
        if (!ParseMac(o.value)) return Fail("bad mac \"" + o.value + "\" (aa:bb:cc:dd:ee:ff)");
        p.mac = o.value;
      } else if (o.key == "ipv4") {
        // SplitPrefix may store an address that IsIpv4 then refuses; that does no harm, as the
        // port is dropped on failure.
        if (!SplitPrefix(o.value, 32, &p.ipv4, &p.ipv4Prefix) || !IsIpv4(p.ipv4))
          return Fail("bad ipv4 \"" + o.value + "\" (a.b.c.d/prefix)");
      } else if (o.key == "gateway") {
        if (!IsIpv4(o.value)) return Fail("bad gateway \"" + o.value + "\"");
        p.gateway = o.value;
      } else if (o.key == "ipv6") {
        if (!SplitPrefix(o.value, 128, &p.ipv6, &p.ipv6Prefix) || !IsIpv6(p.ipv6))
          return Fail("bad ipv6 \"" + o.value + "\" (address/prefix)");
      } else if (o.key == "gateway6") {
        if (!IsIpv6(o.value)) return Fail("bad gateway6 \"" + o.value + "\"");
        p.gateway6 = o.value;
      } else if (o.key == "mtu") {
        if (!Number(o, 68, 9600, &v)) return;
        p.mtu = static_cast<uint32_t>(v);
      } else if (o.key == "speed") {
        // A rough range only. CheckHost compares the speed with the list of the device, which
        // belongs to the adapter's table row.
        if (!Number(o, 10, 400000, &v)) return;
        p.speedMbps = static_cast<uint32_t>(v);
      } else if (o.key == "state" || o.key == "link") {
        // Both options take the same two words; the key picks which of the two flags receives the
        // result.
        if (o.value != "up" && o.value != "down") return Fail(o.key + " must be up or down");
        (o.key == "state" ? p.up : p.linkUp) = o.value == "up";
      } else if (o.key == "module") {
        if (o.value == "none") p.module = SimModule::kNone;
        else if (o.value == "sfp") p.module = SimModule::kSfp;
        else if (o.value == "qsfp") p.module = SimModule::kQsfp;
        else return Fail("module must be none, sfp or qsfp");
        // Records that the line spoke about the module, since module=none must differ from no
        // module option at all. CheckHost judges the module only when this is set.
        p.moduleSet = true;
      } else if (o.key == "eeprom") {
        if (!KnownModuleFixture(o.value, &p.module)) return Fail("eeprom must be sfp-plus-calibrated or qsfp28");
        p.moduleFixture = o.value;
        p.moduleSet = true;
      }
    }
    // These checks wait until all options are read, so gateway= may stand before ipv4= on the
    // line.
    if (!p.gateway.empty() && p.ipv4.empty()) return Fail("gateway without an ipv4 address");
    if (!p.gateway6.empty() && p.ipv6.empty()) return Fail("gateway6 without an ipv6 address");
    // The flag only marks the address as leased; the address itself still has to be written on the
    // line.
    if (p.dhcp && p.ipv4.empty()) return Fail("dhcp needs the leased ipv4 address");
    if (p.dhcp6 && p.ipv6.empty()) return Fail("dhcp6 needs the leased ipv6 address");
    // A port that is down has no link, whatever link= said: "state=down link=up" ends with both
    // flags false. Doing it after the loop makes the order of the two options irrelevant.
    if (!p.up) p.linkUp = false;
    a->ports.push_back(p);
  }

  // Serves both the iscsi and the fcoe line; the flag selects the usage text, the allowed options
  // and the slot of the port that is filled.
  void Child(const std::vector<Word>& w, bool iscsi) {
    const char* what = iscsi ? "iscsi" : "fcoe";
    PortDesc* p = CurrentPort(what);
    if (p == nullptr || !Positional(w, 0, iscsi ? "iscsi [host=hostN] [vlan=] [iface-num=] [mtu=]" : "fcoe [host=hostN]"))
      return;
    if (iscsi ? !Options(w, 1, {"host", "vlan", "iface-num", "mtu"}) : !Options(w, 1, {"host"})) return;
    // CurrentPort has already made sure that there is an adapter, so back() is valid here.
    HostFamily f = d_->adapters.back().family;
    if (f != HostFamily::kSecondGen && f != HostFamily::kMorvik)
      return Fail(std::string(what) + " children belong to secondgen or morvik ports (" +
                  HostFamilyName(f) + " given)");
    // A reference into the stored port, not a copy, so the values below go straight into the
    // description.
    ChildDesc& c = iscsi ? p->iscsi : p->fcoe;
    if (c.present) return Fail(std::string("the port already has an ") + what + " child");
    c.present = true;
    for (size_t i = 1; i < w.size(); ++i) {
      long long v;
      // Only stored here; CheckHost tests its form and that no other function uses it, and treats
      // an empty name as not given.
      if (w[i].key == "host") c.host = w[i].value;
      // Pairs each numeric option with its highest value and its field. An fcoe line matches none
      // of these rows, because Options let only host= through.
      const struct {
        const char* key;
        long long hi;
        uint32_t* field;
      } numbers[] = {{"vlan", 4094, &c.ifaceVlan}, {"iface-num", 0xFFFF, &c.ifaceNum}, {"mtu", 9600, &c.ifaceMtu}};
      for (const auto& n : numbers) {
        if (w[i].key != n.key) continue;
        if (!Number(w[i], 0, n.hi, &v)) return;
        *n.field = static_cast<uint32_t>(v);
      }
    }
  }
  void Iscsi(const std::vector<Word>& w) { Child(w, true); }
  void Fcoe(const std::vector<Word>& w) { Child(w, false); }

  void Iser(const std::vector<Word>& w) {
    PortDesc* p = CurrentPort("iser");
    if (p == nullptr || !Positional(w, 0, "iser") || !Options(w, 1, {})) return;
    if (d_->adapters.back().family != HostFamily::kZr4) return Fail("iser belongs to zr4 ports");
    // Options finds a repeated word within one line; this finds a second iser line for the same
    // port.
    if (p->iser) return Fail("iser given twice for the port");
    p->iser = true;
  }

  void Storage(const std::vector<Word>& w) {
    AdapterDesc* a = CurrentAdapter("storage");
    if (a == nullptr || !Positional(w, 1, "storage <iscsi|fcoe> [host=hostN] [port=ifname]") ||
        !Options(w, 2, {"host", "port"}))
      return;
    if (a->family != HostFamily::kZr4) return Fail("storage functions belong to zr4 adapters");
    // FcoeStoragePort picks a port by position and needs at least one.
    if (a->ports.empty()) return Fail("storage before any port of the adapter");
    StorageDesc s;
    s.line = line_;
    if (w[1].key == "iscsi") s.kind = FunctionKind::kIscsi;
    else if (w[1].key == "fcoe") s.kind = FunctionKind::kFcoe;
    else return Fail("storage kind must be iscsi or fcoe");
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i].key == "host") s.host = w[i].value;
      if (w[i].key == "port") {
        // The search covers this adapter alone, and its port list is complete by now because Port
        // refuses ports after a storage line.
        bool found = false;
        for (const PortDesc& p : a->ports) found = found || p.ifname == w[i].value;
        if (!found) return Fail("port \"" + w[i].value + "\" is not a port of this adapter");
        s.port = w[i].value;
      }
    }
    a->storage.push_back(s);
  }

  void Vlan(const std::vector<Word>& w) {
    if (!Positional(w, 2, "vlan <parent-ifname> <id>") || !Options(w, 3, {})) return;
    VlanDesc v;
    v.line = line_;
    // Whether the parent exists is left to CheckHost, so a vlan line may stand before the line of
    // its port.
    v.parent = w[1].key;
    long long id;
    // The ids 0 and 4095 are reserved by the VLAN standard, hence 1 to 4094.
    if (!ParseNumber(w[2].key, 1, 4094, &id)) return Fail("bad vlan id \"" + w[2].key + "\" (1 to 4094)");
    v.id = static_cast<int>(id);
    d_->vlans.push_back(v);
  }

  void Stat(const std::vector<Word>& w) { Counters(w, StatOf::kDriver, "stat <ifname> <name>=<value> ..."); }
  void IscsiStat(const std::vector<Word>& w) {
    Counters(w, StatOf::kIscsi, "iscsistat <ifname> <name>=<value> ...");
  }
  void FcoeStat(const std::vector<Word>& w) { Counters(w, StatOf::kFcoe, "fcoestat <ifname> <name>=<value> ..."); }

  // Stores one entry per name=value word, all with the same line and interface: "stat eth0 rx=5
  // tx=7" gives two. The names are not judged here; CheckHost looks at those of iscsi and fcoe
  // counters once all ports are known.
  void Counters(const std::vector<Word>& w, StatOf of, const char* usage) {
    if (!Positional(w, 1, usage)) return;
    // Three words are the least that hold a counter: the keyword, the interface and one
    // name=value.
    if (w.size() < 3) return Fail(std::string("usage: ") + usage);
    std::set<std::string> seen;
    for (size_t i = 2; i < w.size(); ++i) {
      if (!w[i].hasValue || w[i].key.empty()) return Fail(std::string("usage: ") + usage);
      if (!seen.insert(w[i].key).second) return Fail("\"" + w[i].key + "\" given twice");
      long long v;
      // The limit is the largest signed 64-bit value, because ParseNumber works in long long; the
      // cast to unsigned then keeps the value.
      if (!Number(w[i], 0, 0x7FFFFFFFFFFFFFFFLL, &v)) return;
      StatDesc st;
      st.line = line_;
      st.of = of;
      st.ifname = w[1].key;
      st.name = w[i].key;
      st.value = static_cast<uint64_t>(v);
      d_->stats.push_back(st);
    }
  }

  // vpd <ifname> product=<text> <keyword>=<text> ...: two-character
  // keywords of capitals and digits ("RV" and "RW" are the format's own),
  // texts of 1 to 250 characters, a product name of at most 80, room for
  // them in a VPD-R area of 512 bytes.
  void Vpd(const std::vector<Word>& w) {
    const char* usage = "vpd <ifname> product=<text> <keyword>=<text> ...";
    if (!Positional(w, 1, usage)) return;
    VpdDesc v;
    v.line = line_;
    v.ifname = w[1].key;
    std::set<std::string> seen;
    // Adds up the bytes the texts need. Each counts 3 more than its length, since VPD puts a tag
    // or keyword and a length before every text.
    uint32_t used = 0;
    for (size_t i = 2; i < w.size(); ++i) {
      const Word& o = w[i];
      if (!o.hasValue) return Fail(std::string("usage: ") + usage);
      if (!seen.insert(o.key).second) return Fail("\"" + o.key + "\" given twice");
      if (o.key == "product") {
        if (o.value.empty() || o.value.size() > 80) return Fail("product must be 1 to 80 characters");
        v.product = o.value;
        used += static_cast<uint32_t>(o.value.size()) + 3;
        continue;
      }
      // "V0" and "SN" pass; "1A" and "Sn" do not.
      const bool keyword = o.key.size() == 2 && isupper(static_cast<unsigned char>(o.key[0])) &&
                           (isupper(static_cast<unsigned char>(o.key[1])) || isdigit(static_cast<unsigned char>(o.key[1])));
      if (!keyword || o.key == "RV" || o.key == "RW")
        return Fail("bad VPD keyword \"" + o.key + "\" (two capitals or a capital and a digit, not RV or RW)");
      if (o.value.empty() || o.value.size() > 250) return Fail(o.key + " must be 1 to 250 characters");
      // Tested before adding, so the twentieth keyword fits and the next one is refused. The
      // product is kept apart and does not count.
      if (v.fields.size() == 20) return Fail("at most 20 VPD keywords");
      v.fields.emplace_back(o.key, o.value);
      used += static_cast<uint32_t>(o.value.size()) + 3;
    }
    // The product may stand anywhere after the interface, so its absence shows only after the
    // loop. A line with nothing but the interface fails here too.
    if (v.product.empty()) return Fail(std::string("usage: ") + usage);
    // Leaves 502 bytes for the texts. A product of 20 characters and two texts of 10 use 23 + 13 +
    // 13 = 49 and fit; a product of 1 and two texts of 250 use 4 + 253 + 253 = 510 and do not.
    if (used + 10 > 512) return Fail("the VPD does not fit a VPD-R area of 512 bytes");
    d_->vpd.push_back(v);
  }

  void FcoeBoot(const std::vector<Word>& w) {
    if (!Positional(w, 1, "fcoeboot <ifname> [link-up-delay=] [lun-busy-retries=] [fabric-timeout=] ...") ||
        !Options(w, 2,
                 {"link-up-delay", "lun-busy-retries", "fabric-timeout", "boot-to-target", "fip-vlan", "fip-priority",
                  "target0", "target1", "target2", "target3", "target4", "target5", "target6", "target7"},
                 {"first-hdd", "hba-mode", "fip-discovery"}))
      return;
    FcoeBootDesc b;
    b.line = line_;
    b.ifname = w[1].key;
    // One row per numeric option: its key, its highest value and the field of the local entry that
    // receives it. Flags and targets are handled after this table has been tried.
    const struct {
      const char* key;
      long long hi;
      uint32_t* field;
    } numbers[] = {{"link-up-delay", 255, &b.linkUpDelay},  {"lun-busy-retries", 255, &b.lunBusyRetries},
                   {"fabric-timeout", 255, &b.fabricTimeout}, {"boot-to-target", 2, &b.bootToTarget},
                   {"fip-vlan", 2047, &b.fipVlan},          {"fip-priority", 7, &b.fipPriority}};
    for (size_t i = 2; i < w.size(); ++i) {
      long long v;
      for (const auto& n : numbers) {
        if (w[i].key != n.key) continue;
        if (!Number(w[i], 0, n.hi, &v)) return;
        *n.field = static_cast<uint32_t>(v);
      }
      if (w[i].key == "first-hdd") b.firstHdd = true;
      if (w[i].key == "hba-mode") b.hbaMode = true;
      if (w[i].key == "fip-discovery") b.fipDiscovery = true;
      // Options admits no keys with this start other than target0 to target7, so the character at
      // position 6 is a digit and the index lies between 0 and 7: target3 gives 3.
      if (w[i].key.compare(0, 6, "target") == 0) {
        FcoeBootTargetDesc& t = b.targets[w[i].key[6] - '0'];
        const std::string& val = w[i].value;
        const size_t comma = val.find(',');
        // In "<wwpn>,5,on" the name fills 18 characters, so comma is 18, second is 20 and the
        // number is the 20 - 18 - 1 = 1 character between them. Without a second comma the number
        // runs to the end and the flag stays empty. A closing comma with nothing after it is
        // refused, because the flag is then not "on".
        const size_t second = comma == std::string::npos ? comma : val.find(',', comma + 1);
        const std::string flag = second == std::string::npos ? std::string() : val.substr(second + 1);
        if (comma == std::string::npos || !Wwn(val.substr(0, comma), &t.wwpn) ||
            !ParseNumber(val.substr(comma + 1, second == std::string::npos ? second : second - comma - 1), 0, 0xFFFF,
                         &v) ||
            (second != std::string::npos && flag != "on"))
          return Fail("bad " + w[i].key + " \"" + val + "\" (<wwpn>,<lun> and ,on to connect)");
        t.lun = static_cast<uint32_t>(v);
        // Without ",on" the target is still recorded, but marked as not enabled.
        t.enabled = flag == "on";
      }
    }
    d_->fcoeBoot.push_back(b);
  }

  void Boot(const std::vector<Word>& w) {
    if (!Positional(w, 1, "boot <ifname> [target=] [target-ip=] [lun=] ...") ||
        !Options(w, 2,
                 {"target", "target-ip", "lun", "vendor-id", "link-up-delay", "lun-busy-retries", "dns", "chap-id"},
                 {"tcp-timestamp"}))
      return;
    // Tested before the entry is built, so a third boot line fails whatever it contains.
    if (d_->boot.size() == 2) return Fail("the boot table holds at most two NICs");
    BootDesc b;
    b.line = line_;
    b.ifname = w[1].key;
    for (size_t i = 2; i < w.size(); ++i) {
      long long v;
      if (w[i].key == "target") {
        // 223 is the longest name that iSCSI allows.
        if (w[i].value.empty() || w[i].value.size() > 223) return Fail("bad target name");
        b.target = w[i].value;
      } else if (w[i].key == "target-ip") {
        if (!IsIpv4(w[i].value)) return Fail("bad target-ip \"" + w[i].value + "\"");
        b.targetIp = w[i].value;
      } else if (w[i].key == "lun") {
        if (!Number(w[i], 0, 0xFFFF, &v)) return;
        b.lun = static_cast<uint64_t>(v);
      } else if (w[i].key == "vendor-id" || w[i].key == "chap-id") {
        if (w[i].value.empty() || w[i].value.size() > 32) return Fail("bad " + w[i].key + " (1 to 32 characters)");
        (w[i].key == "vendor-id" ? b.vendorId : b.chapId) = w[i].value;
      } else if (w[i].key == "link-up-delay" || w[i].key == "lun-busy-retries") {
        if (!Number(w[i], 0, 255, &v)) return;
        (w[i].key == "link-up-delay" ? b.linkUpDelay : b.lunBusyRetries) = static_cast<uint32_t>(v);
      } else if (w[i].key == "dns") {
        const size_t comma = w[i].value.find(',');
        b.dns1 = w[i].value.substr(0, comma);
        b.dns2 = comma == std::string::npos ? std::string() : w[i].value.substr(comma + 1);
        if (!IsIpv4(b.dns1) || !IsIpv4(b.dns2)) return Fail("bad dns \"" + w[i].value + "\" (two IPv4 addresses)");
      } else if (w[i].key == "tcp-timestamp") {
        b.tcpTimestamp = true;
      }
    }
    d_->boot.push_back(b);
  }

  void Lun(const std::vector<Word>& w) {
    if (!Positional(w, 3, "lun <target> <number> <disk|tape> [vendor=] [product=] [revision=] [size=] [mount=]") ||
        !Options(w, 4, {"vendor", "product", "revision", "size", "mount"}))
      return;
    LunDesc l;
    l.line = line_;
    l.target = w[1].key;
    long long v;
    if (!ParseNumber(w[2].key, 0, 0xFFFF, &v)) return Fail("bad lun number \"" + w[2].key + "\" (0 to 65535)");
    l.lun = static_cast<uint64_t>(v);
    if (w[3].key != "disk" && w[3].key != "tape") return Fail("a lun is a disk or a tape");
    l.tape = w[3].key == "tape";
    // The default product depends on the kind, so it is set before the options are read and
    // product= can replace it.
    l.product = l.tape ? "VtStore Tape" : "VtStore Disk";
    for (size_t i = 4; i < w.size(); ++i) {
      const std::string& val = w[i].value;
      // Worked out for every option but used only for vendor, product and revision. The size and
      // mount branches come first, so a mount path may be longer than 16 characters.
      bool printable = !val.empty() && val.size() <= 16;
      for (char c : val) printable = printable && c >= ' ' && c <= '~' && c != ':';
      if (w[i].key == "size") {
        // The 1LL matters: shifting a plain int by 40 would go past its width.
        if (!Number(w[i], 1, 1LL << 40, &v)) return;
        l.sizeMiB = static_cast<uint64_t>(v);
      } else if (w[i].key == "mount") {
        // Quotes allow blanks inside a word, so the mount point has to be tested for them here.
        if (val.empty() || val[0] != '/' || val.find_first_of(" \t\n") != std::string::npos)
          return Fail("bad mount point \"" + val + "\"");
        l.mount = val;
      } else if (!printable) {
        return Fail("bad " + w[i].key + " \"" + val + "\" (1 to 16 printable characters, no colon)");
      } else if (w[i].key == "vendor") {
        l.vendor = val;
      } else if (w[i].key == "product") {
        l.product = val;
      } else {
        l.revision = val;
      }
    }
    d_->luns.push_back(l);
  }

  // A WWN as "0x" and 16 hexadecimal digits, kept in lower case.
  bool Wwn(const std::string& text, std::string* out) {
    // The length 18 is the "0x" and 16 digits. The result is built aside, so *out changes only
    // when the whole text is valid.
    if (text.size() != 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    std::string w = "0x";
    for (size_t i = 2; i < text.size(); ++i) {
      if (!isxdigit(static_cast<unsigned char>(text[i]))) return false;
      // The casts to unsigned char are needed because the character functions are undefined for
      // negative values.
      w += static_cast<char>(tolower(static_cast<unsigned char>(text[i])));
    }
    *out = w;
    return true;
  }

  void Rport(const std::vector<Word>& w) {
    if (!Positional(w, 2, "rport <ifname> <wwpn> [wwnn=] [id=] [state=online|offline]") ||
        !Options(w, 3, {"wwnn", "id", "state"}))
      return;
    RportDesc r;
    r.line = line_;
    r.ifname = w[1].key;
    // The stored name is in lower case, so two spellings of one name count as the same when
    // CheckHost looks for duplicates.
    if (!Wwn(w[2].key, &r.wwpn)) return Fail("bad wwpn \"" + w[2].key + "\" (0x and 16 hexadecimal digits)");
    for (size_t i = 3; i < w.size(); ++i) {
      long long v;
      if (w[i].key == "wwnn" && !Wwn(w[i].value, &r.wwnn))
        return Fail("bad wwnn \"" + w[i].value + "\" (0x and 16 hexadecimal digits)");
      if (w[i].key == "id") {
        if (!Number(w[i], 1, 0xFFFFFE, &v)) return;
        r.portId = static_cast<uint32_t>(v);
      }
      if (w[i].key == "state") {
        if (w[i].value != "online" && w[i].value != "offline") return Fail("an rport's state is online or offline");
        r.online = w[i].value == "online";
      }
    }
    // Without wwnn= the node name is derived from the port name. Index 2 is the first digit after
    // "0x": 0x2000000000000001 gives 0x1000000000000001. A port name that starts with another
    // digit is used unchanged.
    if (r.wwnn.empty()) {
      r.wwnn = r.wwpn;
      if (r.wwnn[2] == '2') r.wwnn[2] = '1';
    }
    d_->rports.push_back(r);
  }

  void SendTargets(const std::vector<Word>& w) {
    if (!Positional(w, 2, "sendtargets <ifname> <address> [port=] target=<iqn> [target-ip=]") ||
        !Options(w, 3, {"port", "target", "target-ip"}))
      return;
    SendTargetsDesc s;
    s.line = line_;
    s.ifname = w[1].key;
    s.address = w[2].key;
    if (!IsIpv4(s.address)) return Fail("bad portal address \"" + s.address + "\"");
    for (size_t i = 3; i < w.size(); ++i) {
      long long v;
      if (w[i].key == "port") {
        if (!Number(w[i], 1, 65535, &v)) return;
        s.port = static_cast<uint32_t>(v);
      } else if (w[i].key == "target") {
        // The name is a folder of the node database.
        const std::string& t = w[i].value;
        // A slash or a leading dot could make the name point to another folder or hide it, and a
        // quoted word could bring in blanks.
        if (t.empty() || t.size() > 223 || t[0] == '.' || t.find_first_of("/ \t") != std::string::npos)
          return Fail("bad target name \"" + t + "\"");
        s.target = t;
      } else if (!IsIpv4(w[i].value)) {
        // Options leaves target-ip as the one key that can reach this branch and the next.
        return Fail("bad target-ip \"" + w[i].value + "\"");
      } else {
        s.targetIp = w[i].value;
      }
    }
    if (s.target.empty()) return Fail("sendtargets needs the target= its server offers");
    // Without target-ip= the target is taken to be at the address of the portal itself. This waits
    // until the loop has seen all options.
    if (s.targetIp.empty()) s.targetIp = s.address;
    d_->sendTargets.push_back(s);
  }

  // Checks across lines: unique names and addresses, counts, references.
  // Whether the port has an FCoE child, or a Zr4 FCoE function of its adapter belongs to it.
  bool HasFcoeFunction(const std::string& ifname, const std::map<std::string, const PortDesc*>& ports) const {
    // An FCoE child is stored in the port, but a storage function is stored in the adapter, so the
    // second search walks all adapters and resolves the port of each function. A name that is no
    // port gives false.
    auto it = ports.find(ifname);
    if (it != ports.end() && it->second->fcoe.present) return true;
    for (const AdapterDesc& a : d_->adapters)
      for (size_t i = 0; i < a.storage.size(); ++i)
        if (a.storage[i].kind == FunctionKind::kFcoe && FcoeStoragePort(a, i) == ifname) return true;
    return false;
  }

  // Whether a stat line names a port with the function whose counter it
  // gives, and a counter that function keeps; fails the parse if not.
  bool StatOwnerKnown(const StatDesc& st, const std::map<std::string, const PortDesc*>& ports) {
    auto it = ports.find(st.ifname);
    if (it == ports.end()) {
      Fail("stat interface " + st.ifname + " is not a port", st.line);
      return false;
    }
    // Collects the names that the function can report: for iSCSI the plain and the session
    // counters, for FCoE the host statistics and the driver counters. The ownership test comes
    // before each list, so a missing function is reported rather than an unknown counter.
    std::vector<std::string> names;
    if (st.of == StatOf::kIscsi) {
      if (!it->second->iscsi.present) {
        Fail("iscsistat interface " + st.ifname + " has no iscsi child", st.line);
        return false;
      }
      names = IscsiCounterNames();
      names.insert(names.end(), IscsiSessionCounterNames().begin(), IscsiSessionCounterNames().end());
    } else if (st.of == StatOf::kFcoe) {
      if (!HasFcoeFunction(st.ifname, ports)) {
        Fail("fcoestat interface " + st.ifname + " has no FCoE function", st.line);
        return false;
      }
      names = FcHostStatNames();
      names.insert(names.end(), FcDriverCounterNames().begin(), FcDriverCounterNames().end());
    } else {
      return true;  // the port's driver tells its names when the host is built
    }
    for (const std::string& n : names)
      if (n == st.name) return true;
    Fail("no counter \"" + st.name + "\" of the " + (st.of == StatOf::kIscsi ? "iSCSI" : "FCoE") +
             " function of " + st.ifname,
         st.line);
    return false;
  }

  // Walks the finished description and stops at the first broken rule. The adapter loop comes
  // first because it fills the port map that the later loops look names up in.
  void CheckHost() {
    // No single line is to blame, so the 0 leaves the line number out of the message.
    if (d_->adapters.empty()) return Fail("no adapter in the description", 0);
    std::set<std::string> names, macs, hosts;
    // Points into the description, which does not grow any more once all lines are read.
    std::map<std::string, const PortDesc*> ports;
    // The key is domain and bus together, so the same bus number may be used in two domains.
    std::set<std::pair<int, int>> buses;
    for (const AdapterDesc& a : d_->adapters) {
      if (a.ports.empty()) return Fail("adapter without a port", a.line);
      const DeviceRow* row = FindDeviceRow(static_cast<uint16_t>(a.vendor), static_cast<uint16_t>(a.device));
      // ResolveDevice lets an unlisted device through for "other" adapters alone, so the limits of
      // the default "other" row apply.
      if (row == nullptr) row = DefaultDeviceRow(HostFamily::kOther, FunctionKind::kNetwork);
      if (a.ports.size() > row->maxFunctions)
        return Fail("device " + Hex4(a.device) + " has at most " + std::to_string(row->maxFunctions) +
                        " network functions (" + std::to_string(a.ports.size()) + " ports given)",
                    a.line);
      // A PCI device has function numbers 0 to 7. Four ports with four storage functions just fit;
      // one more of either is refused.
      if (a.ports.size() + a.storage.size() > 8)
        return Fail("an adapter holds at most 8 PCI functions", a.line);
      // A negative bus means that the line gave none, so it cannot clash here.
      if (a.bus >= 0 && !buses.insert({a.domain, a.bus}).second)
        return Fail("bus " + Hex4(a.bus) + " is used by another adapter", a.line);
      for (const PortDesc& p : a.ports) {
        // This set is shared with the VLAN interfaces below, since both kinds of name live side by
        // side on the host.
        if (!names.insert(p.ifname).second) return Fail("interface " + p.ifname + " given twice", p.line);
        if (!p.mac.empty() && !macs.insert(p.mac).second) return Fail("mac " + p.mac + " given twice", p.line);
        // A speed of 0 means that the line gave none.
        if (p.speedMbps != 0) {
          bool ok = false;
          for (uint32_t s : row->speedsMbps) ok = ok || s == p.speedMbps;
          if (!ok) return Fail("speed " + std::to_string(p.speedMbps) + " is not a speed of the device", p.line);
        }
        // Writing module=none is allowed on twisted pair, since it asks for nothing that the port
        // cannot have.
        if (p.moduleSet && p.module != SimModule::kNone && !row->fibre)
          return Fail("a twisted-pair port takes no transceiver module", p.line);
        // A partition carries one storage personality at most.
        if (a.family == HostFamily::kMorvik && a.npar && p.iscsi.present && p.fcoe.present)
          return Fail("a partition of a partitioned morvik carries iscsi or fcoe, not both", p.line);
        for (const ChildDesc* c : {&p.iscsi, &p.fcoe}) {
          // Functions without a host name are skipped. The others share one set with the storage
          // functions below, so a hostN is unique across all adapters.
          if (c->host.empty()) continue;
          if (!ValidHostName(c->host)) return Fail("bad host name \"" + c->host + "\" (hostN)", p.line);
          if (!hosts.insert(c->host).second) return Fail("host " + c->host + " given twice", p.line);
        }
        ports[p.ifname] = &p;
      }
      for (const StorageDesc& s : a.storage) {
        if (s.host.empty()) continue;
        if (!ValidHostName(s.host)) return Fail("bad host name \"" + s.host + "\" (hostN)", s.line);
        if (!hosts.insert(s.host).second) return Fail("host " + s.host + " given twice", s.line);
      }
    }
    for (const VlanDesc& v : d_->vlans) {
      if (ports.count(v.parent) == 0) return Fail("vlan parent " + v.parent + " is not a port", v.line);
      // "vlan eth0 100" gives eth0.100. The limit of 15 covers the whole name: a parent of 12
      // characters with ".100" makes 16 and is refused.
      std::string name = v.parent + "." + std::to_string(v.id);
      if (name.size() > 15) return Fail("vlan name " + name + " is longer than 15 characters", v.line);
      // Catches a repeated vlan line and also a port that itself bears such a name, as dots are
      // allowed in port names.
      if (!names.insert(name).second) return Fail("interface " + name + " given twice", v.line);
    }
    std::set<std::string> bootNames;
    for (const BootDesc& b : d_->boot) {
      auto it = ports.find(b.ifname);
      if (it == ports.end()) return Fail("boot interface " + b.ifname + " is not a port", b.line);
      if (it->second->ipv4.empty()) return Fail("boot interface " + b.ifname + " has no ipv4 address", b.line);
      if (!bootNames.insert(b.ifname).second) return Fail("boot interface " + b.ifname + " given twice", b.line);
    }
    std::set<std::string> fcoeBootNames;
    for (const FcoeBootDesc& b : d_->fcoeBoot) {
      // The port map does not tell the family, so the adapter that holds the port has to be
      // searched for.
      bool morvik = false;
      for (const AdapterDesc& a : d_->adapters)
        for (const PortDesc& p : a.ports) morvik = morvik || (p.ifname == b.ifname && a.family == HostFamily::kMorvik);
      // The order matters: looking up an unknown name with [] would add a null pointer, and the
      // first test leaves before that happens.
      if (!morvik || !ports[b.ifname]->fcoe.present)
        return Fail("fcoeboot interface " + b.ifname + " is no Morvik port with an fcoe child", b.line);
      if (!fcoeBootNames.insert(b.ifname).second) return Fail("fcoeboot interface " + b.ifname + " given twice", b.line);
    }
    std::set<std::string> wwpns;
    for (const RportDesc& r : d_->rports) {
      if (!HasFcoeFunction(r.ifname, ports)) return Fail("rport interface " + r.ifname + " has no FCoE function", r.line);
      // One set serves all interfaces, so a remote port cannot be listed behind two of them.
      if (!wwpns.insert(r.wwpn).second) return Fail("rport " + r.wwpn + " given twice", r.line);
    }
    // StatOwnerKnown has reported the error already.
    for (const StatDesc& st : d_->stats)
      if (!StatOwnerKnown(st, ports)) return;
    // Keyed by adapter, not by port: vpd lines for eth0 and eth1 of the same adapter count as
    // given twice.
    std::set<const AdapterDesc*> vpdAdapters;
    for (const VpdDesc& v : d_->vpd) {
      const AdapterDesc* owner = nullptr;
      for (const AdapterDesc& a : d_->adapters)
        for (const PortDesc& p : a.ports)
          if (p.ifname == v.ifname) owner = &a;
      if (owner == nullptr || (owner->family != HostFamily::kMorvik && owner->family != HostFamily::kZr4))
        return Fail("vpd interface " + v.ifname + " is no port of a morvik or zr4 adapter", v.line);
      if (!vpdAdapters.insert(owner).second) return Fail("vpd of the adapter of " + v.ifname + " given twice", v.line);
    }
    std::set<std::string> offered;
    for (const SendTargetsDesc& s : d_->sendTargets) {
      auto it = ports.find(s.ifname);
      if (it == ports.end() || !it->second->iscsi.present)
        return Fail("sendtargets interface " + s.ifname + " has no iscsi child", s.line);
      // A target found through discovery must differ from those of the boot lines. The names come
      // from BootTargetName, as they do for the luns below, so both checks compare the same thing.
      for (size_t i = 0; i < d_->boot.size(); ++i)
        if (BootTargetName(*d_, i) == s.target)
          return Fail("target " + s.target + " is a boot line's target", s.line);
      if (!offered.insert(s.target).second) return Fail("target " + s.target + " given twice", s.line);
    }
    // The target is part of the key, so every target can have its own lun 0.
    std::set<std::pair<std::string, uint64_t>> luns;
    for (const LunDesc& l : d_->luns) {
      const BootDesc* boot = nullptr;
      for (size_t i = 0; i < d_->boot.size(); ++i)
        if (BootTargetName(*d_, i) == l.target) boot = &d_->boot[i];
      // A lun whose target is the wwpn of an rport line needs no boot line, so it skips the boot
      // and iSCSI checks below and is tested for duplicates alone.
      bool remote = false;
      for (const RportDesc& r : d_->rports) remote = remote || r.wwpn == l.target;
      if (remote) {
        if (!luns.insert({l.target, l.lun}).second)
          return Fail("lun " + std::to_string(l.lun) + " given twice", l.line);
        continue;
      }
      // Must come before the next check, which reads the interface from the boot line. That
      // interface is known to be in the port map, because the boot loop above refused any other.
      if (boot == nullptr)
        return Fail("lun target " + l.target + " is no boot line's target (nor an rport line's)", l.line);
      if (!ports[boot->ifname]->iscsi.present)
        return Fail("lun target " + l.target + " is booted through " + boot->ifname + ", which has no iscsi child",
                    l.line);
      if (!luns.insert({l.target, l.lun}).second) return Fail("lun " + std::to_string(l.lun) + " given twice", l.line);
    }
  }

  std::string source_;
  HostDesc* d_;
  // Stays 0 until the first line is read, and Fail leaves a 0 out of its message.
  int line_ = 0;
  // Goes from true to false once and is not set back; Run stops reading when it is false.
  bool ok_ = true;
  std::string error_;
  std::set<std::string> onceSeen_;
};

}  // namespace

// Clears *out first, so nothing from an earlier description remains. On failure *out holds
// whatever was read before the error, so it is meaningful only when the result is true.
bool ParseHostDesc(const std::string& text, const std::string& source, HostDesc* out, std::string* err) {
  *out = HostDesc();
  Parser p(source, out);
  return p.Run(text, err);
}

}  // namespace simhost
}  // namespace vtdm
