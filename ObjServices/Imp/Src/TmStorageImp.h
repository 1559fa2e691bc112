// What the iSCSI implementation classes share: registering an object's handle
// when its parent is set, address parsing, and running iscsiadm and reading
// its answers.
#ifndef VTDM_OBJIMP_TMSTORAGEIMP_H
#define VTDM_OBJIMP_TMSTORAGEIMP_H

#include "TmStorageTypes.h"
#include "TmTslyObj.h"
#include "TmTslyObjImp.h"
#include "TmUtility.h"

#include "TslyString.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace tmstorage {

constexpr uint32_t kLogProgress = 1;
constexpr uint32_t kLogFailure = 4;
constexpr uint32_t kLogDetail = 8;
constexpr U32 kRefreshAll = 0xFFFFFFFF;
constexpr U16 kDirectory = 0x4000;
constexpr U16 kRegularFile = 0x8000;

// Registers an object path under the kind; true with the handle on success.
bool RegisterObjPath(eObjectType type, const TslyString& path, TmTslyObj* api, U32& handle);

enum class AddressFamily { kNone, kIPv4, kIPv6 };
// An address text, tried as IPv6 first, then as IPv4.
AddressFamily ParseAddress(const char* text, U32& v4, U8 (&v6)[16]);
// The address of a portal record as text (IPv4 when IpV4Address is not 0).
TslyString PortalAddressText(const PORTAL_R_INFO& info);
// "[a]" -> "a"; any other text unchanged.
void StripBrackets(TslyString& text);

// "iscsiadm" with the arguments, one word each.
SHELL_COMMAND Iscsiadm(std::initializer_list<std::string> args);
// An iscsiadm command whose answer stands while no device changes: the
// session list, a session's attributes, a rescan of the sessions' LUNs. It
// runs once per discovery or refresh, and again after any program run or
// driver request that may have changed a device (a login, a logout).
SHELL_COMMAND IscsiadmKept(std::initializer_list<std::string> args);
// The output of one command. Its buffer is a bound, not a size to fill: only
// the output and its terminator are written (a session list may take a
// megabyte, and is read many times in one refresh).
struct CmdOutput {
  explicit CmdOutput(U32 size) : cap(size + 1), buf(new char[size + 1]) { buf[0] = '\0'; }
  bool ok = false;              // the command ran with exit status 0
  U32 cap;                      // the buffer's size, terminator included
  std::unique_ptr<char[]> buf;  // its output, terminated
  const char* text() const { return buf.get(); }
  bool Empty() const { return buf[0] == '\0'; }
  // Output that begins with "iscsiadm:" (ignoring case): the tool's error text.
  bool ToolError() const;
};
// Runs the command into a buffer of size bytes.
void Run(const SHELL_COMMAND& cmd, CmdOutput& out);
// A command that fails here: a failing run or no output.
bool RunsWithOutput(const SHELL_COMMAND& cmd, CmdOutput& out);

// Runs an iscsiadm argument vector with its standard error joined to the
// output, kept to size - 1 bytes. True when it ran with exit status 0 and
// its output does not begin with "iscsiadm:" (ignoring case). The command
// is traced with the value of a secret-bearing word (hideWord: its index)
// shown as "****"; timeoutMs bounds the run (0: no bound).
bool RunIscsiadm(const std::vector<std::string>& argv, std::string& out, U32 size = 1024, int hideWord = -1,
                 unsigned timeoutMs = 0);
// Whether an iscsiadm answer begins with the text, ignoring case.
bool AnswerBegins(const std::string& out, const char* text);

// Secrets (CHAP passwords) reach iscsiadm through its record files, never its
// argument vector, where every local user could read them.
using RecordKeys = std::vector<std::pair<std::string, std::string>>;
// Sets "key = value" lines of an open-iscsi record file (a node record or a
// discovery record's st_config), replacing a key's line or adding it before
// the record's end. Only a regular file of this user, reached without a
// link, is written; it is replaced by a file that is owner-only (0600) from
// its creation. A value with a line break or another control character is
// refused (it would make lines of its own).
bool SetRecordKeys(const std::string& platformPath, const RecordKeys& keys);
// The node record files of a target at a portal through an iface in the node
// database (platform paths): "<nodes>/<target>/<address>,<port>,<tpgt>/<iface>"
// for every tpgt, or an older database's "<nodes>/<target>/<address>,<port>"
// file when it names that iface. Addresses compare as addresses.
std::vector<std::string> NodeRecordFiles(const std::string& nodeDir, const std::string& target,
                                         const std::string& address, U16 port, const std::string& iface);
// The settings file of a SendTargets discovery record (a platform path):
// "<send_targets>/<address>,<port>/st_config"; empty when there is none.
std::string DiscoveryRecordFile(const std::string& sendTargetsDir, const std::string& address, U16 port);
// The values of "-I", "-T" and "-p" of an iscsiadm node command; the portal
// ("a.b.c.d:port" or "[v6]:port") split into address and port. False when
// one is missing or the portal does not parse.
bool NodeCommandParts(const std::vector<std::string>& argv, std::string& iface, std::string& target,
                      std::string& address, U16& port);

}  // namespace tmstorage

// The base of the storage implementation classes whose handle is registered
// when their parent is set (portals, sessions, connections): their SetId
// stores the id only, their SetParent registers the path.
template <class Ops>
class TmStorageImp : public Ops {
 public:
  using Ops::Ops;

  void SetId(TslyString sId) override { this->msId = sId; }
  void SetParent(TmTslyObj* pParent) override {
    TmTslyObjImp::SetParent(pParent);
    U32 handle = 0;
    if (tmstorage::RegisterObjPath(this->GetObjType(), this->GetObjPath(), this->mpApiObj, handle))
      this->SetObjHandle(handle);
  }
};

#endif
