#pragma once
// The base of every local HTTP(S) server of the tests, benchmarks and tools: binds
// 127.0.0.1 on an ephemeral port and serves on a thread of its own until Stop. Routes and
// settings go on http() before Start. A derived server calls Stop() in its own destructor,
// so that no handler runs while its members go.
//
//   OvyraTest::LocalHttpServer s;
//   s.http().Get("/x", [](auto&, auto& res) { res.set_content("x", "text/plain"); });
//   ASSERT_TRUE(s.Start());  ... s.Origin() + "/x" ...
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace OvyraTest {

class LocalHttpServer {
 public:
  // Plain HTTP.
  LocalHttpServer();
  // HTTPS with the given certificate and key (not owned; they must outlive Start()).
  LocalHttpServer(X509* cert, EVP_PKEY* key);
  virtual ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Binds and starts serving; false when no port could be bound.
  virtual bool Start();
  // Stops serving and joins the thread; a second call does nothing.
  virtual void Stop();
  int Port() const { return port_; }
  bool IsTls() const { return tls_; }
  // "http://127.0.0.1:port" (or https).
  std::string Origin() const;
  httplib::Server& http() { return *server_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool tls_ = false;
};

}  // namespace OvyraTest
