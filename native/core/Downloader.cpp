// File downloader over libcurl. One handle per download worker; each handle is used by
// one thread at a time, different handles download in parallel. A transfer runs in the
// handle's own curl set, polled in short turns, so that a cancel from another thread or a
// stall seen on the injectable clock ends it within one turn.
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/TrustStore.h"
#include "native/core/OvyraExtendNative.h"

namespace {

std::mutex g_cbLock;
VadeDLCallbacks g_callbacks{nullptr, nullptr, nullptr};
std::string g_extraCa;  // under g_cbLock

constexpr int kTurnMs = 50;
// Error texts carry the URL; both are bounded so that a log line stays a line.
constexpr size_t kTextLimit = 512;

VadeDLCallbacks Callbacks() {
  std::lock_guard g(g_cbLock);
  return g_callbacks;
}

std::string ExtraCa() {
  std::lock_guard g(g_cbLock);
  return g_extraCa;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Clip(std::string s) {
  if (s.size() > kTextLimit) s = s.substr(0, kTextLimit) + "...";
  return s;
}

struct Downloader {
  void* userData = nullptr;
  long timeoutSeconds = 60;
  CURL* curl = nullptr;
  CURLM* multi = nullptr;
  std::atomic<bool> cancelled{false};
  int64_t maxBytes = 0;
  // per transfer
  FILE* file = nullptr;
  VadeDLCallbacks cb{};
  std::string extraCa;
  curl_off_t lastReceived = -1;
  int64_t written = 0;
  int64_t lastDataNs = 0;  // when bytes last arrived (the injectable clock)
  bool tooLarge = false;
  bool writeFailed = false;
};

size_t OnWrite(char* data, size_t size, size_t n, void* self) {
  auto* d = static_cast<Downloader*>(self);
  const size_t bytes = size * n;
  if (d->maxBytes > 0 && d->written + static_cast<int64_t>(bytes) > d->maxBytes) {
    d->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  size_t put = std::fwrite(data, 1, bytes, d->file);
  if (put != bytes) d->writeFailed = true;
  d->written += static_cast<int64_t>(put);
  d->lastDataNs = OvyraEngine::Clock::Get().MonotonicNs();
  return put;
}

int OnXfer(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* d = static_cast<Downloader*>(self);
  if (d->cancelled.load()) return 1;
  if (now != d->lastReceived) {
    d->lastReceived = now;
    if (d->cb.OnProgress) d->cb.OnProgress(d->userData, static_cast<uint32_t>(now), static_cast<uint32_t>(total));
  }
  return 0;
}

// The file's bytes reach the disk before the rename makes it the real one: a crash after
// the rename never leaves a complete-looking name over missing data.
bool SyncAndClose(FILE* f) {
  bool ok = std::fflush(f) == 0;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

void SyncDirectoryOf(const std::string& path) {
  auto dir = std::filesystem::path(path).parent_path();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

extern "C" {

void Vade_DL_SetCallbacks(const VadeDLCallbacks* callbacks) {
  GlobalInit();
  std::lock_guard g(g_cbLock);
  g_callbacks = callbacks ? *callbacks : VadeDLCallbacks{nullptr, nullptr, nullptr};
}

void Vade_DL_SetExtraCAFile(const char* path) {
  std::lock_guard g(g_cbLock);
  g_extraCa = path ? path : "";
}

void* Vade_DL_Create(void* userData, int32_t timeoutSeconds) {
  GlobalInit();
  auto* d = new Downloader();
  d->userData = userData;
  d->timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 60;
  d->curl = curl_easy_init();
  d->multi = curl_multi_init();
  if (!d->curl || !d->multi) {
    if (d->curl) curl_easy_cleanup(d->curl);
    if (d->multi) curl_multi_cleanup(d->multi);
    delete d;
    return nullptr;
  }
  return d;
}

void Vade_DL_SetMaxBytes(void* handle, int64_t maxBytes) {
  if (auto* d = static_cast<Downloader*>(handle)) d->maxBytes = maxBytes > 0 ? maxBytes : 0;
}

void Vade_DL_Cancel(void* handle) {
  auto* d = static_cast<Downloader*>(handle);
  if (!d) return;
  d->cancelled.store(true);
  curl_multi_wakeup(d->multi);
}

int32_t Vade_DL_Download(void* handle, const char* url, const char* savePath) {
  auto* d = static_cast<Downloader*>(handle);
  if (!d) return 0;
  d->cb = Callbacks();
  auto fail = [d](const std::string& msg) {
    if (d->cb.OnError) d->cb.OnError(d->userData, Clip(msg).c_str());
    return 0;
  };
  if (!url || !*url) return fail("empty URL");
  if (!savePath || !*savePath) return fail("empty save path");
  if (d->cancelled.load()) return fail(std::string("download cancelled (") + url + ")");

  // Written beside the target and moved over it only when complete, so a failed
  // transfer never leaves a truncated file under the real name.
  std::string tmp = std::string(savePath) + ".download";
  d->file = std::fopen(tmp.c_str(), "wb");
  if (!d->file) return fail(std::string("cannot open ") + tmp + " for writing");

  CURL* c = d->curl;
  curl_easy_reset(c);
  char errbuf[CURL_ERROR_SIZE] = {0};
  std::string setupError;
  auto check = [&setupError](CURLcode code, const char* what) {
    if (code != CURLE_OK && setupError.empty()) setupError = std::string(what) + ": " + curl_easy_strerror(code);
  };
  const bool https = std::string(url).rfind("https://", 0) == 0;
  check(curl_easy_setopt(c, CURLOPT_URL, url), "URL");
  check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf), "error buffer");
  check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), "no signals");
  check(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
  check(curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L), "redirect count");
  // A redirect keeps the scheme: an https download never continues over plain http.
  check(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http"), "redirect schemes");
  check(curl_easy_setopt(c, CURLOPT_FAILONERROR, 0L), "status handling");
  check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, d->timeoutSeconds), "connect time-out");
  // The time-out bounds silence, not the whole transfer, and is watched on the injectable
  // clock in the loop below. curl's own low-speed check is only a far backstop, so the two
  // never race for the same stall.
  check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L), "low speed");
  check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, d->timeoutSeconds * 2 + 30), "low speed time");
  check(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite), "write function");
  check(curl_easy_setopt(c, CURLOPT_WRITEDATA, d), "write data");
  check(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L), "progress");
  check(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnXfer), "progress function");
  check(curl_easy_setopt(c, CURLOPT_XFERINFODATA, d), "progress data");
  if (d->maxBytes > 0) check(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(d->maxBytes)), "size limit");
  d->extraCa = ExtraCa();
  // The system authorities, parsed once per process, and the extra file beside them.
  OvyraEngine::TrustStore::Use(c, d->extraCa.empty() ? nullptr : &d->extraCa);
  d->lastReceived = -1;
  d->written = 0;
  d->lastDataNs = OvyraEngine::Clock::Get().MonotonicNs();
  d->tooLarge = false;
  d->writeFailed = false;

  CURLcode rc = CURLE_OK;
  bool stalled = false;
  bool cancelled = false;
  if (setupError.empty()) {
    if (CURLMcode mc = curl_multi_add_handle(d->multi, c); mc != CURLM_OK)
      setupError = std::string("cannot start the transfer: ") + curl_multi_strerror(mc);
  }
  if (setupError.empty()) {
    bool done = false;
    const int64_t limitNs = static_cast<int64_t>(d->timeoutSeconds) * 1000000000;
    while (!done) {
      int running = 0;
      if (CURLMcode mc = curl_multi_perform(d->multi, &running); mc != CURLM_OK) {
        setupError = std::string("transfer failed: ") + curl_multi_strerror(mc);
        break;
      }
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(d->multi, &left)) {
        if (m->msg == CURLMSG_DONE && m->easy_handle == c) {
          rc = m->data.result;
          done = true;
        }
      }
      if (done) break;
      if (d->cancelled.load()) {
        cancelled = true;
        break;
      }
      if (OvyraEngine::Clock::Get().MonotonicNs() - d->lastDataNs >= limitNs) {
        stalled = true;
        break;
      }
      if (curl_multi_poll(d->multi, nullptr, 0, kTurnMs, nullptr) != CURLM_OK) {
        setupError = "transfer wait failed";
        break;
      }
    }
    curl_multi_remove_handle(d->multi, c);
  }
  long status = 0;
  if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
  bool closed = SyncAndClose(d->file);
  d->file = nullptr;

  std::string error;
  if (!setupError.empty())
    error = setupError;
  else if (cancelled || (rc == CURLE_ABORTED_BY_CALLBACK && d->cancelled.load()))
    error = "download cancelled";
  else if (stalled)
    error = "no data for " + std::to_string(d->timeoutSeconds) + " s";
  else if (d->tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    error = "answer larger than " + std::to_string(d->maxBytes) + " bytes";
  else if (rc != CURLE_OK)
    error = std::string(curl_easy_strerror(rc)) + (errbuf[0] ? std::string(": ") + errbuf : std::string());
  else if (status >= 400)
    error = "HTTP status " + std::to_string(status);
  else if (!closed || d->writeFailed)
    error = "cannot write " + tmp;

  std::error_code ec;
  if (error.empty()) {
    std::filesystem::rename(tmp, savePath, ec);
    if (ec)
      error = "cannot move download to " + std::string(savePath) + ": " + ec.message();
    else
      SyncDirectoryOf(savePath);
  }
  if (!error.empty()) {
    std::filesystem::remove(tmp, ec);
    return fail(error + " (" + url + ")");
  }
  if (d->cb.OnComplete) d->cb.OnComplete(d->userData);
  return 1;
}

void Vade_DL_Free(void* handle) {
  auto* d = static_cast<Downloader*>(handle);
  if (!d) return;
  if (d->curl) curl_easy_cleanup(d->curl);
  if (d->multi) curl_multi_cleanup(d->multi);
  delete d;
}

}  // extern "C"
