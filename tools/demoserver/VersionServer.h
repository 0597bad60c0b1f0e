#pragma once
// The version service over HTTPS for tests, the benchmark and the demo: answers
// "/res/version.php" and the fallback "/<platform>/ResVersion" from lists (the last answer
// repeats), records the queries, can hold answers back until released, and can check each
// query first. Its certificate comes from a test authority made at start (TestCA).
// Header-only (over the shared local server base) so tests link it without the tool.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LocalHttpServer.h"
#include "tools/resserver/ResServer.h"
#include "tools/resserver/TestCA.h"

namespace OvyraTools {

// The authority is made before the server base, which takes its certificate.
struct VersionServerAuthority {
  TestCA ca_;
};

class VersionServer : private VersionServerAuthority, public OvyraTest::LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool stall = false;  // held until Release (or 20 s)
  };
  using Query = std::map<std::string, std::string>;
  // A refusal for a query, or nothing to answer it normally.
  using Check = std::function<std::optional<Answer>(const Query&)>;

  VersionServer() : LocalHttpServer(ca_.ServerCert(), ca_.ServerKey()) {
    http().set_keep_alive_max_count(1);
    http().Get("/res/version.php", [this](const httplib::Request& rq, httplib::Response& rs) {
      Answer a;
      {
        std::lock_guard lk(mu_);
        Query q;
        for (auto& [k, v] : rq.params) q[k] = v;
        queries_.push_back(q);
        order_.push_back("version.php");
        std::optional<Answer> refused = check_ ? check_(q) : std::nullopt;
        a = refused ? *refused : Take(version_);
      }
      Serve(a, rs);
    });
    http().Get(R"(/.*/ResVersion)", [this](const httplib::Request&, httplib::Response& rs) {
      Answer a;
      {
        std::lock_guard lk(mu_);
        ++fallbacks_;
        order_.push_back("ResVersion");
        a = Take(fallback_);
      }
      Serve(a, rs);
    });
  }
  ~VersionServer() override { Stop(); }
  VersionServer(const VersionServer&) = delete;
  VersionServer& operator=(const VersionServer&) = delete;

  void Stop() override {
    Release();
    LocalHttpServer::Stop();
  }

  void SetVersionAnswers(std::vector<Answer> a) {
    std::lock_guard lk(mu_);
    version_.assign(a.begin(), a.end());
  }
  void SetFallbackAnswers(std::vector<Answer> a) {
    std::lock_guard lk(mu_);
    fallback_.assign(a.begin(), a.end());
  }
  void SetCheck(Check c) {
    std::lock_guard lk(mu_);
    check_ = std::move(c);
  }
  void Release() {
    std::lock_guard lk(mu_);
    released_ = true;
    cv_.notify_all();
  }
  std::vector<Query> Queries() {
    std::lock_guard lk(mu_);
    return queries_;
  }
  int Fallbacks() {
    std::lock_guard lk(mu_);
    return fallbacks_;
  }
  // "version.php" and "ResVersion" in the order they came.
  std::vector<std::string> Order() {
    std::lock_guard lk(mu_);
    return order_;
  }
  // The authority's certificate, for the client's extra CA file.
  void WriteCaPem(const std::string& path) const { ca_.WriteCaPem(path); }

 private:
  static Answer Take(std::deque<Answer>& list) {
    if (list.empty()) return {404, "", false};
    Answer a = list.front();
    if (list.size() > 1) list.pop_front();
    return a;
  }
  void Serve(const Answer& a, httplib::Response& rs) {
    if (a.stall) {
      std::unique_lock lk(mu_);
      cv_.wait_for(lk, std::chrono::seconds(20), [this] { return released_; });
    }
    rs.status = a.status;
    if (a.body.empty()) {
      rs.set_content(a.body, "text/plain");
      return;
    }
    // An answer of known length goes out as it is: compressing a few bytes costs the
    // server more than sending them (the library compresses only bodies set whole).
    auto body = std::make_shared<const std::string>(a.body);
    rs.set_content_provider(body->size(), "text/plain",
                            [body](size_t offset, size_t length, httplib::DataSink& sink) {
                              return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                            });
  }

  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::deque<Answer> version_, fallback_;
  Check check_;
  std::vector<Query> queries_;
  std::vector<std::string> order_;
  int fallbacks_ = 0;
};

}  // namespace OvyraTools
