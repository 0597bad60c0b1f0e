#pragma once
// The authorities HTTPS transfers trust. curl would read and parse the whole system bundle
// for every new connection; here it is read once per process, on the first TLS connection,
// and one store is shared by every transfer.
#include <curl/curl.h>

#include <string>

namespace OvyraEngine {

class TrustStore {
 public:
  // Makes e's TLS connections verify their peer against the shared store: the system
  // bundle and certificate folder curl uses by default, plus the authorities in
  // *extraCaFile when it is given and not empty (read as it is at connect time). The
  // string must outlive the transfer. Chain flags and the host-name check stay curl's.
  static void Use(CURL* e, const std::string* extraCaFile);
};

}  // namespace OvyraEngine
