// Whole-buffer encryption of the command line utility's remembered hosts:
// AES-256 in CBC mode with PKCS#7 padding, under key material derived from a
// 6,400-byte key table. The key table is this user's own: generated from the
// system's random source on first use and kept, mode 0600, in the settings
// folder beside the files it protects; nothing of it is built into the program.
#ifndef VTDM_CLI_MODEL_CLICRYPTO_H
#define VTDM_CLI_MODEL_CLICRYPTO_H

#include <cstddef>
#include <string>

class Encryption {
 public:
  virtual ~Encryption() {}
  virtual char* Encrypt(const char* plain, unsigned int* length, int* status) = 0;
  virtual char* Decrypt(const char* cipher, int* length, int* status) = 0;
  virtual int GetEncryptedLength() = 0;
  virtual int GetDecryptedLength() = 0;
};

class AES256CBC : public Encryption {
 public:
  enum { kKeyTableSize = 6400, kSeedSize = 64, kPrefixSize = 32 };

  // Key material from this user's key table (created on first use). Throws
  // int -1 when the table cannot be read or created, or the key cannot be
  // derived.
  AES256CBC();
  // Key material from the given table of kKeyTableSize bytes.
  explicit AES256CBC(const unsigned char* keyTable);
  // Key material given as it is: 64 bytes of key (AES-256 uses the first 32)
  // and a 16-byte initialisation vector.
  AES256CBC(const unsigned char* key64, const unsigned char* iv16);
  ~AES256CBC() override;
  AES256CBC(const AES256CBC&) = delete;
  AES256CBC& operator=(const AES256CBC&) = delete;

  char* Encrypt(const char* plain, unsigned int* length, int* status) override;
  char* Decrypt(const char* cipher, int* length, int* status) override;
  int GetEncryptedLength() override;
  int GetDecryptedLength() override;

  // The fixed text that opens every plaintext (kPrefixSize characters).
  static const char* Prefix();

  // The sealed form of the remembered-hosts file: the header kSealHeader,
  // a fresh random 12-byte nonce, the AES-256-GCM ciphertext of the text and
  // its 16-byte tag, which covers the header as well. The key is the second
  // half of the key material, which the CBC form never uses. Seal: 0, or 2
  // set-up, 3 encryption, 4 final block or tag, 8 no random nonce. Open: 0
  // with the text, or 5 set-up, 6 decryption, 7 the tag does not match (a
  // changed or cut file, or other key material), 9 not a sealed file.
  enum { kSealHeaderSize = 16, kSealNonceSize = 12, kSealTagSize = 16 };
  static const char kSealHeader[kSealHeaderSize + 1];
  static bool IsSealed(const char* data, size_t length);
  int Seal(const std::string& text, std::string& sealed) const;
  int Open(const char* data, size_t length, std::string& text) const;

  // Digest by name ("sha256", "sha512"): 0, or 21 unknown digest, 22 set-up,
  // 23 input, 24 finish failed.
  static int Compute_Digest(const char* name, const unsigned char* input, size_t inputLength,
                            unsigned char* output, unsigned int* outputLength);

  // This user's key table: read from path, or, when there is no such file,
  // made from the random source and stored there (mode 0600, never replacing
  // a table another run stored first). False when the file is not a key
  // table or cannot be made.
  static bool LoadKeyTable(const std::string& path, unsigned char* table);

 private:
  void Initialize(const unsigned char* keyTable);
  void FreeEncrypted();
  void FreeDecrypted();

  char* m_encryptBuf = nullptr;
  char* m_decryptBuf = nullptr;
  unsigned char m_key[64] = {};
  unsigned char m_iv[16] = {};
  int m_encryptLen = 0;
  int m_decryptLen = 0;
  size_t m_encryptCap = 0;  // sizes of the buffers, for clearing on release
  size_t m_decryptCap = 0;
};

// File name of the key table in the settings folder.
extern const char kPersistKeyFileName[];

#endif
