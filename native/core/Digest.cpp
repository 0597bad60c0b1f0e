// MD5 texts and the CRC facility.
#include "native/core/Digest.h"

#include <openssl/evp.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageNames.h"

namespace {

std::atomic<uint32_t> g_crcWorkers{0};

std::string Hex(const unsigned char* digest, unsigned len) {
  static const char* hex = "0123456789abcdef";
  std::string out(OvyraNative::kMD5NameLength, '0');
  for (unsigned i = 0; i < 16 && i < len; ++i) {
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 15];
  }
  return out;
}

}  // namespace

namespace OvyraNative {

std::string MD5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  return Hex(digest, len);
}

std::string MD5HexOfLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return MD5Hex(lower);
}

std::optional<std::string> MD5FileHex(const std::string& path, int& err) {
  err = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    err = errno;
    return std::nullopt;
  }
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  char buf[64 * 1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f.get())) > 0) EVP_DigestUpdate(ctx.get(), buf, n);
  if (std::ferror(f.get())) {
    err = errno ? errno : EIO;
    return std::nullopt;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) return std::nullopt;
  return Hex(digest, len);
}

}  // namespace OvyraNative

extern "C" {

char* Vade_MD5String(const char* text, int32_t length) {
  if (!text) return nullptr;
  // The length is the caller's character count; hashing the whole UTF-8 text keeps
  // names outside ASCII from being cut short.
  (void)length;
  std::string hex = OvyraNative::MD5Hex(text);
  char* out = static_cast<char*>(std::malloc(hex.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, hex.c_str(), hex.size() + 1);
  return out;
}

void Vade_ReleaseMD5String(char* text) { std::free(text); }

// Downloads check nothing themselves (the loader compares CRCs of the version list and
// the disk index); the count is kept for the workers that ask for it.
void Vade_InitCRC(uint32_t workerCount) { g_crcWorkers = workerCount & 0xFF; }

}  // extern "C"
