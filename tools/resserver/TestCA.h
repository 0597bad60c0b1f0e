#pragma once
// A certificate authority made at test time, and a server certificate it signs for
// 127.0.0.1 / localhost. Nothing is read from or written to the system's trust store.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace OvyraTools {

class TestCA {
 public:
  // san: the names the server certificate is valid for.
  // Authorities trusted side by side (one CA file) need names of their own.
  explicit TestCA(const std::string& san = "IP:127.0.0.1,DNS:localhost", const char* name = "Ovyra Test CA") {
    caKey_ = EVP_EC_gen("P-256");
    serverKey_ = EVP_EC_gen("P-256");
    if (!caKey_ || !serverKey_) throw std::runtime_error("TestCA: key generation failed");
    caCert_ = Make(name, caKey_, nullptr, caKey_, true, "");
    serverCert_ = Make("Ovyra Test Server", serverKey_, caCert_, caKey_, false, san);
  }
  ~TestCA() {
    X509_free(caCert_);
    X509_free(serverCert_);
    EVP_PKEY_free(caKey_);
    EVP_PKEY_free(serverKey_);
  }
  TestCA(const TestCA&) = delete;
  TestCA& operator=(const TestCA&) = delete;

  X509* ServerCert() const { return serverCert_; }
  EVP_PKEY* ServerKey() const { return serverKey_; }
  // Writes the authority's certificate as PEM (for a client's CA file).
  void WriteCaPem(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("TestCA: cannot write " + path);
    PEM_write_X509(f, caCert_);
    std::fclose(f);
  }

 private:
  static void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("TestCA: bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }

  static X509* Make(const char* cn, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool ca,
                    const std::string& san) {
    static long serial = 1;
    X509* c = X509_new();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400L * 30);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    if (ca) {
      AddExt(c, issuer, NID_basic_constraints, "critical,CA:TRUE");
      AddExt(c, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      AddExt(c, issuer, NID_basic_constraints, "CA:FALSE");
      AddExt(c, issuer, NID_subject_alt_name, san.c_str());
      AddExt(c, issuer, NID_ext_key_usage, "serverAuth");
    }
    if (!X509_sign(c, issuerKey, EVP_sha256())) throw std::runtime_error("TestCA: signing failed");
    return c;
  }

  EVP_PKEY* caKey_ = nullptr;
  EVP_PKEY* serverKey_ = nullptr;
  X509* caCert_ = nullptr;
  X509* serverCert_ = nullptr;
};

}  // namespace OvyraTools
