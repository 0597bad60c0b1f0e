#pragma once
// Application constants, fixed texts of the start-up screens and the platform paths of the
// read-only package area.
#include <optional>
#include <string>

#include "engine/Application.h"

namespace OvyraExtend {

class AppConst {
 public:
  static constexpr const char* ProtoABName = "lua_protos.ab";
  static constexpr const char* ConfigABName = "config.ab";
  static constexpr int TimerInterval = 1;
  static constexpr int GameFrameRate = 60;
  static constexpr const char* AppName = "Ombervale";
  static constexpr const char* AppPrefix = "Ombervale_";
  static constexpr const char* ExtName = ".ab";

  static inline std::string sTextCannotConnect = "无法连接网络,是否重试?";
  static inline std::string sTextCannotConnectTitle = "网络错误";
  static inline std::string sTextReTry = "重试";
  static inline std::string sTextQuit = "退出";
  static inline std::string sTextQuitGameTitle = "退出游戏";
  static inline std::string sTextQuitGame = "是否退出游戏";
  static inline std::string sTextOK = "确定";
  static inline std::string sTextCancel = "取消";

  // None for platforms without bundles of their own.
  static std::optional<std::string> GetPlatformForAssetBundles(OvyraEngine::RuntimePlatform platform);
  static std::optional<std::string> GetPlatformName();
  static std::string GetFileProtocol();
  static std::string GetStreamingProtocol();
  // Computed once: inside the installed archive on Android, the streaming-assets folder elsewhere.
  static const std::string& GetRealStreamingPath();
  static const std::string& realStreamingPath() { return GetRealStreamingPath(); }
  // Forgets the computed path (tests switch platforms).
  static void ResetRealStreamingPath() { _realStreamingPath.clear(); }

 private:
  static inline std::string _realStreamingPath;
};

}  // namespace OvyraExtend
