#pragma once
// Reports to the operator's web services: error reports (at most 200 per distinct text),
// the first-activation record, analytics step records, and the plain GET/POST helpers
// for scripts. Each is a staged routine of one request on the bootstrap component.
// Records are JSON built member by member, so no value can break or add members.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/web/WebForm.h"
#include "framework/PkgDefine.h"
#include "framework/SystemDefine.h"

namespace Korvalith {
class LuaFunction;
}

namespace OvyraExtend {

enum class RbiType : int { eClient = 1, eDup = 2, ePlot = 3, eGuide = 4, eLoadScene = 5, eFrameRate = 6, eLoad = 7, eTask = 8 };
enum class RbiState : int {
  eCompelete = 0,
  eStart = 1,
  eStep2 = 2,
  eStep3 = 3,
  eStep4 = 4,
  eStep5 = 5,
  eStep6 = 6,
  eStep7 = 7,
  eStep8 = 8,
};


class ServiceUploads {
 public:
  using Record = nlohmann::ordered_json;
  using ScriptFunction = OvyraEngine::Ref<Korvalith::LuaFunction>;
  // Called with the response text, or with nothing on a transport error.
  using TextCallback = std::function<void(const std::string* text)>;

  // Lower-case MD5 of appId, t and the signing key written one after another.
  static std::string Signature(int64_t t);
  static Record ActiveRecord(int64_t t);
  static Record RigRecord(int64_t t, int mark, const std::string& markValue, int state, int markNums, int ver);
  // The error text of a report is cut at this many bytes, ending with a marker.
  static constexpr size_t kReportBodyLimit = 64 * 1024;
  static OvyraEngine::WebForm ErrorForm(const std::string& text);
  // The analytics record's member names in order, joined by ",".
  static std::string RigMembers();
  // The once-only key "Ri<mark><state><nums><value>", empty for records sent every time.
  static std::string OnceKey(int mark, const std::string& markValue, int state, int markNums);
  // Whether a service answer confirms the record ("ret":0).
  static bool Confirmed(const std::string& response);

  static OvyraEngine::Routine _LogError(std::map<std::string, uint8_t>& md5Error, std::string text);
  // `done` gets true once the service confirmed the activation.
  static OvyraEngine::Routine LogFirstActive(std::function<void(bool)> done);
  static OvyraEngine::Routine _Rig(int mark, std::string markValue, int state, int markNums, int ver);
  static OvyraEngine::Routine _Get(std::string url, TextCallback callback);
  static OvyraEngine::Routine _Post(std::string url, OvyraEngine::WebForm form, TextCallback callback);
  // The script callback forms: no argument on failure, the text otherwise.
  static TextCallback ScriptCallback(ScriptFunction func);

  // Forgets once-only records waiting for their answer (tests).
  static void Reset() { pending_.clear(); }

 private:
  static inline std::set<std::string> pending_;  // once-only keys sent, answer not yet in
};

// Forwards errors, assertions and exceptions of the engine log to the error report.
class LogSaver {
 public:
  static void Start();
  static void Stop();
  static void Log2File(const std::string& logString, const std::string& stackTrace, int type);
  static void Log(const std::string&) {}
  // One error report, from any thread: it starts on the main thread.
  static void Report(const std::string& text);
  // Where the reports go; unset: the bootstrap component's LogError.
  static inline std::function<void(const std::string&)> sink;

 private:
  static inline uint64_t handler_ = 0;
};

}  // namespace OvyraExtend
