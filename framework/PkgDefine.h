#pragma once
// Mark values of the loading-step analytics records, and the channel ids and resource keys
// of the Korean, Vietnamese and Taiwanese editions.

namespace OvyraExtend {

// The analytics mark values of the start-up steps: with eClient, the client's load chain;
// with eLoad, which load runs.
namespace RbiLogDefine {
inline constexpr const char* sCheckLoad = "2";      // eClient: the version check and loading chain
inline constexpr const char* sLoadData = "1";       // eLoad: the configuration tables (start only)
inline constexpr const char* sLoadShader = "2";     // eLoad: the shaders
inline constexpr const char* sLoadCommonPre = "3";  // eLoad: the preload table's jobs
inline constexpr const char* sLoadText = "4";       // eLoad: the font warm-up
}  // namespace RbiLogDefine

// Channel ids of the Korean packages.
struct PkgHanguoSPID {
  static constexpr const char* eiOS = "mitavu";
  static constexpr const char* eGoogle = "matavu";
  static constexpr const char* eOneStore = "matavuone";
  static constexpr const char* eSanxing = "masanxing";
  static constexpr const char* sUniteSPID = "mxtavu";  // all Korean packages
};

// Channel ids of the Vietnamese packages.
struct PkgYuenanSPID {
  static constexpr const char* eiOS = "miyuenan";
  static constexpr const char* eGoogle = "magoogle";
  static constexpr const char* efacebook = "maface";
  static constexpr const char* sUniteSPID = "mxyuenan";  // all Vietnamese packages
};

// The resource-variant keys the editions answer for "SPERES".
struct PkgResKey {
  static constexpr const char* eTaiWan = "zh-TW";
  static constexpr const char* eHanGuo = "zh-HG";
  static constexpr const char* eYueNan = "zh-YN";
};

}  // namespace OvyraExtend
