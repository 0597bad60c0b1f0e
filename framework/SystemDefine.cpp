/*
 * Reads the JSON build settings into the static members of SystemDefine. Settings are handled one
 * by one: a missing one keeps its present value, and a malformed one keeps it too but is logged
 * and makes the result false. Host settings are not stored as given but expanded into service
 * URLs.
 */
#include "framework/SystemDefine.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;

namespace {

bool IsHex(const std::string& s, size_t len, bool lowerOnly) {
  if (s.size() != len) return false;
  for (char c : s) {
    bool digit = c >= '0' && c <= '9', lower = c >= 'a' && c <= 'f', upper = c >= 'A' && c <= 'F';
    if (!digit && !lower && !(upper && !lowerOnly)) return false;
  }
  return true;
}

bool IsDecimal(const std::string& s) {
  if (s.empty() || s.size() > 19) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Host names only: no scheme, path, blanks or credentials.
bool IsHost(const std::string& s) {
  if (s.empty() || s.size() > 253) return false;
  // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
  // non-ASCII bytes. Brackets and colons let an IPv6 literal or a port through, while a slash or a
  // brace is refused, so a host cannot add a path or a format placeholder.
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
      return false;
  return true;
}

}  // namespace

// The constant exists so that the call runs during static initialization; nothing here reads its
// value.
static const bool kAesKeyDefault = OvyraEngine::ProcessState::KeepDefaults(
    "script AES key setting", OvyraEngine::ProcessState::Layer::Framework, SystemDefine::aesKey);

bool SystemDefine::LoadSettings(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Debug::LogWarning(Format("No build settings at {0}: service requests stay unsigned", path));
    return false;
  }
  // With exceptions switched off, malformed JSON yields a discarded value that is not an object,
  // so broken syntax and a wrong top-level type end in the same error.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Debug::LogError(Format("The build settings file {0} is not a JSON object", path));
    return false;
  }
  bool ok = true;
  // Writes to out only after the type and form checks pass, so a bad value never replaces a good
  // one. The secret flag just adds a note to the message.
  auto text = [&](const char* name, std::string& out, auto valid, const char* form, bool secret) {
    if (!j.contains(name)) return;
    const auto& v = j[name];
    if (v.is_string() && valid(v.get<std::string>())) {
      out = v.get<std::string>();
      return;
    }
    ok = false;
    // The value itself stays out of the log: it may be a secret.
    Debug::LogError(Format("Build setting \"{0}\" must be {1}{2}", name, form, secret ? " (value not shown)" : ""));
  };
  auto hex32 = [](const std::string& s) { return IsHex(s, 32, true); };
  text("key", key, hex32, "32 lower-case hexadecimal digits", true);
  text("IOSAppClientSecret", IOSAppClientSecret, hex32, "32 lower-case hexadecimal digits", true);
  text("IOSRyAppKey", IOSRyAppKey, hex32, "32 lower-case hexadecimal digits", true);
  // aesKey is optional while the helper fills a plain string, hence the temporary. Empty means
  // missing or refused, and aesKey then stays as it was.
  std::string scriptKey;
  text("aesKey", scriptKey, [](const std::string& s) { return !s.empty() && s.size() <= 32; },
       "a text of 1 to 32 characters", true);
  if (!scriptKey.empty()) aesKey = scriptKey;
  text("IOSAppId", IOSAppId, IsDecimal, "a decimal id", false);
  text("IOSGameId", IOSGameId, IsDecimal, "a decimal id", false);
  text("IOSTtAppId", IOSTtAppId, IsDecimal, "a decimal id", false);
  text("IOSTtChannel", IOSTtChannel, IsDecimal, "a decimal id", false);
  text("crashReportAppId", crashReportAppId, [](const std::string& s) { return IsHex(s, 10, false); },
       "ten hexadecimal digits", false);

  std::string host;
  auto hostSetting = [&](const char* name, auto apply) {
    // The buffer is shared by the host settings; without clearing, a missing setting would apply
    // the previous one's host.
    host.clear();
    text(name, host, IsHost, "a host name (with an optional port)", false);
    if (!host.empty()) apply(host);
  };
  // The analytics service listens on 8802 unless the setting names its own port.
  hostSetting("analyticsHost", [](const std::string& h) {
    // A bare name gains ":8802/", while a name ending in ":9000" gains just the slash.
    uploadPath = "http://" + h + (h.find(':') == std::string::npos ? ":8802/" : "/");
  });
  hostSetting("bugReportHost", [](const std::string& h) { errorUploadPath = "http://" + h + "/api/bug_log.php"; });
  hostSetting("versionHost", [](const std::string& h) {
    versionFormatStr = "https://" + h + "/res/version.php?spid={0}&cpp={1}&group_id={2}&v=2&sign={3}&time={4}&random={5}";
  });
  hostSetting("photoHost", [](const std::string& h) {
    downloadPicUrl = "https://" + h + "/down.php";
    uploadPicUrl = "https://" + h + "/upload.php";
  });
  // The speech service: its token over https, recognition over http unless told to use TLS.
  hostSetting("voiceTokenHost", [](const std::string& h) { voiceTokenUrl = "https://" + h; });
  std::string recognitionHost;
  text("voiceRecognitionHost", recognitionHost, IsHost, "a host name (with an optional port)", false);
  if (j.contains("voiceRecognitionTls")) {
    if (j["voiceRecognitionTls"].is_boolean()) {
      voiceRecognitionTls = j["voiceRecognitionTls"].get<bool>();
    } else {
      ok = false;
      Debug::LogError("Build setting \"voiceRecognitionTls\" must be true or false");
    }
  }
  if (!recognitionHost.empty()) voiceRecognitionUrl = (voiceRecognitionTls ? "https://" : "http://") + recognitionHost;
  else if (voiceRecognitionTls && voiceRecognitionUrl.rfind("http://", 0) == 0)
    voiceRecognitionUrl = "https://" + voiceRecognitionUrl.substr(7);

  text("sdkEdition", sdkEdition, [](const std::string& s) { return s == "android" || s == "local"; },
       "\"android\" or \"local\"", false);
  if (j.contains("sdkCustomParams")) {
    const auto& p = j["sdkCustomParams"];
    if (!p.is_object()) {
      ok = false;
      Debug::LogError("Build setting \"sdkCustomParams\" must be an object of texts");
    } else {
      // Entries are merged: a valid text replaces the same key, keys absent from the file remain,
      // and one bad entry does not stop the others.
      for (auto& [k, v] : p.items()) {
        if (v.is_string())
          sdkCustomParams[k] = v.get<std::string>();
        else {
          ok = false;
          Debug::LogError(Format("SDK custom parameter \"{0}\" must be a text", k));
        }
      }
    }
  }
  // Must list each name read above; one left out would still take effect but be reported as
  // ignored. Unknown names leave the result alone.
  static const std::set<std::string> known{"key", "aesKey", "IOSAppClientSecret", "IOSRyAppKey", "IOSAppId", "IOSGameId",
                                           "IOSTtAppId", "IOSTtChannel", "crashReportAppId", "analyticsHost",
                                           "bugReportHost", "versionHost", "photoHost", "sdkCustomParams",
                                           "voiceTokenHost", "voiceRecognitionHost", "voiceRecognitionTls",
                                           "sdkEdition"};
  for (auto& [k, v] : j.items())
    if (!known.count(k)) Debug::LogWarning(Format("Unknown build setting \"{0}\" ignored", k));
  return ok;
}

}  // namespace OvyraExtend
