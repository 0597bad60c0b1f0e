#pragma once
// A local stand-in for the analytics and bug-report services: records every request
// (method, path, form fields in order) and answers {"ret":0}, or {"ret":1} while failing.
// Binds 127.0.0.1 on an ephemeral port; usable in-process by tests.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/LocalHttpServer.h"

namespace OvyraTools {

class UploadServer : public OvyraTest::LocalHttpServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> fields;  // form fields, body order
    std::string body;
    std::string Field(const std::string& name) const {
      for (auto& [k, v] : fields)
        if (k == name) return v;
      return {};
    }
  };

  UploadServer() = default;
  ~UploadServer() override { Stop(); }
  UploadServer(const UploadServer&) = delete;
  UploadServer& operator=(const UploadServer&) = delete;

  // The next `times` answers are {"ret":1} (-1: all of them).
  void SetFailing(int times) { failing_ = times; }
  // Called on the server's thread for every request (set before Start).
  std::function<void(const Request&)> onRequest;
  // Answers with this HTTP status instead (0: back to 200).
  void SetStatus(int status) { status_ = status; }

  bool Start() override {
    http().set_keep_alive_max_count(1);
    http().set_tcp_nodelay(true);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
    http().Get(R"(/.*)", handler);
    http().Post(R"(/.*)", handler);
    return LocalHttpServer::Start();
  }

  std::vector<Request> Requests() {
    std::lock_guard lk(mu_);
    return requests_;
  }
  size_t Count() {
    std::lock_guard lk(mu_);
    return requests_.size();
  }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    Request r{req.method, req.path, {}, req.body};
    // Read from the body itself: the order of the fields is part of what tests check.
    for (const auto& seg : Split(req.body)) {
      auto eq = seg.find('=');
      std::string key = httplib::detail::decode_url(seg.substr(0, eq), true);
      std::string val = eq == std::string::npos ? std::string() : httplib::detail::decode_url(seg.substr(eq + 1), true);
      r.fields.emplace_back(std::move(key), std::move(val));
    }
    if (onRequest) onRequest(r);
    bool fail = false;
    {
      std::lock_guard lk(mu_);
      requests_.push_back(std::move(r));
      if (failing_ != 0) {
        fail = true;
        if (failing_ > 0) --failing_;
      }
    }
    if (status_ != 0) res.status = status_;
    res.set_content(fail ? R"({"ret":1})" : R"({"ret":0})", "application/json");
  }
  static std::vector<std::string> Split(const std::string& body) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < body.size()) {
      size_t amp = body.find('&', start);
      if (amp == std::string::npos) amp = body.size();
      if (amp > start) out.push_back(body.substr(start, amp - start));
      start = amp + 1;
    }
    return out;
  }

  std::mutex mu_;
  std::vector<Request> requests_;
  std::atomic<int> failing_{0};
  std::atomic<int> status_{0};
};

}  // namespace OvyraTools
