// AES-256-CBC of the remembered-hosts file, through libcrypto's EVP interface.
#include "CliCrypto.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "CliDebugLog.h"
#include "SysRoot.h"
#include "Utility.h"

const char kPersistKeyFileName[] = "PelorPersist.key";

namespace {

// Encrypt puts these 32 characters, without their terminator, ahead of the text, and Decrypt steps
// over the same number. A change of length moves the text in every CBC file already written.
const char kPlainPrefix[] = "PelorPersistedHostsFileVersion01";
static_assert(sizeof(kPlainPrefix) == AES256CBC::kPrefixSize + 1, "prefix of 32 characters");

// The i-th seed byte is the table byte at SeedPosition(i): 64 distinct
// positions spread over the table (97 is prime to the table's size).
size_t SeedPosition(size_t i) { return (i * 97 + 41) % AES256CBC::kKeyTableSize; }

// Frees a buffer that may hold secrets, clearing it first.
void ClearFree(char*& buf, size_t& cap) {
  // cap must still be the allocated size here, because that many bytes are cleared. Resetting both
  // afterwards makes a second release harmless.
  if (buf) OPENSSL_clear_free(buf, cap);
  buf = nullptr;
  cap = 0;
}

// The digests the key is derived with are taken directly: a look-up by name
// first registers every digest the library knows, which costs more than the
// key derivation itself on each start of the utility.
const EVP_MD* DigestNamed(const char* name) {
  if (strcmp(name, "sha256") == 0) return EVP_sha256();
  if (strcmp(name, "sha512") == 0) return EVP_sha512();
  // Only names other than the two above pay for the registration. An unknown name ends as null,
  // which Compute_Digest reports as 21.
  OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
  return EVP_get_digestbyname(name);
}

// The key material last derived in this process, with the table it came
// from. It is kept in memory only (cleared when the process ends) and never
// written or logged.
class KeptKey {
 public:
  ~KeptKey() { Clear(); }
  // The kept key material when it was derived from a table of these bytes.
  bool Take(const unsigned char* table, unsigned char* key, unsigned char* iv) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The whole table is compared, in a time that does not depend on where it differs. On false,
    // key and iv are left untouched and the caller has to derive them.
    if (!m_valid || CRYPTO_memcmp(m_table, table, sizeof m_table) != 0) return false;
    memcpy(key, m_key, sizeof m_key);
    memcpy(iv, m_iv, sizeof m_iv);
    return true;
  }
  // Replaces whatever was kept before. The copies are made under the lock, so Take in another
  // thread never sees the table of one derivation with the key of another.
  void Keep(const unsigned char* table, const unsigned char* key, const unsigned char* iv) {
    std::lock_guard<std::mutex> hold(m_lock);
    memcpy(m_table, table, sizeof m_table);
    memcpy(m_key, key, sizeof m_key);
    memcpy(m_iv, iv, sizeof m_iv);
    m_valid = true;
  }

 private:
  // Takes no lock, as only the destructor calls it.
  void Clear() {
    OPENSSL_cleanse(m_table, sizeof m_table);
    OPENSSL_cleanse(m_key, sizeof m_key);
    OPENSSL_cleanse(m_iv, sizeof m_iv);
    m_valid = false;
  }
  std::mutex m_lock;
  bool m_valid = false;
  unsigned char m_table[AES256CBC::kKeyTableSize] = {};
  unsigned char m_key[64] = {};
  unsigned char m_iv[16] = {};
};

// The object is built on the first call, which the language makes thread-safe, and destroyed at
// normal process exit, when its destructor wipes the key material.
KeptKey& KeptKeyMaterial() {
  static KeptKey kept;
  return kept;
}

// Frees the context on each way out of a function. The allocation may have failed, so users test
// ctx for null before the first EVP call.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

AES256CBC::AES256CBC() {
  unsigned char table[kKeyTableSize];
  Utility::Text path;
  gUtil.GetPersistFilePath(path, kPersistKeyFileName, false);
  if (path.IsEmpty() || !LoadKeyTable(path.GetString(), table)) {
    OPENSSL_cleanse(table, sizeof table);
    TslyDebugPelorCli::Print(4, "Key table unavailable in AES256CBC::Initialize() ctor\n");
    // The destructor does not run for an object whose constructor throws, so the table is wiped by
    // hand first. The key fields still hold only their initial zeros.
    throw -1;
  }
  // The table is read each time, so a table written over or replaced is the
  // one used; the key material is derived again only when its bytes differ.
  if (!KeptKeyMaterial().Take(table, m_key, m_iv)) {
    Initialize(table);
    // Reached only when Initialize did not throw, so a failed derivation is never kept.
    KeptKeyMaterial().Keep(table, m_key, m_iv);
  }
  OPENSSL_cleanse(table, sizeof table);
}

// Derives afresh and neither reads nor changes the process-wide kept key.
AES256CBC::AES256CBC(const unsigned char* keyTable) { Initialize(keyTable); }

AES256CBC::AES256CBC(const unsigned char* key64, const unsigned char* iv16) {
  // All 64 bytes matter: CBC takes the first 32, while Seal and Open take the 32 that follow.
  memcpy(m_key, key64, sizeof m_key);
  memcpy(m_iv, iv16, sizeof m_iv);
}

// Pointers returned by Encrypt and Decrypt lead into these buffers, so they end with the object.
AES256CBC::~AES256CBC() {
  FreeEncrypted();
  FreeDecrypted();
  OPENSSL_cleanse(m_key, sizeof m_key);
  OPENSSL_cleanse(m_iv, sizeof m_iv);
}

const char* AES256CBC::Prefix() { return kPlainPrefix; }

void AES256CBC::FreeEncrypted() { ClearFree(m_encryptBuf, m_encryptCap); }
void AES256CBC::FreeDecrypted() { ClearFree(m_decryptBuf, m_decryptCap); }

// Derivation in two steps: SHA-256 over the 64 seed bytes, then SHA-512 over that digest. The
// second digest is the key material, and the vector is cut from the first. The same table gives
// the same result, which is what keeps stored files readable.
void AES256CBC::Initialize(const unsigned char* keyTable) {
  unsigned char seed[kSeedSize];
  // The positions run 41, 138, 235 and so on up to 63 * 97 + 41 = 6152, so with 64 seed bytes the
  // remainder never wraps.
  for (size_t i = 0; i < kSeedSize; ++i) seed[i] = keyTable[SeedPosition(i)];

  unsigned char digest256[32] = {};
  unsigned int len256 = 0;
  bool have256 = Compute_Digest("sha256", seed, sizeof seed, digest256, &len256) == 0;
  if (!have256) {
    memset(digest256, 0, sizeof digest256);
    TslyDebugPelorCli::Print(4, "Compute_Digest failed for sha256 in AES256CBC::Initialize() ctor\n");
  }
  unsigned char digest512[64] = {};
  unsigned int len512 = 0;
  // The input is normally the 32-byte digest. The 64-byte seed goes in directly only when SHA-256
  // failed, and that gives a different key.
  int rc = have256 ? Compute_Digest("sha512", digest256, sizeof digest256, digest512, &len512)
                   : Compute_Digest("sha512", seed, sizeof seed, digest512, &len512);
  OPENSSL_cleanse(seed, sizeof seed);
  if (rc != 0) {
    OPENSSL_cleanse(digest256, sizeof digest256);
    TslyDebugPelorCli::Print(4, "Compute_Digest failed for sha512 in AES256CBC::Initialize() ctor\n");
    throw -1;
  }
  memcpy(m_key, digest512, sizeof m_key);
  // Bytes 1 to 16 of the 32-byte digest. Moving this window would make existing CBC files
  // unreadable.
  memcpy(m_iv, digest256 + 1, sizeof m_iv);
  OPENSSL_cleanse(digest256, sizeof digest256);
  OPENSSL_cleanse(digest512, sizeof digest512);
}

// The output must have room for the whole digest, 32 bytes for sha256 and 64 for sha512. The first
// step that fails decides the status, and the later steps are not tried.
int AES256CBC::Compute_Digest(const char* name, const unsigned char* input, size_t inputLength,
                              unsigned char* output, unsigned int* outputLength) {
  const EVP_MD* md = DigestNamed(name);
  if (!md) {
    TslyDebugPelorCli::Print(4, "EVP_get_digestbyname() failed in AES256CBC::Compute_Digest()\n");
    return 21;
  }
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return 22;
  EVP_MD_CTX_set_flags(ctx, EVP_MD_CTX_FLAG_ONESHOT);
  int status = 0;
  if (EVP_DigestInit_ex(ctx, md, nullptr) != 1) {
    TslyDebugPelorCli::Print(4, "EVP_DigestInit_ex() failed in AES256CBC::Compute_Digest()\n");
    status = 22;
  } else if (EVP_DigestUpdate(ctx, input, inputLength) != 1) {
    TslyDebugPelorCli::Print(4, "EVP_DigestUpdate() failed in AES256CBC::Compute_Digest()\n");
    status = 23;
  } else if (EVP_DigestFinal_ex(ctx, output, outputLength) != 1) {
    TslyDebugPelorCli::Print(4, "EVP_DigestFinal_ex() failed in AES256CBC::Compute_Digest()\n");
    status = 24;
  }
  EVP_MD_CTX_free(ctx);
  return status;
}

// The result belongs to this object and lasts until the next Encrypt or the destructor. *length is
// only read; the size of the ciphertext comes from GetEncryptedLength.
char* AES256CBC::Encrypt(const char* plain, unsigned int* length, int* status) {
  *status = 0;
  const size_t count = *length;
  // Prefix, text and a closing zero are all encrypted. A text of 10 bytes makes 10 + 32 + 1 = 43,
  // which padding brings to 48 bytes of ciphertext.
  const size_t plainCap = count + kPrefixSize + 1;
  char* plainBuf = static_cast<char*>(calloc(1, plainCap));
  if (!plainBuf) {
    TslyDebugPelorCli::Print(4, "pPlainBuf MEMALLOC failed in AES256CBC::Encrypt\n");
    *status = 1;
    return nullptr;
  }
  memcpy(plainBuf, kPlainPrefix, kPrefixSize);
  if (count) memcpy(plainBuf + kPrefixSize, plain, count);

  // The earlier result is released only after the plaintext was copied.
  FreeEncrypted();
  m_encryptLen = 0;
  // Padding adds at most 16 bytes to the count + 33 of plaintext, so count + 49 and the zero set
  // behind the ciphertext fit into count + 64.
  m_encryptCap = count + 64;
  m_encryptBuf = static_cast<char*>(calloc(1, m_encryptCap));
  if (!m_encryptBuf) {
    m_encryptCap = 0;
    TslyDebugPelorCli::Print(4, "m_encryptBuf MEMALLOC failed in AES256CBC::Encrypt\n");
    *status = 1;
  } else {
    CipherCtx c;
    unsigned char* out = reinterpret_cast<unsigned char*>(m_encryptBuf);
    int n = 0, last = 0;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, m_key, m_iv) != 1) {
      TslyDebugPelorCli::Print(4, "EVP_EncryptInit_ex() failed in AES256CBC::Encrypt\n");
      *status = 2;
    } else if (EVP_EncryptUpdate(c.ctx, out, &n, reinterpret_cast<unsigned char*>(plainBuf),
                                 static_cast<int>(plainCap)) != 1) {
      TslyDebugPelorCli::Print(4, "EVP_EncryptUpdate() failed in AES256CBC::Encrypt\n");
      *status = 3;
    } else if (EVP_EncryptFinal_ex(c.ctx, out + n, &last) != 1) {
      TslyDebugPelorCli::Print(4, "EVP_EncryptFinal_ex() failed in AES256CBC::Encrypt\n");
      *status = 4;
    } else {
      m_encryptLen = n + last;
      m_encryptBuf[m_encryptLen] = 0;
    }
  }
  if (*status != 0) {
    // Drops a partial ciphertext. FreeEncrypted also nulls the pointer, so the return below hands
    // out null.
    m_encryptLen = 0;
    FreeEncrypted();
  }
  OPENSSL_clear_free(plainBuf, plainCap);
  return m_encryptBuf;
}

// Like Encrypt, it keeps the result in the object, and the next call releases it. Callers must not
// free the returned pointer, which does not point at the start of the allocation.
char* AES256CBC::Decrypt(const char* cipher, int* length, int* status) {
  *status = 0;
  FreeDecrypted();
  m_decryptLen = 0;
  // A zero or negative length becomes empty input, which has no padding block, so the final step
  // refuses it with status 7.
  const size_t count = *length > 0 ? static_cast<size_t>(*length) : 0;
  // The cipher may write up to a block more than it is given before the
  // padding is checked; the prefix and the closing zero need the rest.
  m_decryptCap = count + kPrefixSize + 1 + 16;
  m_decryptBuf = static_cast<char*>(calloc(1, m_decryptCap));
  if (!m_decryptBuf) {
    m_decryptCap = 0;
    TslyDebugPelorCli::Print(4, "m_decryptBuf MEMALLOC failed in AES256CBC::Decrypt\n");
    *status = 1;
    return nullptr;
  }
  CipherCtx c;
  unsigned char* out = reinterpret_cast<unsigned char*>(m_decryptBuf);
  int n = 0, last = 0;
  if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, m_key, m_iv) != 1) {
    TslyDebugPelorCli::Print(4, "EVP_DecryptInit_ex() failed in AES256CBC::Decrypt\n");
    *status = 5;
  } else if (EVP_DecryptUpdate(c.ctx, out, &n, reinterpret_cast<const unsigned char*>(cipher),
                               static_cast<int>(count)) != 1) {
    *status = 6;
  } else if (EVP_DecryptFinal_ex(c.ctx, out + n, &last) != 1) {
    TslyDebugPelorCli::Print(4, "EVP_DecryptFinal_ex() failed in AES256CBC::Decrypt\n");
    *status = 7;
  } else {
    m_decryptLen = n + last;
    m_decryptBuf[m_decryptLen] = 0;
    // Steps over the prefix. The buffer is at least kPrefixSize + 17 bytes long, so this address
    // lies inside it even for a very short plaintext.
    return m_decryptBuf + kPrefixSize;
  }
  m_decryptLen = 0;
  FreeDecrypted();
  return nullptr;
}

int AES256CBC::GetEncryptedLength() { return m_encryptLen; }
// Counts the prefix and the encrypted closing zero too: 43 for a text of 10 bytes, although the
// pointer from Decrypt starts 32 bytes in.
int AES256CBC::GetDecryptedLength() { return m_decryptLen; }

bool AES256CBC::LoadKeyTable(const std::string& path, unsigned char* table) {
  // The second round is for a run that lost the race to store its table: it reads the winner's
  // table instead of using its own.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string data;
    if (vtdm::ReadRegularFile(path, data)) {
      // A file of another size is refused and left as it is, not replaced by a new table.
      bool ok = data.size() == kKeyTableSize;
      if (ok) memcpy(table, data.data(), kKeyTableSize);
      OPENSSL_cleanse(&data[0], data.size());
      return ok;
    }
    // Only a missing file leads to a new table. After any other read error the existing one may
    // still be good, and files encrypted under it need it.
    if (errno != ENOENT) return false;
    // First use: write a fresh table beside the final name, then link it into
    // place, which fails when another run stored its table first.
    unsigned char fresh[kKeyTableSize];
    if (RAND_bytes(fresh, sizeof fresh) != 1) return false;
    std::string tmpl = path + ".XXXXXX";
    int fd = mkstemp(&tmpl[0]);
    if (fd < 0) {
      OPENSSL_cleanse(fresh, sizeof fresh);
      return false;
    }
    // The table is complete and synced before it gets its final name, so no other run can read
    // half of one there.
    bool written = fchmod(fd, 0600) == 0 && write(fd, fresh, sizeof fresh) == sizeof fresh &&
                   fsync(fd) == 0;
    written = close(fd) == 0 && written;
    bool linked = written && link(tmpl.c_str(), path.c_str()) == 0;
    // The temporary name goes in either case. After a successful link the file lives on under its
    // final name.
    unlink(tmpl.c_str());
    if (linked) {
      memcpy(table, fresh, sizeof fresh);
      OPENSSL_cleanse(fresh, sizeof fresh);
      return true;
    }
    OPENSSL_cleanse(fresh, sizeof fresh);
    if (!written || errno != EEXIST) return false;
  }
  return false;
}

// ---- The sealed form ----

const char AES256CBC::kSealHeader[kSealHeaderSize + 1] = "PelorPersist v2\n";
static_assert(sizeof(AES256CBC::kSealHeader) == AES256CBC::kSealHeaderSize + 1, "header of 16 bytes");

bool AES256CBC::IsSealed(const char* data, size_t length) {
  // The smallest sealed form is 16 + 12 + 16 = 44 bytes, that of an empty text. The tag is not
  // checked here; Open does that.
  return data && length >= kSealHeaderSize + kSealNonceSize + kSealTagSize &&
         memcmp(data, kSealHeader, kSealHeaderSize) == 0;
}

int AES256CBC::Seal(const std::string& text, std::string& sealed) const {
  // Cleared before text is read, so the two must be different strings. After a failure sealed
  // stays empty.
  sealed.clear();
  unsigned char nonce[kSealNonceSize];
  // GCM loses its protection when a nonce repeats under one key, so each call draws a new one.
  if (RAND_bytes(nonce, sizeof nonce) != 1) return 8;
  // A text of 10 bytes gives 16 + 12 + 10 + 16 = 54, with the ciphertext starting at offset 28.
  std::string out(kSealHeaderSize + kSealNonceSize + text.size() + kSealTagSize, '\0');
  memcpy(&out[0], kSealHeader, kSealHeaderSize);
  memcpy(&out[kSealHeaderSize], nonce, sizeof nonce);
  unsigned char* body = reinterpret_cast<unsigned char*>(&out[kSealHeaderSize + kSealNonceSize]);
  CipherCtx c;
  int n = 0, last = 0, status = 0;
  // The order counts: cipher first, then nonce length, then key and nonce. The update without an
  // output buffer feeds the header in as authenticated data, ahead of any text.
  if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kSealNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, m_key + 32, nonce) != 1 ||
      EVP_EncryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(kSealHeader),
                        kSealHeaderSize) != 1) {
    status = 2;
  } else if (EVP_EncryptUpdate(c.ctx, body, &n, reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size())) != 1) {
    status = 3;
  } else if (EVP_EncryptFinal_ex(c.ctx, body + n, &last) != 1 ||
             EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kSealTagSize, body + n + last) != 1) {
    status = 4;
  }
  if (status != 0) {
    TslyDebugPelorCli::Print(4, "Sealing failed in AES256CBC::Seal, error: %d\n", status);
    OPENSSL_cleanse(&out[0], out.size());
    return status;
  }
  sealed.swap(out);
  return 0;
}

int AES256CBC::Open(const char* data, size_t length, std::string& text) const {
  text.clear();
  if (!IsSealed(data, length)) return 9;
  const unsigned char* nonce = reinterpret_cast<const unsigned char*>(data + kSealHeaderSize);
  const unsigned char* body = nonce + kSealNonceSize;
  // Cannot go below zero, since IsSealed has already asked for at least 44 bytes.
  const size_t bodyLength = length - kSealHeaderSize - kSealNonceSize - kSealTagSize;
  unsigned char tag[kSealTagSize];
  memcpy(tag, body + bodyLength, sizeof tag);
  std::string out(bodyLength, '\0');
  unsigned char* plain = reinterpret_cast<unsigned char*>(&out[0]);
  CipherCtx c;
  int n = 0, last = 0, status = 0;
  // Mirrors the set-up in Seal. The same 16 header bytes must be fed in, or the tag will not
  // match.
  if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kSealNonceSize, nullptr) != 1 ||
      EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, m_key + 32, nonce) != 1 ||
      EVP_DecryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(data),
                        kSealHeaderSize) != 1) {
    status = 5;
  } else if (EVP_DecryptUpdate(c.ctx, plain, &n, body, static_cast<int>(bodyLength)) != 1) {
    status = 6;
  } else if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kSealTagSize, tag) != 1 ||
             EVP_DecryptFinal_ex(c.ctx, plain + n, &last) != 1) {
    status = 7;
  }
  if (status != 0) {
    TslyDebugPelorCli::Print(4, "Opening failed in AES256CBC::Open, error: %d\n", status);
    // Plaintext is written to out before the tag is checked, so after a mismatch it is wiped and
    // never reaches the caller.
    if (!out.empty()) OPENSSL_cleanse(&out[0], out.size());
    return status;
  }
  text.swap(out);
  return 0;
}
