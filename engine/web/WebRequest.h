#pragma once
// The engine's URL reader: asynchronous GET and form POST over http(s), and reads of file
// and in-package ("jar:file://<package>!/<path>") URLs. Transfers run on one background
// thread; completion is handed to the main thread and seen there at the start of a frame
// (IsDone, the completed callback). https checks the certificate chain and the host name
// with curl's defaults; nothing turns that off.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/web/WebForm.h"

namespace OvyraEngine {

class WebWorker;

class WebRequest : public Object {
 public:
  using Completed = std::function<void(WebRequest&)>;

  static Ref<WebRequest> Get(std::string url);
  static Ref<WebRequest> Post(std::string url, const WebForm& form);
  // A POST of these bytes as they are, sent with the given Content-Type text unchanged.
  static Ref<WebRequest> PostRaw(std::string url, std::string body, std::string contentType);

  // Starts the transfer (once). Returns this request for chaining.
  WebRequest& Send();
  void SetRequestHeader(std::string name, std::string value);
  void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }  // 0: none
  // Largest answer body the caller takes (0: no limit). A longer answer ends the request as a
  // network error, so an unbounded server cannot fill memory.
  void SetMaxBytes(uint64_t n) { maxBytes_ = n; }
  // Called on the main thread when the request is done.
  void OnCompleted(Completed cb) { completed_ = std::move(cb); }
  // Ends a running transfer with the error "Request aborted".
  void Abort() { aborted_ = true; }
  bool aborted() const { return aborted_.load(); }
  // Called on the transfer thread as soon as the result is complete, before the main thread
  // sees it: for owners that hand results over themselves. It must only hand over.
  void OnTransferEnded(Completed cb) { transferEnded_ = std::move(cb); }
  // True between the send and the end of the transfer.
  bool isBusy() const { return sent_ && !IsDone(); }

  // Blocks the calling (main) thread until the transfer has ended or timeoutMs passed, and
  // then completes the request at once. False on time-out.
  bool Wait(int timeoutMs);

  const std::string& url() const { return url_; }
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  bool isDone() const { return IsDone(); }
  // Valid once done.
  long responseCode() const { return responseCode_; }
  bool isNetworkError() const { return networkError_; }
  bool isHttpError() const { return responseCode_ >= 400; }
  // The peer's certificate was not trusted or did not name the host: never a reason to try
  // the same request over a weaker channel.
  bool isCertificateError() const { return certificateError_; }
  // Empty when the request succeeded.
  const std::string& error() const { return error_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  // 0..1 while running; 1 when done.
  float downloadProgress() const;
  uint64_t downloadedBytes() const { return received_.load(std::memory_order_relaxed); }

  // Process-wide settings.
  // Adds a PEM file of authorities trusted beside the system's ones (tests; empty: none).
  static void SetExtraCAFile(std::string path);
  static void SetConnectionLimitPerHost(int n);

  // text cut to at most max bytes (at a UTF-8 boundary), ending with a marker that says how
  // much was left out. Texts from the network are logged and uploaded only through this.
  static std::string Clip(std::string_view text, size_t max);
  static constexpr size_t kLogTextLimit = 512;
  // Percent-escapes everything but the unreserved characters (RFC 3986), for query values.
  static std::string Escape(std::string_view text);

 private:
  friend class WebWorker;
  WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}
  void Finish();   // transfer thread: the result is complete
  void Deliver();  // main thread: mark done, call back

  std::string url_;
  std::string method_;
  std::string body_;
  std::string contentType_;
  WebForm form_;
  std::vector<std::pair<std::string, std::string>> headers_;
  int timeoutSeconds_ = 0;
  uint64_t maxBytes_ = 0;
  Completed completed_;
  Completed transferEnded_;
  bool raw_ = false;
  bool sent_ = false;
  std::atomic<bool> aborted_{false};

  std::atomic<uint64_t> received_{0};
  std::atomic<uint64_t> expected_{0};
  // Written by the transfer thread before `ended_`, read on the main thread after it.
  std::vector<uint8_t> bytes_;
  std::string error_;
  long responseCode_ = 0;
  bool networkError_ = false;
  bool certificateError_ = false;
  bool tooLarge_ = false;  // transfer thread: the body passed maxBytes_

  std::mutex endMu_;
  std::condition_variable endCv_;
  bool ended_ = false;
  std::atomic<bool> done_{false};
};

}  // namespace OvyraEngine
