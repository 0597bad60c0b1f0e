#pragma once
// A local stand-in for the voice server and the speech-recognition service: stores uploaded
// voices, serves them back by server id and voice id, hands out an access token for the
// right client id and secret, and "recognises" a voice by answering the text registered for
// the MD5 of its bytes ("no speech" otherwise). One instance serves one scheme; the tool
// runs a plain one and a TLS one over the same store. Usable in-process by tests.
#include <openssl/md5.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LocalHttpServer.h"

namespace OvyraTools {

class VoiceSim : public OvyraTest::LocalHttpServer {
 public:
  struct Store {
    std::mutex mu;
    std::map<std::string, std::string> voices;      // "server/voiceId" -> AMR bytes
    std::map<std::string, std::string> texts;       // MD5 hex of the bytes -> text
    std::string clientId = "voice-key", clientSecret = "voice-secret", token = "tok-1";
    int tokenRequests = 0, recognitions = 0, uploads = 0, downloads = 0;
    std::vector<std::string> uploadBodies, uploadTypes, recognitionTypes, recognitionTargets, userAgents;
    int failUploads = 0;  // the next n uploads answer 500
    int holdMs = 0;       // every answer waits this long first
  };

  explicit VoiceSim(std::shared_ptr<Store> store = std::make_shared<Store>()) : store_(std::move(store)) {}
  VoiceSim(X509* cert, EVP_PKEY* key, std::shared_ptr<Store> store)
      : OvyraTest::LocalHttpServer(cert, key), store_(std::move(store)) {}
  ~VoiceSim() override { Stop(); }

  Store& store() { return *store_; }
  const std::shared_ptr<Store>& shared() const { return store_; }

  static std::string Md5Hex(const std::string& bytes) {
    unsigned char d[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned char c : d) {
      s += hex[c >> 4];
      s += hex[c & 15];
    }
    return s;
  }
  void Recognise(const std::string& bytes, const std::string& text) {
    std::lock_guard g(store_->mu);
    store_->texts[Md5Hex(bytes)] = text;
  }

  bool Start() override {
    http().set_keep_alive_max_count(1);
    http().Post("/upload", [this](const httplib::Request& req, httplib::Response& res) { Upload(req, res); });
    http().Get(R"(/voice/(\d+)/([0-9a-f-]+)\.amr)", [this](const httplib::Request& req, httplib::Response& res) {
      Hold();
      std::lock_guard g(store_->mu);
      ++store_->downloads;
      auto it = store_->voices.find(req.matches[1].str() + "/" + req.matches[2].str());
      if (it == store_->voices.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    http().Post("/oauth/2.0/token", [this](const httplib::Request& req, httplib::Response& res) {
      Hold();
      std::lock_guard g(store_->mu);
      ++store_->tokenRequests;
      const bool ok = req.get_param_value("grant_type") == "client_credentials" &&
                      req.get_param_value("client_id") == store_->clientId &&
                      req.get_param_value("client_secret") == store_->clientSecret;
      res.set_content(ok ? R"({"access_token":")" + store_->token + R"(","expires_in":2592000})"
                         : R"({"error":"invalid_client"})",
                      "application/json");
    });
    http().Post("/server_api", [this](const httplib::Request& req, httplib::Response& res) {
      Hold();
      std::lock_guard g(store_->mu);
      ++store_->recognitions;
      store_->recognitionTypes.push_back(req.get_header_value("Content-Type"));
      store_->recognitionTargets.push_back(req.target);
      if (req.get_param_value("token") != store_->token) {
        res.set_content(R"({"err_no":3302,"err_msg":"token invalid.","result":[]})", "application/json");
        return;
      }
      auto it = store_->texts.find(Md5Hex(req.body));
      if (it == store_->texts.end()) {
        res.set_content(R"({"err_no":3301,"err_msg":"no speech","result":[]})", "application/json");
        return;
      }
      res.set_content(R"({"err_no":0,"err_msg":"success.","result":[")" + it->second + R"("]})", "application/json");
    });
    return LocalHttpServer::Start();
  }

 private:
  void Hold() {
    int ms;
    {
      std::lock_guard g(store_->mu);
      ms = store_->holdMs;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  // The form is read by hand: the voice manager's boundary is quoted.
  void Upload(const httplib::Request& req, httplib::Response& res) {
    Hold();
    std::lock_guard g(store_->mu);
    ++store_->uploads;
    store_->uploadBodies.push_back(req.body);
    store_->uploadTypes.push_back(req.get_header_value("Content-Type"));
    store_->userAgents.push_back(req.get_header_value("User-Agent"));
    if (store_->failUploads > 0) {
      --store_->failUploads;
      res.status = 500;
      return;
    }
    const std::string type = req.get_header_value("Content-Type");
    const auto at = type.find("boundary=\"");
    if (at == std::string::npos) {
      res.status = 400;
      return;
    }
    const std::string boundary = type.substr(at + 10, type.size() - at - 11);
    const std::string& b = req.body;
    const std::string serverHead = "name=\"server\"\r\n\r\n";
    const auto s = b.find(serverHead);
    const auto fileAt = b.find("filename=\"");
    if (s == std::string::npos || fileAt == std::string::npos) {
      res.status = 400;
      return;
    }
    const auto sEnd = b.find("\r\n", s + serverHead.size());
    const std::string server = b.substr(s + serverHead.size(), sEnd - s - serverHead.size());
    const auto nameEnd = b.find(".amr\"", fileAt);
    const std::string voiceId = b.substr(fileAt + 10, nameEnd - fileAt - 10);
    const auto dataAt = b.find("\r\n\r\n", nameEnd) + 4;
    const auto dataEnd = b.rfind("\r\n--" + boundary + "--\r\n");
    if (nameEnd == std::string::npos || dataEnd == std::string::npos || dataEnd < dataAt) {
      res.status = 400;
      return;
    }
    store_->voices[server + "/" + voiceId] = b.substr(dataAt, dataEnd - dataAt);
    res.set_content("OK", "text/plain");
  }

  std::shared_ptr<Store> store_;
};

}  // namespace OvyraTools
