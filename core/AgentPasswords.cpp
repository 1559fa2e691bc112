#include "AgentPasswords.h"

#include <crypt.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <string>
#include <vector>

#include "AgentProperties.h"
#include "Blowfish.h"
#include "CredentialPauses.h"
#include "RequestFrame.h"
#include "SysRoot.h"

namespace {

const char kPasswordKey[] = "host.security.password";

// Fields of the colon-separated lines of an account database.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t colon = line.find(':', at);
    out.push_back(line.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
    if (colon == std::string::npos) return out;
    at = colon + 1;
  }
}

// The fields of the first line of the database whose name is name; false when
// the database cannot be read or has no such entry.
bool LookUp(const char* database, const char* name, std::vector<std::string>* fields) {
  std::string text;
  if (!vtdm::ReadFile(vtdm::RootPath(database), text)) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = Fields(line);
    if (f[0] == name) {
      *fields = f;
      return true;
    }
  }
  return false;
}

// The hash of clear under setting (a stored hash or a salt); empty when crypt
// refuses the setting.
std::string Hash(const char* clear, const char* setting) {
  auto data = std::make_unique<crypt_data>();
  memset(data.get(), 0, sizeof(crypt_data));
  const char* out = crypt_r(clear, setting, data.get());
  std::string hash = out != nullptr && out[0] != '*' ? out : "";
  explicit_bzero(data.get(), sizeof(crypt_data));
  return hash;
}

// Two texts compared without the time telling how much of them matched.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    CRYPTO_memcmp(a.data(), a.data(), a.size());
    return false;
  }
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A stored value that crypt takes as a hash setting ("$id$salt$...").
bool IsHash(const std::string& stored) {
  if (stored.empty() || stored[0] != '$') return false;
  return !Hash("", stored.c_str()).empty();
}

// Step 2 of the system-account check: the clear password hashed with the
// stored hash as its salt ("xx" for a hash shorter than two characters).
bool ValidateSystemUserPassword(const std::string& storedHash, const char* clear) {
  const char* salt = storedHash.size() < 2 ? "xx" : storedHash.c_str();
  std::string hash = Hash(clear, salt);
  return !hash.empty() && SameText(hash, storedHash);
}

bool ValidateSystemUserGroupType(const char* group, const char* account) {
  std::vector<std::string> fields;
  if (!LookUp("/etc/group", group, &fields)) {
    printf("ERROR - %s group  does not exist", group);
    return false;
  }
  if (fields.size() >= 4) {
    const std::string& members = fields[3];
    size_t at = 0;
    while (at <= members.size()) {
      size_t comma = members.find(',', at);
      if (members.substr(at, comma == std::string::npos ? std::string::npos : comma - at) == account) return true;
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  printf("ERROR - User is not of the %s group", group);
  return false;
}

// Step 3: root, or a listed member of adm, or of root.
bool ValidateSystemUserGroup(const char* account) {
  if (strcmp(account, "root") == 0) return true;
  if (ValidateSystemUserGroupType("adm", account)) return true;
  if (ValidateSystemUserGroupType("root", account)) return true;
  printf("Invalid User not in adm or root groups");
  return false;
}

int ValidateAccount(const char* database, const char* account, const char* clearPassword) {
  std::vector<std::string> fields;
  if (!LookUp(database, account, &fields)) {
    printf("Invalid User Login");
    return -1;
  }
  if (fields.size() < 2 || !ValidateSystemUserPassword(fields[1], clearPassword)) {
    printf("Invalid User Password");
    return -1;
  }
  return ValidateSystemUserGroup(account) ? 0 : -1;
}

}  // namespace

int OSSValidateSystemUser(const char* account, const char* clearPassword) {
  return ValidateAccount("/etc/shadow", account, clearPassword);
}

int OSSValidateSystemUserV2(const char* account, const char* clearPassword) {
  return ValidateAccount("/etc/passwd", account, clearPassword);
}

namespace {

// Every failed check is a refusal of the request's credentials: whatever the
// procedure, its peer earns the pause of CredentialPauses.h.
int RefusedPassword() {
  NoteRefusedCredentials();
  return -1;
}

}  // namespace

namespace {

// The last configuration password that passed, kept as a digest under a key
// of this process's own beside a digest of the stored value it passed
// against: the stored hash is slow on purpose, and every changing request
// presents the password again, so the same text against the same stored
// value passes without a second hash. Another text, or a stored value that
// changed, goes through the hash; a refusal is never remembered. Neither
// the text nor the stored value is kept.
class PassedPassword {
 public:
  bool Matches(const char* presented, const std::string& stored) {
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned char text[kDigestBytes], value[kDigestBytes];
    return held_ && Digest(presented, strlen(presented), text) && Digest(stored.data(), stored.size(), value) &&
           CRYPTO_memcmp(text, text_, kDigestBytes) == 0 && CRYPTO_memcmp(value, value_, kDigestBytes) == 0;
  }
  void Remember(const char* presented, const std::string& stored) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = Digest(presented, strlen(presented), text_) && Digest(stored.data(), stored.size(), value_);
  }

 private:
  static const size_t kDigestBytes = 32;
  bool Digest(const void* data, size_t length, unsigned char* out) {
    if (!keyed_) keyed_ = RAND_bytes(key_, sizeof key_) == 1;
    unsigned int written = 0;
    return keyed_ && HMAC(EVP_sha256(), key_, sizeof key_, static_cast<const unsigned char*>(data), length, out,
                          &written) != nullptr && written == kDigestBytes;
  }
  std::mutex mutex_;
  unsigned char key_[32] = {};
  bool keyed_ = false;
  unsigned char text_[kDigestBytes] = {}, value_[kDigestBytes] = {};
  bool held_ = false;
};

PassedPassword g_passedPassword;

}  // namespace

int CoreValidateConfigurationPassword(const char* presented) {
  std::string text, stored;
  if (!PrefReadPreferenceFile(&text)) {
    Log(VTLX_ERROR, " %s : %d : PrefOpenPreferenceFile failed", __FILE__, __LINE__);
    return RefusedPassword();
  }
  if (!PrefGetProperty(text, kPasswordKey, &stored)) {
    Log(VTLX_ERROR, " %s : %d : No password property", __FILE__, __LINE__);
    return RefusedPassword();
  }
  // A stored hash is compared through crypt; a clear value (one set by hand)
  // is compared as it is, letter case counting. A value that crypt takes as
  // its setting is a hash: the presented password's hash says so at once, and
  // only when crypt refuses it is the value tried as a setting alone, so a
  // check costs one hash, not two.
  const bool hashedValue = !stored.empty() && stored[0] == '$';
  if (hashedValue && g_passedPassword.Matches(presented, stored)) {
    explicit_bzero(&stored[0], stored.size());
    return 0;
  }
  const std::string hashed = hashedValue ? Hash(presented, stored.c_str()) : std::string();
  const bool match = !hashed.empty() ? SameText(hashed, stored) : !IsHash(stored) && SameText(stored, presented);
  if (match && !hashed.empty()) g_passedPassword.Remember(presented, stored);
  explicit_bzero(&stored[0], stored.size());
  if (!match) {
    Log(VTLX_DEBUG, "Password mismatch");
    return RefusedPassword();
  }
  return 0;
}

int CoreUpdateConfigurationPassword(const char* newPassword) {
  std::string text;
  if (!PrefReadPreferenceFile(&text)) return -1;
  std::string value;
  if (newPassword[0] != '\0') {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn(nullptr, 0, nullptr, 0, salt, sizeof salt) == nullptr) return -1;
    value = Hash(newPassword, salt);
    if (value.empty()) return -1;
  }
  return PrefRewritePreferenceFile(PrefSetProperty(text, kPasswordKey, value.c_str())) ? 0 : -1;
}

namespace {

// The one answer to a failed check of any of the request's credentials: a
// peer learns nothing about which of them was wrong.
const char kCredentialsRefused[] = "SetPassword: Unable to validate system user or configuration password!";

// The request's credentials: the configuration password first, so that the
// system account is looked at only for a peer that knows it; then the
// account, against the shadow and then the user database.
bool CredentialsPass(const SecurityUpdate& request, const char* clearSystemPassword) {
  if (CoreValidateConfigurationPassword(FieldText(request.acOldPassword).c_str()) != 0) {
    Log(VTLX_INFO, "SetPassword: Unable to validate configuration password!");
    return false;
  }
  const std::string account = FieldText(request.acSysLogin);
  if (OSSValidateSystemUser(account.c_str(), clearSystemPassword) != 0 &&
      OSSValidateSystemUserV2(account.c_str(), clearSystemPassword) != 0) {
    Log(VTLX_INFO, "SetPassword: Unable to validate system user '%s' password!", LogText(account).c_str());
    return false;
  }
  return true;
}

}  // namespace

// The hook of SETPASSWORD's row.
int SetPasswordOf(SecurityUpdate& in, Status& out) {
  char clear[128] = {};
  const std::string hex = FieldText(in.acSysPassword);
  int status = 0;
  if (CoreDecryptHexBuffer(reinterpret_cast<unsigned char*>(clear), sizeof clear,
                           reinterpret_cast<const unsigned char*>(hex.c_str()), static_cast<short>(hex.size())) != 0) {
    status = 1;
    CopyField(out.acStatus, "SetPassword: Unable to decrypt password - CoreDecryptHexBuffer() failed!");
  } else if (!CredentialsPass(in, clear)) {
    status = -3;
    CopyField(out.acStatus, kCredentialsRefused);
    // A guesser gets one try per pause: the transport holds this answer (or
    // the peer's next request) for the pause, while the loop serves everyone
    // else.
    NoteRefusedCredentials();
  } else if (CoreUpdateConfigurationPassword(FieldText(in.acNewPassword).c_str()) != 0) {
    Log(VTLX_INFO, "SetPassword: Unable to update configuration password!");
    status = -1;
    CopyField(out.acStatus, "SetPassword: Unable to update configuration password!");
  } else {
    Log(VTLX_INFO, "SetPassword: Configuration-password update complete");
  }
  explicit_bzero(clear, sizeof clear);
  return status;
}
