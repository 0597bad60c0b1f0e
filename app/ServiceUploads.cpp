/*
 * Builds signed JSON records and error forms, and uploads them in coroutines that send a request,
 * await it and judge the answer. Activation and analytics records share the device members and one
 * upload address; confirmed ones leave a mark in PlayerPrefs, while pending_ covers once-only
 * records still under way. The script GET and POST end in a callback instead. LogSaver feeds the
 * engine's logged errors into the same reporting, normally through Main::LogError, which starts
 * _LogError.
 */
#include "app/ServiceUploads.h"

#include <algorithm>
#include <cctype>

#include "actors/ActorMgr.h"
#include "app/Main.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/web/WebRequest.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;
using OvyraEngine::Routine;
using OvyraEngine::WebForm;
using OvyraEngine::WebRequest;

namespace {

// Narrows the half-open range from both ends: " a " gives b = 1 and e = 2, so "a" remains, and
// blank text becomes empty. The casts matter because isspace is undefined for negative char
// values.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Counts an HTTP error status as a failure too, whereas _Get and _Post test only the error text
// and network errors.
bool Failed(const WebRequest& r) { return !r.error().empty() || r.isNetworkError() || r.isHttpError(); }

// Device names and script values may hold anything; broken UTF-8 is replaced, not thrown.
std::string Dump(const ServiceUploads::Record& r) {
  return r.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// What the log keeps of an answer: never its body, which may carry tokens.
std::string Summary(const WebRequest& r) {
  return Format("(code {0}, {1} bytes)", r.responseCode(), r.bytes().size());
}

// The request is already sent on return, so callers only await it. The whole record travels as one
// form field, "data".
Ref<WebRequest> PostData(const std::string& url, const ServiceUploads::Record& record) {
  WebForm form;
  form.AddField("data", Dump(record));
  auto req = WebRequest::Post(url, form);
  req->Send();
  return req;
}

// Members keep the order in which they are added. Activation records get server_id "0" here;
// analytics records pass false and add their real server id later. The signature must use the same
// t that goes out as "date".
void DeviceMembers(ServiceUploads::Record& r, int64_t t, bool withServer) {
  r["appid"] = std::to_string(SystemDefine::appId);
  r["group_id"] = Util::GetGroup();
  if (withServer) r["server_id"] = "0";
  r["channel_id"] = Util::GetChannel();
  r["date"] = std::to_string(t);
  r["version"] = std::to_string(SystemDefine::version);
  r["device_operators"] = Util::GetDeviceOperators();
  r["device_os_ver"] = Util::GetOsVer();
  r["device_net_info"] = Util::GetNetStr();
  r["device_name"] = Util::GetDeviceModelName();
  r["device_resolution"] = std::to_string(OvyraEngine::Screen::width()) + "*" + std::to_string(OvyraEngine::Screen::height());
  r["device_id"] = Util::GetDeviceId();
  r["sign"] = ServiceUploads::Signature(t);
}

}  // namespace

std::string ServiceUploads::Signature(int64_t t) {
  // With appId 7, t 100 and key "k", the hashed text is "7100k". Trimming affects only the two
  // ends.
  std::string text = Trim(std::to_string(SystemDefine::appId) + std::to_string(t) + SystemDefine::key);
  std::string md5 = Util::GetMD5Str(text);
  std::transform(md5.begin(), md5.end(), md5.begin(), [](unsigned char c) { return std::tolower(c); });
  return md5;
}

ServiceUploads::Record ServiceUploads::ActiveRecord(int64_t t) {
  Record r;
  r["log_type"] = "active";
  DeviceMembers(r, t, true);
  return r;
}

ServiceUploads::Record ServiceUploads::RigRecord(int64_t t, int mark, const std::string& markValue, int state,
                                                 int markNums, int ver) {
  Record r;
  r["log_type"] = "rbi";
  DeviceMembers(r, t, false);
  r["user_id"] = ActorMgr::sAccountId;
  r["role_id"] = ActorMgr::sCharID;
  r["mark"] = std::to_string(mark);
  r["mark_value"] = markValue;
  r["state"] = std::to_string(state);
  r["server_id"] = std::to_string(SystemDefine::serverId);
  r["mark_nums"] = std::to_string(markNums);
  r["ver"] = std::to_string(ver);
  return r;
}

WebForm ServiceUploads::ErrorForm(const std::string& text) {
  WebForm f;
  f.AddField("projectId", std::to_string(SystemDefine::bugId));
  f.AddField("profileName", Util::GetOsVer());
  f.AddField("version", std::to_string(Util::GetVersion()));
  // A runaway log line must not become a runaway upload.
  f.AddField("bugDesc", WebRequest::Clip(text, kReportBodyLimit));
  // A character id of "0" stands for no character, and the account id is reported in its place.
  f.AddField("role", ActorMgr::sCharID != "0" ? ActorMgr::sCharID : ActorMgr::sAccountId);
  return f;
}

std::string ServiceUploads::RigMembers() {
  std::string out;
  // A dummy record is built just for its keys, so the list follows RigRecord when members change.
  const Record r = RigRecord(0, 0, "", 0, 0, 1);
  for (auto it = r.begin(); it != r.end(); ++it) out += (out.empty() ? "" : ",") + it.key();
  return out;
}

std::string ServiceUploads::OnceKey(int mark, const std::string& markValue, int state, int markNums) {
  // State and count must stay single digits, or keys would collide: state 1 with count 10 and
  // state 11 with count 0 would both give "110". Mark 1, state 1, count 0 and value "1" give
  // "Ri1101".
  if (mark != static_cast<int>(RbiType::eClient) || state > 9 || markNums > 9) return {};
  return "Ri" + std::to_string(mark) + std::to_string(state) + std::to_string(markNums) + markValue;
}

// A plain text search, not a JSON parse, so the answer must contain these characters without a
// space.
bool ServiceUploads::Confirmed(const std::string& response) { return response.find("\"ret\":0") != std::string::npos; }

// The text is taken by value because the coroutine can outlive the caller's string.
Routine ServiceUploads::_LogError(std::map<std::string, uint8_t>& md5Error, std::string text) {
  if (SystemDefine::bPingIOS) co_return;
  std::string key = Util::GetMD5Str(text);
  auto it = md5Error.find(key);
  uint8_t sent = it == md5Error.end() ? 0 : it->second;
  if (sent > 199) co_return;
  // Counted before sending, so failed uploads use up the allowance too. At 199 the report still
  // goes out and 200 is stored; the next one stops above, well within uint8_t.
  md5Error[key] = static_cast<uint8_t>(sent + 1);
  auto req = WebRequest::Post(SystemDefine::errorUploadPath, ErrorForm(text));
  req->Send();
  co_await req;
  // Information level: a failing report must not cause another one.
  if (Failed(*req)) Debug::Log("error log error" + (req->error().empty() ? Summary(*req) : req->error()));
}

Routine ServiceUploads::LogFirstActive(std::function<void(bool)> done) {
  int64_t t = Util::GetTimeStamp();
  auto req = PostData(SystemDefine::uploadPath, ActiveRecord(t));
  co_await req;
  bool ok = false;
  if (!req->error().empty() || req->isNetworkError()) {
    Debug::Log("error log active" + req->error());
  } else if (!Confirmed(req->text())) {
    Debug::Log("error log active" + Summary(*req));
  } else {
    OvyraEngine::PlayerPrefs::SetInt("FirstActive", 1);
    ok = true;
  }
  // Called for success and failure alike, and before the step record below, so that second request
  // does not delay the result.
  if (done) done(ok);
  co_await _Rig(static_cast<int>(RbiType::eClient), "1", static_cast<int>(RbiState::eStart), 0, 1);
}

Routine ServiceUploads::_Rig(int mark, std::string markValue, int state, int markNums, int ver) {
  if (SystemDefine::bPingIOS) co_return;
  std::string once = OnceKey(mark, markValue, state, markNums);
  if (!once.empty()) {
    // PlayerPrefs knows the records already confirmed; pending_ catches a repeat while the first
    // answer is still awaited.
    if (OvyraEngine::PlayerPrefs::HasKey(once) || pending_.count(once)) co_return;
    pending_.insert(once);
  }
  auto req = PostData(SystemDefine::uploadPath, RigRecord(Util::GetTimeStamp(), mark, markValue, state, markNums, ver));
  co_await req;
  if (once.empty()) co_return;
  pending_.erase(once);
  // Marked sent only once the service has it; a lost record goes again next time.
  if (!Failed(*req) && Confirmed(req->text())) OvyraEngine::PlayerPrefs::SetInt(once, 1);
}

Routine ServiceUploads::_Get(std::string url, TextCallback callback) {
  auto req = WebRequest::Get(url);
  req->Send();
  co_await req;
  if (!req->error().empty() || req->isNetworkError()) {
    // Logged as an error, so a started LogSaver forwards it as a report; _Post logs its failures
    // at information level.
    Debug::LogError(Format("_Get error {0} {1}", url, req->error()));
    if (callback) callback(nullptr);
    co_return;
  }
  std::string text = req->text();
  // The pointer refers to a local string, so a callback that needs the text later must copy it.
  if (callback) callback(&text);
}

Routine ServiceUploads::_Post(std::string url, WebForm form, TextCallback callback) {
  auto req = WebRequest::Post(url, form);
  req->Send();
  co_await req;
  if (!req->error().empty() || req->isNetworkError()) {
    Debug::Log(Format("_Post error {0}", req->error()));
    if (callback) callback(nullptr);
    co_return;
  }
  Debug::Log(Format("_Post text {0} {1}", url, Summary(*req)));
  std::string text = req->text();
  if (callback) callback(&text);
}

// The callback works once: after the call the function is disposed and the reference cleared, so
// calling it again does nothing. A script error is logged and does not prevent the release.
ServiceUploads::TextCallback ServiceUploads::ScriptCallback(ScriptFunction func) {
  return [func](const std::string* text) mutable {
    if (!func) return;
    try {
      if (text)
        func->call({OvyraEngine::Box(*text)});
      else
        func->call();
    } catch (const std::exception& e) {
      Debug::LogError(OvyraEngine::ExceptionText(e));
    }
    func->Dispose();
    func.Reset();
  };
}

// ------------------------------------------------------------------ log forwarding

void LogSaver::Start() {
  // Zero means no handler is registered. A second Start must not add another, or every error would
  // be reported twice.
  if (handler_) return;
  handler_ = Debug::AddLogHandler([](const std::string& text, const std::string& trace, OvyraEngine::LogType type) {
    Log2File(text, trace, static_cast<int>(type));
  });
}

void LogSaver::Stop() {
  if (handler_) Debug::RemoveLogHandler(handler_);
  handler_ = 0;
}

void LogSaver::Log2File(const std::string& logString, const std::string& stackTrace, int type) {
  if (type != 0 && type != 1 && type != 4) return;  // errors, assertions, exceptions
  // An error logged while a report starts must not start another report, and so on.
  static thread_local bool reporting = false;
  if (reporting) return;
  // The destructor clears the flag even when Report throws; otherwise this thread would stop
  // reporting for good.
  struct Guard {
    Guard() { reporting = true; }
    ~Guard() { reporting = false; }
  } guard;
  Report("logString:" + logString + "\r\nstackTrace:" + stackTrace);
}

void LogSaver::Report(const std::string& text) {
  // Captures a copy of the text, since the delivery may run after this call has returned. The sink
  // and the component are looked up only at delivery.
  auto deliver = [text] {
    if (sink)
      sink(text);
    else if (Alive(Main::main))
      Main::main->LogError(text);
  };
  if (OvyraEngine::Engine::IsMainThread())
    deliver();
  else
    OvyraEngine::Engine::Post(deliver);  // reports from other threads start on the main thread
}

// Initialising this constant registers the reset hook, so nothing has to call it explicitly.
static const bool kServiceUploadsResetRegistered =
    OvyraEngine::ProcessState::OnReset("service uploads",
        OvyraEngine::ProcessState::Layer::App, &ServiceUploads::Reset);

}  // namespace OvyraExtend
