#pragma once
// Texts of the start-up and loading screens (numbered placeholders, "{0:F0}" = no decimals).
namespace OvyraExtend {

struct Language {
  static constexpr const char* TipsGetVersionInfo = "正在获取版本信息";
  static constexpr const char* TipsDownVersionInfo = "{0}/{1}{2}({3:F0}%)";
  static constexpr const char* TipsGetVersionInfoCRC = "正在获取版本号";
  static constexpr const char* TipsDownload = "正在下载必要资源{0}/{1}{2}({3:F0}%)";
  static constexpr const char* TipsMinDetailDownload = "{0}/{1}{2}({3:F0}%)";
  static constexpr const char* TipsDownloadConfig = "正在检查配置表({0:F0}%)";
  static constexpr const char* TipsStartScript = "正在启动脚本引擎";
  static constexpr const char* TipsLoadConfig = "正在加载配置表({0:F0}%)";
  static constexpr const char* TipsPreLoad = "正在预加载({0:F0}%)";
  static constexpr const char* TipsPreLoadShader = "正在加载材质";
  static constexpr const char* TipsStartGame = "正在启动游戏({0:F0}%)";
  static constexpr const char* TipsInit = "正在初始化";
  static constexpr const char* TipsReadyStartGame = "正在启动游戏";
  static constexpr const char* TipsCanNotDownload = "无法下载资源{0}";
  static constexpr const char* TipsCanNotDownloadTitle = "请重新进入游戏";
  static constexpr const char* TipsResError = "请求资源格式错误";
  static constexpr const char* TipsNetError = "网络异常,请检查网络状况";
  static constexpr const char* TipsDiskError = "无法写入数据目录,请检查存储空间和权限";
  static constexpr const char* TipsPreInitResText = "正在初始化资源{0:F0}%";
  static constexpr const char* TipsLoadFontText = "正在初始化字体";
  static constexpr const char* TipsLoadMinFontText = "您需要下载{0}{1}资源";
  static constexpr const char* TipsProcessText = "({0:F0}/{1:F0}M)({2:F0}%)";
};

}  // namespace OvyraExtend
