#pragma once
// Local resource server for tests, benchmarks and the demo. Serves the files of a folder
// (or files added in memory) by their name at any path depth, and "/_Hash/<name>_<crc hex>"
// names, whose CRC part must match the file. Faults for tests: 404, slow, truncated and
// corrupted answers, per file or for all, optionally only for the first k requests.
// Header-only (over the shared local server base) so tests link it without the tool.
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LocalHttpServer.h"

namespace OvyraTools {

class ResServer : public OvyraTest::LocalHttpServer {
 public:
  enum class Mode { Normal, NotFound, Slow, Truncated, Corrupt };

  // Plain HTTP, serving `root` (may be empty: memory files only).
  explicit ResServer(std::string root = {}) : root_(std::move(root)) {}
  // HTTPS with the given certificate and key (not owned; must outlive Start()).
  ResServer(X509* cert, EVP_PKEY* key, std::string root = {}) : LocalHttpServer(cert, key), root_(std::move(root)) {}
  ~ResServer() override { Stop(); }
  ResServer(const ResServer&) = delete;
  ResServer& operator=(const ResServer&) = delete;

  void AddFile(const std::string& name, std::string bytes) {
    std::lock_guard lk(mu_);
    mem_[name] = std::move(bytes);
  }
  // A fault for one file (empty name: every file), for its first `times` requests (-1: always).
  void SetMode(const std::string& name, Mode mode, int times = -1) {
    std::lock_guard lk(mu_);
    modes_[name] = {mode, times};
  }
  void SetSlowChunk(size_t bytes, int delayMs) {
    slowChunk_ = bytes;
    slowDelayMs_ = delayMs;
  }
  int Requests(const std::string& name) {
    std::lock_guard lk(mu_);
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
  }
  int TotalRequests() { return total_.load(); }
  // Keep-alive is off by default so that Stop() never waits for idle client connections.
  void SetKeepAlive(bool on) { keepAlive_ = on; }

  // Binds 127.0.0.1 on an ephemeral port and serves on a thread of its own.
  bool Start() override {
    http().set_keep_alive_max_count(keepAlive_ ? 1000 : 1);
    // Headers and body go out as separate writes; without this each answer waits for a delayed ACK.
    http().set_tcp_nodelay(true);
    // Enough threads that every download worker can hold a kept-alive connection.
    http().new_task_queue = [] { return new httplib::ThreadPool(32); };
    http().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    return LocalHttpServer::Start();
  }

  static uint32_t Crc32(const std::string& bytes) {
    uLong c = crc32(0L, Z_NULL, 0);
    return static_cast<uint32_t>(
        crc32_z(c, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  }

 private:
  struct Fault {
    Mode mode = Mode::Normal;
    int times = -1;
  };

  std::optional<std::string> Load(const std::string& name) {
    {
      std::lock_guard lk(mu_);
      auto it = mem_.find(name);
      if (it != mem_.end()) return it->second;
    }
    if (root_.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
      return std::nullopt;
    std::ifstream f(std::filesystem::path(root_) / name, std::ios::binary);
    if (!f) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  Mode TakeMode(const std::string& name) {
    std::lock_guard lk(mu_);
    for (const std::string& key : {name, std::string()}) {
      auto it = modes_.find(key);
      if (it == modes_.end() || it->second.times == 0) continue;
      if (it->second.times > 0) --it->second.times;
      return it->second.mode;
    }
    return Mode::Normal;
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    ++total_;
    const std::string& path = req.path;
    std::string name = path.substr(path.rfind('/') + 1);
    std::optional<uint32_t> wantCrc;
    // Under "/_Hash/" a name is "<md5>_<crc hex>"; a file stored under the full name (the
    // version list "VersionInfo_<version>") is served as it is.
    if (path.find("/_Hash/") != std::string::npos && !Load(name)) {
      auto us = name.rfind('_');
      if (us == std::string::npos) {
        res.status = 404;
        return;
      }
      try {
        wantCrc = static_cast<uint32_t>(std::stoul(name.substr(us + 1), nullptr, 16));
      } catch (...) {
        res.status = 404;
        return;
      }
      name.resize(us);
    }
    {
      std::lock_guard lk(mu_);
      ++counts_[name];
    }
    const Mode mode = TakeMode(name);
    auto body = Load(name);
    if (!body || mode == Mode::NotFound || (wantCrc && *wantCrc != Crc32(*body))) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    auto data = std::make_shared<std::string>(std::move(*body));
    if (mode == Mode::Corrupt && !data->empty()) (*data)[data->size() / 2] ^= 0x5A;
    const size_t full = data->size();
    if (mode == Mode::Normal || mode == Mode::Corrupt) {
      res.set_content(*data, "application/octet-stream");
      return;
    }
    // Slow and truncated answers announce the full length and stream it in pieces.
    const size_t chunk = mode == Mode::Slow ? slowChunk_.load() : std::max<size_t>(1, full / 2);
    const int delay = mode == Mode::Slow ? slowDelayMs_.load() : 0;
    const bool truncate = mode == Mode::Truncated;
    res.set_content_provider(full, "application/octet-stream",
                             [data, chunk, delay, truncate](size_t offset, size_t, httplib::DataSink& sink) {
                               if (truncate && offset > 0) return false;  // drop the connection mid-body
                               if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                               const size_t n = std::min(chunk, data->size() - offset);
                               return sink.write(data->data() + offset, n);
                             });
  }

  std::string root_;
  std::mutex mu_;
  std::map<std::string, std::string> mem_;
  std::map<std::string, Fault> modes_;
  std::map<std::string, int> counts_;
  std::atomic<int> total_{0};
  bool keepAlive_ = false;
  std::atomic<size_t> slowChunk_{1024};
  std::atomic<int> slowDelayMs_{20};
};

}  // namespace OvyraTools
