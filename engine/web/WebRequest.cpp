#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/TrustStore.h"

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

// Codes of a peer that could not be authenticated (as opposed to one that could not be reached).
bool IsCertificateFailure(CURLcode code) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return true;
    default:
      return false;
  }
}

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
    if (!multi_) {
      r->networkError_ = true;
      r->error_ = "cannot create the transfer set";
      r->Finish();
      return;
    }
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
  const size_t n2 = size * n;
  if (r.maxBytes_ > 0 && r.bytes_.size() + n2 > r.maxBytes_) {
    r.tooLarge_ = true;
    return 0;  // ends the transfer with a write error
  }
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
  // Any option or part that curl refuses ends the request before it is sent half-built.
  std::string failure;
  auto check = [&failure](CURLcode c, const char* what) {
    if (c != CURLE_OK && failure.empty()) failure = std::string(what) + ": " + curl_easy_strerror(c);
  };
  CURL* e = t->easy;
  if (!e) failure = "cannot create a transfer";
  const bool https = r->url_.rfind("https://", 0) == 0;
  if (e) {
    check(curl_easy_setopt(e, CURLOPT_URL, r->url_.c_str()), "URL");
    check(curl_easy_setopt(e, CURLOPT_PRIVATE, t), "private");
    check(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf), "error buffer");
    check(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebWorker::OnData), "write function");
    check(curl_easy_setopt(e, CURLOPT_WRITEDATA, t), "write data");
    check(curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L), "progress");
    check(curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebWorker::OnProgress), "progress function");
    check(curl_easy_setopt(e, CURLOPT_XFERINFODATA, t), "progress data");
    check(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
    check(curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L), "redirect count");
    // A redirect keeps the scheme: an https request never continues over plain http.
    check(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http"), "redirect schemes");
    check(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L), "no signals");
    check(curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""), "encodings");
    if (r->maxBytes_ > 0)
      check(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r->maxBytes_)), "size limit");
    if (r->timeoutSeconds_ > 0) check(curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(r->timeoutSeconds_)), "time-out");
    {
      std::lock_guard lk(g_settingsMu);
      t->extraCa = g_extraCa;
    }
    // The extra authorities add to the system ones.
    TrustStore::Use(e, &t->extraCa);
  }
  for (auto& [k, v] : r->headers_) {
    curl_slist* next = curl_slist_append(t->headers, (k + ": " + v).c_str());
    if (!next) {
      failure = "cannot add header " + k;
      break;
    }
    t->headers = next;
  }
  if (e && failure.empty() && r->method_ == "POST" && r->raw_) {
    check(curl_easy_setopt(e, CURLOPT_POST, 1L), "post");
    check(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size())), "post size");
    check(curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->body_.data()), "post body");
    // Only the caller's headers: curl adds no type or expectation of its own.
    bool ownType = false;
    for (auto& kv : r->headers_) {
      std::string k = kv.first;
      for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      ownType |= k == "content-type";
    }
    std::vector<std::string> extra = {"Expect:"};
    if (!r->contentType_.empty()) extra.push_back("Content-Type: " + r->contentType_);
    else if (!ownType) extra.push_back("Content-Type:");
    for (auto& h : extra) {
      curl_slist* next = curl_slist_append(t->headers, h.c_str());
      if (!next) {
        failure = "cannot add header " + h;
        break;
      }
      t->headers = next;
    }
  } else if (e && failure.empty() && r->method_ == "POST") {
    const auto& fields = r->form_.Fields();
    if (r->form_.IsMultipart()) {
      t->mime = curl_mime_init(e);
      if (!t->mime) failure = "cannot build the form";
      for (auto& f : fields) {
        if (!failure.empty()) break;
        curl_mimepart* part = curl_mime_addpart(t->mime);
        if (!part) {
          failure = "cannot add form field " + f.name;
          break;
        }
        check(curl_mime_name(part, f.name.c_str()), "form field name");
        check(curl_mime_data(part, f.value.data(), f.value.size()), "form field data");
        if (f.binary) {
          check(curl_mime_filename(part, f.fileName.c_str()), "form file name");
          check(curl_mime_type(part, f.mimeType.c_str()), "form field type");
        }
      }
      if (failure.empty()) check(curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime), "form");
    } else {
      for (auto& f : fields) {
        if (f.name.size() > INT32_MAX || f.value.size() > INT32_MAX) {
          failure = "form field " + f.name.substr(0, 64) + " is too large to send";
          break;
        }
        char* k = curl_easy_escape(e, f.name.data(), static_cast<int>(f.name.size()));
        char* v = curl_easy_escape(e, f.value.data(), static_cast<int>(f.value.size()));
        // curl gives no text when it cannot allocate the escaped copy.
        if (!k || !v) {
          curl_free(k);
          curl_free(v);
          failure = "cannot escape form field " + f.name.substr(0, 64);
          break;
        }
        if (!t->postBody.empty()) t->postBody += '&';
        t->postBody.append(k).append("=").append(v);
        curl_free(k);
        curl_free(v);
      }
      check(curl_easy_setopt(e, CURLOPT_POST, 1L), "post");
      check(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size())), "post size");
      check(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str()), "post body");
      curl_slist* next = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
      if (!next) failure = "cannot add the form header";
      else t->headers = next;
    }
  }
  if (e && failure.empty() && t->headers) check(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers), "headers");
  if (failure.empty()) {
    CURLMcode mc = curl_multi_add_handle(multi_, e);
    if (mc != CURLM_OK) failure = std::string("cannot start the transfer: ") + curl_multi_strerror(mc);
  }
  if (!failure.empty()) {
    r->networkError_ = true;
    r->error_ = WebRequest::Clip(failure, WebRequest::kLogTextLimit);
    if (e) curl_easy_cleanup(e);
    curl_slist_free_all(t->headers);
    curl_mime_free(t->mime);
    delete t;
    r->Finish();
    return;
  }
  active_[e] = t;
}

void WebWorker::End(Transfer* t, CURLcode code) {
  auto& r = *t->req;
  long status = 0;
  if (curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
  r.responseCode_ = status;
  if (code != CURLE_OK) {
    r.networkError_ = true;
    r.certificateError_ = IsCertificateFailure(code);
    if (r.aborted_)
      r.error_ = "Request aborted";
    else if (r.tooLarge_ || code == CURLE_FILESIZE_EXCEEDED)
      r.error_ = "answer larger than " + std::to_string(r.maxBytes_) + " bytes";
    else
      r.error_ = WebRequest::Clip(
          std::string(curl_easy_strerror(code)) + (t->errbuf[0] ? std::string(": ") + t->errbuf : ""),
          WebRequest::kLogTextLimit);
    if (r.tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) r.bytes_.clear();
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
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      // The whole set is unusable: every transfer in it ends as failed.
      for (auto& entry : std::map<CURL*, Transfer*>(active_)) End(entry.second, CURLE_OUT_OF_MEMORY);
    }
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      void* priv = nullptr;
      if (curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv) != CURLE_OK || !priv) continue;
      End(static_cast<Transfer*>(priv), m->data.result);
    }
    if (curl_multi_poll(multi_, nullptr, 0, 100, nullptr) != CURLM_OK)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // never a busy loop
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

Ref<WebRequest> WebRequest::PostRaw(std::string url, std::string body, std::string contentType) {
  Ref<WebRequest> r(new WebRequest(std::move(url), "POST"));
  r->raw_ = true;
  r->body_ = std::move(body);
  r->contentType_ = std::move(contentType);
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
  // Before any waiter is let go: a hand-over comes before the main thread sees the result.
  // Taken out: what it holds (often its owner) goes with this transfer.
  if (auto cb = std::move(transferEnded_)) cb(*this);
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

std::string WebRequest::Escape(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string WebRequest::Clip(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  size_t keep = max;
  // Not inside a UTF-8 sequence: back up over continuation bytes.
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return std::string(text.substr(0, keep)) + "...[" + std::to_string(text.size() - keep) + " bytes cut]";
}

}  // namespace OvyraEngine
