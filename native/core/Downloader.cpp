// File downloader over libcurl. One handle per download worker; each handle is used by
// one thread at a time, different handles download in parallel.
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/core/Clock.h"
#include "engine/web/TrustStore.h"
#include "native/core/OvyraExtendNative.h"

namespace {

std::mutex g_cbLock;
VadeDLCallbacks g_callbacks{nullptr, nullptr, nullptr};

VadeDLCallbacks Callbacks() {
  std::lock_guard g(g_cbLock);
  return g_callbacks;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Downloader {
  void* userData = nullptr;
  long timeoutSeconds = 60;
  CURL* curl = nullptr;
  // per transfer
  FILE* file = nullptr;
  VadeDLCallbacks cb{};
  curl_off_t lastReceived = -1;
  int64_t lastDataNs = 0;  // when bytes last arrived (the injectable clock)
  bool stalled = false;
};

size_t OnWrite(char* data, size_t size, size_t n, void* self) {
  auto* d = static_cast<Downloader*>(self);
  return std::fwrite(data, size, n, d->file) * size;
}

// curl calls this at least once a second, also while nothing arrives.
int OnXfer(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* d = static_cast<Downloader*>(self);
  int64_t t = OvyraEngine::Clock::Get().MonotonicNs();
  if (now != d->lastReceived) {
    d->lastReceived = now;
    d->lastDataNs = t;
    if (d->cb.OnProgress) d->cb.OnProgress(d->userData, static_cast<uint32_t>(now), static_cast<uint32_t>(total));
  } else if (t - d->lastDataNs >= static_cast<int64_t>(d->timeoutSeconds) * 1000000000) {
    d->stalled = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

}  // namespace

extern "C" {

void Vade_DL_SetCallbacks(const VadeDLCallbacks* callbacks) {
  GlobalInit();
  std::lock_guard g(g_cbLock);
  g_callbacks = callbacks ? *callbacks : VadeDLCallbacks{nullptr, nullptr, nullptr};
}

void* Vade_DL_Create(void* userData, int32_t timeoutSeconds) {
  GlobalInit();
  auto* d = new Downloader();
  d->userData = userData;
  d->timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 60;
  d->curl = curl_easy_init();
  if (!d->curl) {
    delete d;
    return nullptr;
  }
  return d;
}

int32_t Vade_DL_Download(void* handle, const char* url, const char* savePath) {
  auto* d = static_cast<Downloader*>(handle);
  if (!d) return 0;
  d->cb = Callbacks();
  auto fail = [d](const std::string& msg) {
    if (d->cb.OnError) d->cb.OnError(d->userData, msg.c_str());
    return 0;
  };
  if (!url || !*url) return fail("empty URL");
  if (!savePath || !*savePath) return fail("empty save path");

  // Written beside the target and moved over it only when complete, so a failed
  // transfer never leaves a truncated file under the real name.
  std::string tmp = std::string(savePath) + ".download";
  d->file = std::fopen(tmp.c_str(), "wb");
  if (!d->file) return fail(std::string("cannot open ") + tmp + " for writing");

  CURL* c = d->curl;
  curl_easy_reset(c);
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, url);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, d->timeoutSeconds);
  // The time-out bounds silence, not the whole transfer: a large file on a slow but
  // moving line still completes, a stalled one ends after timeoutSeconds (watched in
  // OnXfer; curl's own low-speed check, which averages over a few seconds, backs it up).
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, d->timeoutSeconds);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, d);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnXfer);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, d);
  OvyraEngine::TrustStore::Use(c, nullptr);  // the system authorities, parsed once per process
  d->lastReceived = -1;
  d->lastDataNs = OvyraEngine::Clock::Get().MonotonicNs();
  d->stalled = false;

  CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  bool closed = std::fclose(d->file) == 0;
  d->file = nullptr;

  std::string error;
  if (d->stalled)
    error = "no data for " + std::to_string(d->timeoutSeconds) + " s";
  else if (rc != CURLE_OK)
    error = std::string(curl_easy_strerror(rc)) + (errbuf[0] ? std::string(": ") + errbuf : std::string());
  else if (status >= 400)
    error = "HTTP status " + std::to_string(status);
  else if (!closed)
    error = "cannot write " + tmp;

  std::error_code ec;
  if (error.empty()) {
    std::filesystem::rename(tmp, savePath, ec);
    if (ec) error = "cannot move download to " + std::string(savePath) + ": " + ec.message();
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
  delete d;
}

}  // extern "C"
