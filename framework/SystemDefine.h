#pragma once
// Build constants and edition flags. Service hosts, the request-signing key and the iOS
// SDK ids and secrets are deployment settings read from the build settings file; secrets
// are never written to the log.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/Application.h"

namespace OvyraExtend {

// Edition regions.
enum PkgCountyCodeDefine : int { eChina = 0, eTaiwan = 1, eHanguo = 2, eYuenan = 3 };

struct ChanelDefine {
  static constexpr const char* eTest = "test";
  static constexpr const char* eDevelop = "develop";
  static constexpr const char* eOpenTest = "opentest";
  static constexpr const char* eBanshu = "banshu";
};

class SystemDefine {
 public:
  static inline uint32_t appId = 10006;
  static inline int64_t version = 18154251;  // "1.21.3.11" as (a<<24)|(b<<16)|(c<<8)|d
  static inline std::string key;             // setting: 32 lower-case hexadecimal digits
  // setting, secret: the scripts' initial AES key text (a script may set its own working key)
  static inline std::optional<std::string> aesKey;
  static inline int bugId = 15;
  static inline std::string uploadPath = "http://127.0.0.1:8802/";
  static inline std::string errorUploadPath = "http://127.0.0.1/api/bug_log.php";
  static inline std::string versionFormatStr =
      "https://127.0.0.1/res/version.php?spid={0}&cpp={1}&group_id={2}&v=2&sign={3}&time={4}&random={5}";
  static inline std::string downloadPicUrl = "https://127.0.0.1/down.php";
  static inline std::string uploadPicUrl = "https://127.0.0.1/upload.php";
  // The speech-recognition service's token and recognition origins (no path).
  static inline std::string voiceTokenUrl = "https://127.0.0.1";
  static inline std::string voiceRecognitionUrl = "http://127.0.0.1";
  static inline bool voiceRecognitionTls = false;
  static inline bool bHaiWai = false;
  static inline int ePkgCountyCode = eChina;
  static inline int serverId = 0;
  static inline std::string IOSAppId;            // setting
  static inline std::string IOSGameId;           // setting
  static inline std::string IOSAppClientSecret;  // setting, secret
  static inline bool IOSIsLandscape = true;
  static inline std::string IOSRyAppKey;         // setting, secret
  static inline std::string IOSTtAppId;          // setting
  static inline std::string IOSTtChannel;        // setting
  static inline std::string IOSTtAppName = "tesvald";
  static inline std::string IOSPackageName = "com.torvane.qopa";
  static inline bool usingSdk = false;
  static inline bool bLiuhaiPing = false;
  static inline OvyraEngine::ScreenOrientation curDeviceOrientation = OvyraEngine::ScreenOrientation::Unknown;
  static inline std::optional<std::string> protoPath;
  static inline std::string sDefaultChanel = ChanelDefine::eTest;
  static inline bool usingCrc = false;
  static inline bool bPingIOS = false;
  static inline int nPingIOSServerId = 0;
  static inline bool bUseCachePingIOS = true;
  static inline std::string sPingIOSResVersion;
  static inline std::string sPingIOSProduct;
  static inline bool bHideMeshEffect = false;

  // The crash reporter's application id (setting: ten hexadecimal digits).
  static inline std::string crashReportAppId;
  // The publisher SDK edition (setting): "android" (the default) or "local", the stand-in
  // that answers off a device.
  static inline std::string sdkEdition = "android";
  // The publisher SDK's custom parameters when the build carries no SDK of its own.
  static inline std::map<std::string, std::string> sdkCustomParams;

  // Reads the build settings file (JSON). False, with an error that names the setting but
  // never shows a secret's value, when the file is unreadable or a value has the wrong form;
  // the settings that were valid are kept.
  static bool LoadSettings(const std::string& path);
};

// Keys of the publisher SDK's custom parameters.
struct SystemParamDefine {
  static constexpr const char* sSPID = "SPID";
  static constexpr const char* sSpeResKey = "SPERES";
  static constexpr const char* sUniteSPID = "UNITESPID";
  static constexpr const char* bServerUrl = "bServer";
  static constexpr const char* sNewAdKey = "NewAdKey";
  static constexpr const char* OTHERGAME = "OTHERGAME";
  static constexpr const char* OTHERGAMEC = "OTHERGAMEC";
  static constexpr const char* sTestUrl = "TESTURL";
  static constexpr const char* sHideEffect = "HIDEEFFECT";
};

struct CommonValue {
  // Positions (world units) and angles (degrees) closer than this count as equal.
  static constexpr float CommonDiff = 0.01f;
};

}  // namespace OvyraExtend
