#pragma once
// A local stand-in for the voice server and the speech-recognition service: stores uploaded
// voices, serves them back by server id and voice id, hands out an access token for the
// right client id and secret, and "recognises" a voice by answering the text registered for
// the MD5 of its bytes ("no speech" otherwise). One instance serves one scheme; the tool
// runs a plain one and a TLS one over the same store. Usable in-process by tests.
// Uploads are read as the multipart form they are, part by part.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "native/core/Digest.h"
#include "tests/support/LocalHttpServer.h"

namespace OvyraTools {

class VoiceSim : public OvyraTest::LocalHttpServer {
 public:
  struct Part {
    std::string name, filename, contentType, content;
  };
  struct Store {
    std::mutex mu;
    std::map<std::string, std::string> voices;      // "server/voiceId" -> AMR bytes
    std::map<std::string, std::string> texts;       // MD5 hex of the bytes -> text
    std::string clientId = "voice-key", clientSecret = "voice-secret", token = "tok-1";
    int tokenRequests = 0, recognitions = 0, uploads = 0, downloads = 0;
    std::vector<std::string> uploadTypes, recognitionTypes, recognitionTargets, userAgents;
    std::vector<std::vector<Part>> uploadParts;
    int failUploads = 0;  // the next n uploads answer 500
    int holdMs = 0;       // every answer waits this long first
    std::string lastError;  // the last handler failure
  };

  explicit VoiceSim(std::shared_ptr<Store> store = std::make_shared<Store>()) : store_(std::move(store)) {}
  VoiceSim(X509* cert, EVP_PKEY* key, std::shared_ptr<Store> store)
      : OvyraTest::LocalHttpServer(cert, key), store_(std::move(store)) {}
  ~VoiceSim() override { Stop(); }

  Store& store() { return *store_; }
  const std::shared_ptr<Store>& shared() const { return store_; }

  void Recognise(const std::string& bytes, const std::string& text) {
    std::lock_guard g(store_->mu);
    store_->texts[OvyraNative::MD5Hex(bytes)] = text;
  }

  bool Start() override {
    http().set_keep_alive_max_count(1);
    http().set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
      try {
        std::rethrow_exception(ep);
      } catch (const std::exception& e) {
        std::lock_guard g(store_->mu);
        store_->lastError = e.what();
      }
      res.status = 500;
    });
    http().Post("/upload", [this](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& reader) {
      std::vector<Part> parts;
      if (req.is_multipart_form_data()) {
        reader(
            [&](const httplib::MultipartFormData& f) {
              parts.push_back({f.name, f.filename, f.content_type, {}});
              return true;
            },
            [&](const char* data, size_t n) {
              if (!parts.empty()) parts.back().content.append(data, n);
              return true;
            });
      }
      Upload(req, std::move(parts), res);
    });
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
      auto it = store_->texts.find(OvyraNative::MD5Hex(req.body));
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

  void Upload(const httplib::Request& req, std::vector<Part> parts, httplib::Response& res) {
    Hold();
    std::lock_guard g(store_->mu);
    ++store_->uploads;
    store_->uploadTypes.push_back(req.get_header_value("Content-Type"));
    store_->userAgents.push_back(req.get_header_value("User-Agent"));
    store_->uploadParts.push_back(parts);
    if (store_->failUploads > 0) {
      --store_->failUploads;
      res.status = 500;
      return;
    }
    // "server" as text, then "voice" as "{voiceId}.amr".
    const std::string amr = ".amr";
    if (parts.size() != 2 || parts[0].name != "server" || parts[1].name != "voice" ||
        parts[1].filename.size() <= amr.size() ||
        parts[1].filename.compare(parts[1].filename.size() - amr.size(), amr.size(), amr) != 0) {
      res.status = 400;
      return;
    }
    const std::string voiceId = parts[1].filename.substr(0, parts[1].filename.size() - amr.size());
    store_->voices[parts[0].content + "/" + voiceId] = parts[1].content;
    res.set_content("OK", "text/plain");
  }

  std::shared_ptr<Store> store_;
};

}  // namespace OvyraTools
