// GETAGENTVERSION and UPDATEAGENT. Both need the configuration password
// before anything else. The verified package of the last GETAGENTVERSION
// lives in its private install folder until the next upload replaces it;
// UPDATEAGENT installs that package only when it still verifies.
#include "AgentUpdate.h"

#include "ProcedureFrame.h"  // the C API before the wire protocol

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AgentLog.h"
#include "AgentProperties.h"
#include "Clock.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "UploadFiles.h"
#include "ZipReader.h"

namespace {

const char kAgentUpdatePackage[] = "vtlxremote.rpm";
const char kSignature[] = "vtlxremote.rpm.sig";
const char kVersionFile[] = "vtlxremote.ver";
constexpr size_t kVersionLength = 12;
constexpr unsigned kVersionScriptTimeoutMs = 60000;

// The private folder of the last upload (empty: none); read and changed
// under the global critical section.
std::string g_updateFolder;

void AgentUpdateSetText(Status& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AgentUpdateSetText(Status& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(s.acStatus, sizeof s.acStatus, format, args);
  va_end(args);
}

// A name that stays inside the folder it is created in and holds no
// control character.
bool PlainName(const std::string& name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.size() < 256;
}

// A file of the upload that could not be opened (status 1), also on the
// standard output where print says so; false.
bool NotOpened(const std::string& name, Status& s, bool print = false) {
  Log(VTLX_GET_AGENT_VERSION, "The file '%s' was not opened", LogText(name).c_str());
  if (print) printf("The file '%s' was not opened\n", LogText(name).c_str());
  s.iStatus = 1;
  AgentUpdateSetText(s, "The file '%s' was not opened\n", LogText(name).c_str());
  return false;
}

// The archive's error (status -1); false.
bool ZipRefused(ZipFile* zip, Status& s) {
  Log(VTLX_GET_AGENT_VERSION, "error %d", zipfile_errcode(zip));
  s.iStatus = -1;
  AgentUpdateSetText(s, "error %d\n", zipfile_errcode(zip));
  return false;
}

// The two files of an update, read from the archive.
struct UpdateFiles {
  std::string package, signature;
  bool havePackage = false, haveSignature = false;
};

// Steps 3 and 4: the upload into folder/name. 0, or the status set.
bool AgentUpdateStoreUpload(const AgentUpdateRequest& request, const std::string& folder, const std::string& name,
                 Status& s) {
  const UploadSize size = CheckUpload(request.agentData, kMaxUpdateUpload);
  if (!size.ok && !size.tooLarge) {
    s.iStatus = 1;
    AgentUpdateSetText(s, "The upload's chunk size %d is out of range.\n", size.badPiece);
    return false;
  }
  if (size.tooLarge) {
    s.iStatus = 1;
    AgentUpdateSetText(s, "The upload is larger than %llu bytes.\n", static_cast<unsigned long long>(kMaxUpdateUpload));
    return false;
  }
  const int fd = folder.empty() ? -1 : CreateUploadFile(folder, name);
  if (fd < 0) return NotOpened(name, s, true);
  bool ok = true;
  for (const AgentData* c = request.agentData; c != nullptr && ok; c = c->next)
    ok = WriteAll(fd, c->data, static_cast<size_t>(c->iSize));
  if (close(fd) != 0 || !ok) {
    Log(VTLX_GET_AGENT_VERSION, "The file '%s' was not closed", LogText(name).c_str());
    s.iStatus = 1;
    AgentUpdateSetText(s, "The file '%s' was not closed\n", LogText(name).c_str());
    return false;
  }
  return true;
}

// An entry refused by its name or kind.
bool RefuseEntry(const std::string& name, Status& s) {
  const LogText shown(name);
  Log(VTLX_GET_AGENT_VERSION, "The file '%s' was not opened.", shown.c_str());
  printf("The file '%s' was not opened.\n", shown.c_str());
  s.iStatus = -1;
  AgentUpdateSetText(s, "The file '%s' was not opened.\n", shown.c_str());
  return false;
}

// Step 6 for one entry, before any entry is read: the entry must open, be
// one of the two files, once, a plain file, and within the sizes; unpacked
// is what the entries checked so far unpack to.
bool CheckEntry(ZipFile* zip, const ZipDirent& entry, UpdateFiles& files, uint64_t& unpacked, Status& s) {
  const std::string name = entry.name;
  ZipFp* fp = zip_open(zip, name.c_str(), ZIP_CASEINSENSITIVE | ZIP_IGNOREPATH);
  if (fp == nullptr) {
    return ZipRefused(zip, s);
  }
  zip_close(fp);
  const uint32_t type = entry.unixMode & S_IFMT;
  bool* seen = name == kAgentUpdatePackage ? &files.havePackage : name == kSignature ? &files.haveSignature : nullptr;
  if (seen == nullptr || *seen || type == S_IFLNK || type == S_IFDIR) return RefuseEntry(name, s);
  *seen = true;
  unpacked += entry.size;
  if (uint64_t(entry.size) > kMaxUnpackRatio * entry.csize + kSmallEntry || unpacked > kMaxUpdateUnpacked) {
    Log(VTLX_GET_AGENT_VERSION, "The file '%s' unpacks to %u bytes from %u; the archive is refused",
        LogText(name).c_str(), entry.size, entry.csize);
    s.iStatus = -1;
    AgentUpdateSetText(s, "The file '%s' is too large.\n", LogText(name).c_str());
    return false;
  }
  return true;
}

// One checked entry into memory, as far as its size says.
bool ReadEntry(ZipFile* zip, const ZipDirent& entry, std::string& out, Status& s) {
  ZipFp* fp = zip_open(zip, entry.name, 0);
  if (fp == nullptr) {
    return ZipRefused(zip, s);
  }
  out.clear();
  out.reserve(entry.size);
  char buf[4096];
  long n;
  while ((n = zip_read(fp, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  zip_close(fp);
  if (n < 0) {
    return ZipRefused(zip, s);
  }
  return true;
}

// Steps 5 and 6: the archive opened, its whole directory checked, then the
// two files read into memory. Nothing is written.
bool Unpack(const std::string& archive, UpdateFiles& files, Status& s) {
  int err = 0;
  ZipFile* zip = openZip(archive.c_str(), &err);
  if (zip != nullptr) err = checkZipEntries(zip);
  if (zip == nullptr || err != ZRE_NO_ERROR) {
    expungeZip(zip);
    Log(VTLX_GET_AGENT_VERSION, "error [%d]", err);
    s.iStatus = 1;
    AgentUpdateSetText(s, "error %d.\n", err);
    return false;
  }
  bool ok = true;
  uint64_t unpacked = 0;
  ZipDirent entry;
  while (ok && readZipDirent(zip, &entry) == 0) ok = CheckEntry(zip, entry, files, unpacked, s);
  resetZipDir(zip);
  while (ok && readZipDirent(zip, &entry) == 0)
    ok = ReadEntry(zip, entry, std::string(entry.name) == kAgentUpdatePackage ? files.package : files.signature, s);
  expungeZip(zip);
  return ok;
}

// The update key's PEM file named by the setting; empty when none is set.
std::string UpdateKeyPath() {
  char value[1024] = {};
  if (CoreGetNetAgentPropertyV2(kUpdateKeySetting, value, sizeof value) != 0 || value[0] == '\0') return "";
  return vtdm::RootPath(value);
}

// GetFileVersion: the version script over the folder, then the first 12
// bytes of the version file it wrote.
void GetFileVersion(const std::string& folder, char* version) {
  vtdm::RunResult result;
  vtdm::RunOptions options;
  options.timeoutMs = kVersionScriptTimeoutMs;
  vtdm::RunProgram({CoreGetVersionScriptName(), folder}, result, options);
  FILE* f = fopen((folder + "/" + kVersionFile).c_str(), "rb");
  if (f == nullptr) {
    printf("File error");
    return;
  }
  const size_t n = fread(version, 1, kVersionLength, f);
  version[n] = '\0';
  fclose(f);
}

// Whether the package verifies, through verify(key); the status is set
// when it does not.
template <class Verify>
bool PackageVerifies(Status& s, int logType, Verify verify) {
  const std::string key = UpdateKeyPath();
  if (key.empty()) {
    Log(logType, "No update key is configured (%s); the package is refused", kUpdateKeySetting);
    s.iStatus = -1;
    AgentUpdateSetText(s, "No update key is configured; the agent package is refused.\n");
    return false;
  }
  if (!verify(key)) {
    Log(logType, "The agent package's signature does not verify; the package is refused");
    s.iStatus = -1;
    AgentUpdateSetText(s, "The agent package's signature does not verify.\n");
    return false;
  }
  return true;
}

// Writes the file whole into the folder; false (nothing left) otherwise.
bool WriteFile(const std::string& folder, const char* name, const std::string& bytes) {
  const int fd = CreateUploadFile(folder, name);
  if (fd < 0) return false;
  return CloseUploadFile(fd, WriteAll(fd, bytes.data(), bytes.size()), folder + "/" + name);
}

// Steps 3 to 7 behind the password: the upload stored and unpacked in its
// upload folder, the package verified, then the two files alone written to a
// new install folder, which is returned (empty, with the status set, when
// anything fails; every folder of the request is then gone).
std::string ReceivePackage(const AgentUpdateRequest& request, Status& s) {
  const std::string name = FieldText(request.acAgentName);
  if (!PlainName(name)) {
    NotOpened(name, s);
    return std::string();
  }
  UpdateFiles files;
  {
    ScopedUploadFolder upload(vtdm::RootPath("/tmp") + "/vtlxremote-upload.");
    Log(VTLX_GET_AGENT_VERSION, "Temp Path [%s/%s]", upload.path().c_str(), name.c_str());
    if (!AgentUpdateStoreUpload(request, upload.path(), name, s) || !Unpack(upload.path() + "/" + name, files, s))
      return std::string();
  }
  if (!PackageVerifies(s, VTLX_GET_AGENT_VERSION,
                       [&](const std::string& key) { return VerifyPackageBytes(files.package, files.signature, key); }))
    return std::string();
  ScopedUploadFolder install(vtdm::RootPath("/tmp") + "/vtlxremote-update.");
  if (install.path().empty() || !WriteFile(install.path(), kAgentUpdatePackage, files.package) ||
      !WriteFile(install.path(), kSignature, files.signature)) {
    NotOpened(kAgentUpdatePackage, s);
    return std::string();
  }
  Log(VTLX_GET_AGENT_VERSION, "binary file: %s/%s", install.path().c_str(), kAgentUpdatePackage);
  GetFileVersion(install.path(), s.acStatus);
  return install.Keep();
}

bool ReadFile(const std::string& path, std::string& out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out.clear();
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) {
    out.append(buf, n);
    if (out.size() > kMaxUpdateUnpacked) break;
  }
  const bool ok = !ferror(f) && out.size() <= kMaxUpdateUnpacked;
  fclose(f);
  return ok;
}

// The update thread: its own copy of the argument vector, the handler woken
// as soon as it is taken (the serving thread never waits out the thread's
// pause), the script run 7 seconds after the request.
struct UpdateRun {
  std::vector<std::string> argv;
  std::mutex m;
  std::condition_variable cv;
  bool copied = false;
};

pthread_t g_lastUpdate;
bool g_haveUpdate = false;
std::mutex g_updateThreadMutex;

void* VTLXUpdateAgent(void* arg) {
  auto* run = static_cast<UpdateRun*>(arg);
  std::vector<std::string> argv;
  {
    // Woken under the mutex: the handler, which owns run, can only return
    // once this thread has let go of it.
    std::lock_guard<std::mutex> hold(run->m);
    argv = run->argv;
    run->copied = true;
    run->cv.notify_all();
  }
  vtdm::SleepMs(2000);
  vtdm::SleepMs(5000);
  vtdm::RunResult result;
  vtdm::RunProgram(argv, result);
  return nullptr;
}

}  // namespace

bool VerifyPackageSignature(const std::string& package, const std::string& signature,
                            const std::string& publicKeyPem) {
  std::string data, sig;
  return ReadFile(package, data) && ReadFile(signature, sig) && VerifyPackageBytes(data, sig, publicKeyPem);
}

bool VerifyPackageBytes(const std::string& package, const std::string& signature, const std::string& publicKeyPem) {
  if (signature.empty()) return false;
  FILE* f = fopen(publicKeyPem.c_str(), "r");
  if (f == nullptr) return false;
  EVP_PKEY* key = PEM_read_PUBKEY(f, nullptr, nullptr, nullptr);
  fclose(f);
  if (key == nullptr) return false;
  const int id = EVP_PKEY_get_base_id(key);
  const EVP_MD* md = (id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = ctx != nullptr && EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                   reinterpret_cast<const unsigned char*>(package.data()), package.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok;
}

void FinishAgentUpdate() {
  std::lock_guard<std::mutex> hold(g_updateThreadMutex);
  if (!g_haveUpdate) return;
  pthread_join(g_lastUpdate, nullptr);
  g_haveUpdate = false;
}

// The hooks of the two rows, once the password matched.
int AgentVersionOf(AgentUpdateRequest& in, Status& out) {
  // The new upload replaces the last one and its folder.
  RemoveUploadFolder(g_updateFolder);
  g_updateFolder = ReceivePackage(in, out);
  return out.iStatus;
}

int UpdateAgentOf(AgentUpdateRequest&, Status& out) {
  if (g_updateFolder.empty()) {
    Log(VTLX_AGENT_UPDATE, "No verified agent package was uploaded");
    AgentUpdateSetText(out, "No verified agent package was uploaded.\n");
    return -1;
  }
  if (!PackageVerifies(out, VTLX_AGENT_UPDATE, [](const std::string& key) {
        return VerifyPackageSignature(g_updateFolder + "/" + kAgentUpdatePackage, g_updateFolder + "/" + kSignature,
                                      key);
      }))
    return out.iStatus;
  std::unique_ptr<UpdateRun> run(new UpdateRun);
  run->argv = {CoreGetInstallScriptName(), g_updateFolder};
  Log(VTLX_AGENT_UPDATE, "threadArg.message is: %s %s", run->argv[0].c_str(), run->argv[1].c_str());
  std::lock_guard<std::mutex> threads(g_updateThreadMutex);
  if (g_haveUpdate) pthread_detach(g_lastUpdate);  // an earlier run goes on alone
  g_haveUpdate = false;
  const int rc = pthread_create(&g_lastUpdate, nullptr, VTLXUpdateAgent, run.get());
  if (rc != 0) {
    Log(VTLX_AGENT_UPDATE, rc == EAGAIN   ? "pthread_create failed (%d) (insufficient resources)"
                           : rc == EINVAL ? "pthread_create failed (%d) (invalid arguments)"
                                          : "pthread_create failed (%d) (unknown error)",
        rc);
    AgentUpdateSetText(out, "Thread creation failed!");
    return -1;
  }
  g_haveUpdate = true;
  Log(VTLX_AGENT_UPDATE, "RPC thread waiting for script thread to copy command...");
  std::unique_lock<std::mutex> hold(run->m);
  run->cv.wait(hold, [&] { return run->copied; });
  Log(VTLX_AGENT_UPDATE, "RPC thread waiting complete.");
  return 0;
}
