#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <thread>

#include "engine/Engine.h"
#include "engine/web/TrustStore.h"

namespace OvyraEngine {

namespace {

std::mutex g_settingsMu;
std::string g_extraCa;
std::atomic<int> g_hostLimit{0};

// Everything one transfer needs while curl runs it.
struct Transfer {
  Ref<WebRequest> req;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  std::string postBody;
  std::string extraCa;
  char errbuf[CURL_ERROR_SIZE] = {};
};

// Reads file:// and jar:file:// URLs; the package is a folder on this platform.
bool LocalPath(const std::string& url, std::string& path) {
  std::string rest;
  if (url.rfind("jar:file://", 0) == 0) {
    rest = url.substr(11);
    auto bang = rest.find("!/");
    if (bang != std::string::npos) rest = rest.substr(0, bang) + "/" + rest.substr(bang + 2);
  } else if (url.rfind("file://", 0) == 0) {
    rest = url.substr(7);
  } else {
    return false;
  }
  if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
  path = rest;
  return true;
}

}  // namespace

class WebWorker {
 public:
  static WebWorker& Get() {
    static WebWorker w;
    return w;
  }

  void Add(Ref<WebRequest> r) {
    {
      std::lock_guard lk(mu_);
      pending_.push_back(std::move(r));
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    curl_multi_wakeup(multi_);
  }

 private:
  WebWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }
  ~WebWorker() {
    {
      std::lock_guard lk(mu_);
      stop_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(multi_);
  }

  static size_t OnData(char* p, size_t size, size_t n, void* user);
  static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t);

  void Start(Ref<WebRequest> r);
  void End(Transfer* t, CURLcode code);
  void Loop();

  std::mutex mu_;
  std::deque<Ref<WebRequest>> pending_;
  bool stop_ = false;
  std::thread thread_;
  CURLM* multi_ = nullptr;
  int appliedLimit_ = -1;
  std::map<CURL*, Transfer*> active_;

  friend class WebRequest;
};

size_t WebWorker::OnData(char* p, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  auto& r = *t->req;
  r.bytes_.insert(r.bytes_.end(), reinterpret_cast<uint8_t*>(p), reinterpret_cast<uint8_t*>(p) + size * n);
  r.received_.store(r.bytes_.size(), std::memory_order_relaxed);
  return size * n;
}

int WebWorker::OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (dltotal > 0) t->req->expected_.store(static_cast<uint64_t>(dltotal), std::memory_order_relaxed);
  return t->req->aborted_.load() ? 1 : 0;
}

void WebWorker::Start(Ref<WebRequest> r) {
  std::string path;
  if (LocalPath(r->url_, path)) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      r->networkError_ = true;
      r->error_ = "Cannot read file " + path + ": " + std::strerror(errno);
    } else {
      r->bytes_.assign(std::istreambuf_iterator<char>(f), {});
      r->responseCode_ = 200;
      r->expected_ = r->bytes_.size();
      r->received_ = r->bytes_.size();
    }
    r->Finish();
    return;
  }
  auto* t = new Transfer();
  t->req = r;
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, r->url_.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebWorker::OnData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebWorker::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  if (r->timeoutSeconds_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(r->timeoutSeconds_));
  {
    std::lock_guard lk(g_settingsMu);
    t->extraCa = g_extraCa;
  }
  // The extra authorities add to the system ones.
  TrustStore::Use(e, &t->extraCa);
  for (auto& [k, v] : r->headers_) t->headers = curl_slist_append(t->headers, (k + ": " + v).c_str());
  if (r->method_ == "POST") {
    const auto& fields = r->form_.Fields();
    if (r->form_.IsMultipart()) {
      t->mime = curl_mime_init(e);
      for (auto& f : fields) {
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, f.name.c_str());
        curl_mime_data(part, f.value.data(), f.value.size());
        if (f.binary) {
          curl_mime_filename(part, f.fileName.c_str());
          curl_mime_type(part, f.mimeType.c_str());
        }
      }
      curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime);
    } else {
      for (auto& f : fields) {
        if (!t->postBody.empty()) t->postBody += '&';
        char* k = curl_easy_escape(e, f.name.data(), static_cast<int>(f.name.size()));
        char* v = curl_easy_escape(e, f.value.data(), static_cast<int>(f.value.size()));
        t->postBody += std::string(k) + "=" + v;
        curl_free(k);
        curl_free(v);
      }
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->postBody.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str());
      t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
    }
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  active_[e] = t;
  curl_multi_add_handle(multi_, e);
}

void WebWorker::End(Transfer* t, CURLcode code) {
  auto& r = *t->req;
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  r.responseCode_ = status;
  if (code != CURLE_OK) {
    r.networkError_ = true;
    if (r.aborted_)
      r.error_ = "Request aborted";
    else
      r.error_ = std::string(curl_easy_strerror(code)) + (t->errbuf[0] ? std::string(": ") + t->errbuf : "");
  } else if (status >= 400) {
    r.error_ = "HTTP/1.1 " + std::to_string(status);
  }
  curl_multi_remove_handle(multi_, t->easy);
  active_.erase(t->easy);
  curl_easy_cleanup(t->easy);
  curl_slist_free_all(t->headers);
  curl_mime_free(t->mime);
  Ref<WebRequest> keep = t->req;
  delete t;
  keep->Finish();
}

void WebWorker::Loop() {
  for (;;) {
    std::deque<Ref<WebRequest>> starting;
    {
      std::lock_guard lk(mu_);
      if (stop_) break;
      starting.swap(pending_);
    }
    int limit = g_hostLimit.load();
    if (limit != appliedLimit_) {
      curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limit));
      appliedLimit_ = limit;
    }
    for (auto& r : starting) Start(std::move(r));
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      void* priv = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
      End(static_cast<Transfer*>(priv), m->data.result);
    }
    curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
  }
  // Shutting down: whatever still runs ends as aborted.
  for (auto& [e, t] : std::map<CURL*, Transfer*>(active_)) {
    t->req->aborted_ = true;
    End(t, CURLE_ABORTED_BY_CALLBACK);
  }
}

Ref<WebRequest> WebRequest::Get(std::string url) { return Ref<WebRequest>(new WebRequest(std::move(url), "GET")); }

Ref<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  Ref<WebRequest> r(new WebRequest(std::move(url), "POST"));
  r->form_ = form;
  return r;
}

WebRequest& WebRequest::Send() {
  if (!sent_) {
    sent_ = true;
    WebWorker::Get().Add(Ref<WebRequest>(this));
  }
  return *this;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::Finish() {
  {
    std::lock_guard lk(endMu_);
    ended_ = true;
  }
  endCv_.notify_all();
  Engine::Post([self = Ref<WebRequest>(this)] { self->Deliver(); });
}

void WebRequest::Deliver() {
  if (done_.exchange(true, std::memory_order_acq_rel)) return;
  if (completed_) {
    auto cb = std::move(completed_);
    cb(*this);
  }
}

bool WebRequest::Wait(int timeoutMs) {
  if (!sent_) Send();
  std::unique_lock lk(endMu_);
  if (!endCv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return ended_; })) return false;
  lk.unlock();
  Deliver();
  return true;
}

float WebRequest::downloadProgress() const {
  if (IsDone()) return 1.0f;
  const uint64_t total = expected_.load(std::memory_order_relaxed);
  if (total == 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(received_.load(std::memory_order_relaxed)) / static_cast<float>(total));
}

void WebRequest::SetExtraCAFile(std::string path) {
  std::lock_guard lk(g_settingsMu);
  g_extraCa = std::move(path);
}

void WebRequest::SetConnectionLimitPerHost(int n) { g_hostLimit = n; }

}  // namespace OvyraEngine
