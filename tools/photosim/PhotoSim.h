#pragma once
// A local stand-in for the photo server: "down.php" answers the photo stored for the form's
// role id, "upload.php" stores the form's "photo" under its role id; both check the form's
// sign (the MD5 of the MD5 of key + role id + time, and the six-digit random) and answer
// "FAIL" when it does not hold or nothing is stored. Usable in-process by tests.
#include <map>
#include <mutex>
#include <string>

#include "native/core/Digest.h"
#include "tests/support/LocalHttpServer.h"

namespace OvyraTools {

class PhotoSim : public OvyraTest::LocalHttpServer {
 public:
  explicit PhotoSim(std::string key) : key_(std::move(key)) {}
  PhotoSim(X509* cert, EVP_PKEY* key, std::string signKey) : OvyraTest::LocalHttpServer(cert, key), key_(std::move(signKey)) {}
  ~PhotoSim() override { Stop(); }

  void Put(const std::string& roleId, std::string bytes) {
    std::lock_guard g(mu_);
    photos_[roleId] = std::move(bytes);
  }
  std::string Photo(const std::string& roleId) {
    std::lock_guard g(mu_);
    auto it = photos_.find(roleId);
    return it == photos_.end() ? std::string() : it->second;
  }
  int Refused() {
    std::lock_guard g(mu_);
    return refused_;
  }

  bool Start() override {
    http().set_keep_alive_max_count(1);
    http().Post("/down.php", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string role = req.get_param_value("role_id");
      std::lock_guard g(mu_);
      auto it = photos_.find(role);
      if (!Signed(req.get_param_value("random"), role, req.get_param_value("time"), req.get_param_value("sign")) ||
          it == photos_.end()) {
        ++refused_;
        res.set_content("FAIL", "text/plain");
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    http().Post("/upload.php", [this](const httplib::Request& req, httplib::Response& res) {
      auto field = [&](const char* name) { return req.has_file(name) ? req.get_file_value(name).content : std::string(); };
      const std::string role = field("role_id");
      std::lock_guard g(mu_);
      if (!Signed(field("random"), role, field("time"), field("sign")) || !req.has_file("photo")) {
        ++refused_;
        res.set_content("FAIL", "text/plain");
        return;
      }
      photos_[role] = field("photo");
      res.set_content("OK", "text/plain");
    });
    return LocalHttpServer::Start();
  }

 private:
  bool Signed(const std::string& random, const std::string& role, const std::string& time, const std::string& sign) const {
    return random.size() == 6 && !role.empty() && sign == OvyraNative::MD5HexOfLowerCase(OvyraNative::MD5HexOfLowerCase(key_ + role + time) + random);
  }

  std::string key_;
  std::mutex mu_;
  std::map<std::string, std::string> photos_;
  int refused_ = 0;
};

}  // namespace OvyraTools
