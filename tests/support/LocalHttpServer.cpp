#include "tests/support/LocalHttpServer.h"

// The Debian build of the HTTP library is not instrumented, so the thread sanitizer cannot
// see its internal locking and reports its own worker threads. Those reports are about the
// test servers, not the client. Defined here, beside Start, so that every binary with a
// local server links it exactly once.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
  return "race:libcpp-httplib.so\ncalled_from_lib:libcpp-httplib.so\n";
}
#endif

namespace OvyraTest {

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {}

LocalHttpServer::LocalHttpServer(X509* cert, EVP_PKEY* key)
    : server_(std::make_unique<httplib::SSLServer>(cert, key)), tls_(true) {
  // The key exchange in fast groups. A client whose first group is slower (P-384 costs
  // about 1 ms an operation, four a handshake) is asked once for one of these, which it
  // also offers; its own settings and checks stay as they are. Should the library refuse
  // the list, the system's groups stay and only the speed differs.
  SSL_CTX_set1_groups_list(static_cast<httplib::SSLServer&>(*server_).ssl_context(), "X25519:P-256");
}

LocalHttpServer::~LocalHttpServer() { LocalHttpServer::Stop(); }

bool LocalHttpServer::Start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::yield();
  return true;
}

void LocalHttpServer::Stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string LocalHttpServer::Origin() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace OvyraTest
