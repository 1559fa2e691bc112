// vtsim agent-password: gives the agent of a simulated host its configuration
// password, as an administrator's first SETPASSWORD would store it. The
// password is read from standard input (its first line), never from the
// command line; the agent's own routines make the form a client presents and
// store its salted hash in the properties file of the root that VTDM_SYSROOT
// names (the file is created when missing).
#include "AgentPassword.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "AgentPasswords.h"
#include "PasswordProtection.h"
#include "SysRoot.h"

namespace vtdm {
namespace simhost {

int SetAgentPassword(std::istream& in, std::ostream& err) {
  std::string clear;
  std::getline(in, clear);
  if (!clear.empty() && clear.back() == '\r') clear.pop_back();
  if (clear.empty() || clear.size() > RPC_MAX_PASSWORD_LEN) {
    err << "vtsim: the password (first line of standard input) must have 1 to " << RPC_MAX_PASSWORD_LEN
        << " characters\n";
    return 2;
  }
  // The text a client presents: the enciphered password in upper-case hex.
  char presented[2 * RPC_MAX_PASSWORD_LEN + 16] = {};
  uint16_t length = static_cast<uint16_t>(clear.size());
  const int rc = EncryptPasswordHex(presented, sizeof presented, clear.c_str(), &length);
  explicit_bzero(&clear[0], clear.size());
  if (rc != 0) {
    err << "vtsim: the password cannot be enciphered\n";
    return 1;
  }
  for (char* c = presented; *c != '\0'; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  const std::string file = RootPath("/etc/vtlxagent.properties");
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  const int stored = CoreUpdateConfigurationPassword(presented);
  explicit_bzero(presented, sizeof presented);
  if (fd < 0 || stored != 0) {
    err << "vtsim: cannot store the password in " << file << "\n";
    return 1;
  }
  return 0;
}

}  // namespace simhost
}  // namespace vtdm
