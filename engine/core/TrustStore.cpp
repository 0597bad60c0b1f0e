#include "engine/core/TrustStore.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace OvyraEngine {

namespace {

// curl prepares the store only after the context hook has run, and then works on the store
// it finds there: it adds the certificate folder (already present: nothing changes) and
// sets these chain flags. Setting them up front means a shared store is never changed.
constexpr unsigned long kCurlChainFlags = X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN;

// Stores made from the system authorities (parsed once into `base_`) with an extra file's
// authorities added, one per extra file and content.
class SharedStores {
 public:
  static SharedStores& Get() {
    static SharedStores* s = new SharedStores();  // transfers may run during static destruction
    return *s;
  }

  // A reference to the store for this extra file (empty: none), or null with *fail when it
  // cannot be built.
  X509_STORE* Acquire(const std::string& extraPath, CURLcode* fail) {
    std::string extra;
    if (!extraPath.empty()) {
      std::ifstream f(extraPath, std::ios::binary);
      if (!f) {
        *fail = CURLE_SSL_CACERT_BADFILE;
        return nullptr;
      }
      extra.assign(std::istreambuf_iterator<char>(f), {});
    }
    std::lock_guard lk(mu_);
    if (!LoadBase()) {
      *fail = CURLE_SSL_CACERT_BADFILE;
      return nullptr;
    }
    for (auto& e : entries_)
      if (e.extraPath == extraPath && e.extra == extra) {
        X509_STORE_up_ref(e.store);
        return e.store;
      }
    X509_STORE* store = Build(extraPath);
    if (!store) {
      *fail = CURLE_SSL_CACERT_BADFILE;
      return nullptr;
    }
    // A few extra files at most are in use; the oldest goes first.
    if (entries_.size() >= 4) {
      X509_STORE_free(entries_.front().store);
      entries_.erase(entries_.begin());
    }
    entries_.push_back({extraPath, std::move(extra), store});
    X509_STORE_up_ref(store);
    return store;
  }

 private:
  struct Entry {
    std::string extraPath;
    std::string extra;
    X509_STORE* store;
  };

  // The bundle and folder curl would load itself, as built into it. A failed read is tried
  // again by the next connection, as curl would.
  bool LoadBase() {
    if (base_) return true;
    CURL* probe = curl_easy_init();
    if (!probe) return false;
    char* file = nullptr;
    char* dir = nullptr;
    curl_easy_getinfo(probe, CURLINFO_CAINFO, &file);
    curl_easy_getinfo(probe, CURLINFO_CAPATH, &dir);
    std::string caFile = file ? file : "";
    caDir_ = dir ? dir : "";
    curl_easy_cleanup(probe);
    X509_STORE* base = X509_STORE_new();
    if (!base) return false;
    if (!caFile.empty() && X509_STORE_load_file(base, caFile.c_str()) != 1) {
      X509_STORE_free(base);
      return false;
    }
    base_ = base;
    return true;
  }

  X509_STORE* Build(const std::string& extraPath) {
    X509_STORE* store = X509_STORE_new();
    if (!store) return nullptr;
    bool ok = true;
    // The parsed certificates are shared, not parsed again.
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(base_);
    for (int i = 0; ok && i < sk_X509_OBJECT_num(objects); ++i) {
      X509_OBJECT* o = sk_X509_OBJECT_value(objects, i);
      if (X509* cert = X509_OBJECT_get0_X509(o))
        ok = X509_STORE_add_cert(store, cert) == 1;
      else if (X509_CRL* crl = X509_OBJECT_get0_X509_CRL(o))
        ok = X509_STORE_add_crl(store, crl) == 1;
    }
    // The folder is looked up by subject hash when a chain needs it, as curl sets it up.
    if (ok && !caDir_.empty()) ok = X509_STORE_load_path(store, caDir_.c_str()) == 1;
    if (ok && !extraPath.empty()) ok = X509_STORE_load_file(store, extraPath.c_str()) == 1;
    if (ok) ok = X509_STORE_set_flags(store, kCurlChainFlags) == 1;
    if (!ok) {
      X509_STORE_free(store);
      return nullptr;
    }
    return store;
  }

  std::mutex mu_;
  X509_STORE* base_ = nullptr;  // never verifies anything itself
  std::string caDir_;
  std::vector<Entry> entries_;
};

CURLcode OnSslContext(CURL*, void* sslctx, void* user) {
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  const auto* extra = static_cast<const std::string*>(user);
  CURLcode fail = CURLE_OK;
  X509_STORE* store = SharedStores::Get().Acquire(extra ? *extra : std::string(), &fail);
  if (!store) return fail;
  SSL_CTX_set_cert_store(ctx, store);  // takes our reference, frees the context's own
  return CURLE_OK;
}

}  // namespace

void TrustStore::Use(CURL* e, const std::string* extraCaFile) {
  // A TLS library without the hook keeps curl's own loading.
  if (curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext) != CURLE_OK) return;
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(extraCaFile));
  // No bundle for curl to parse per connection. The folder stays set: it costs nothing
  // until a lookup, and without it curl would cache a store of its own and put that in
  // place of ours on later connections.
  curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
}

}  // namespace OvyraEngine
