#pragma once
// Plain records handed between subsystems.
#include <cstdint>
#include <map>
#include <string>

#include "engine/EngineObject.h"
#include "engine/Math.h"

namespace OvyraExtend {

// A local push notification; the fire date fields apply when timeInterval is below 1.
struct JPushParams {
  int builderId = 0;
  std::string title;
  std::string content;
  int notifyId = 0;
  int timeInterval = 0;
  std::map<std::string, std::string> extras;
  bool hasExtras = false;  // no extras at all differs from an empty set
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The answer of a publisher SDK login.
struct LoginResult {
  bool isSwitchAccount = false;
  std::string userId;
  std::string username;
  std::string rawData;
  std::string loginSign;
  int age = 0;
  std::string realName;
  std::string idCard;
  // Made from a bare user id, without the SDK's signature: only the game server's check of
  // the account makes it worth anything.
  bool isUnsigned = false;
};

struct CameraParam {
  float fieldOfView = 40;
  OvyraEngine::Vector3 rotation{0, 0, 1};
};

// A loaded bundle with its use count.
struct AssetBundleInfo {
  OvyraEngine::Ref<OvyraEngine::EngineObject> m_AssetBundle;
  int m_ReferencedCount = 0;
};

}  // namespace OvyraExtend
