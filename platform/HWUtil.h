#pragma once
// Avatar pictures and permissions asked of the activity; the answers come back through the
// Android callback receiver.
#include <cstdint>
#include <functional>
#include <string>

namespace OvyraExtend {

class HWUtil {
 public:
  static HWUtil* Instance();

  // Filled by the script API.
  std::function<void(const std::string& permissions)> OnPermissionSuc;
  std::function<void(const std::string& path)> OnAvatrSuc;
  std::function<void(const std::string&, const std::string&)> OnReqCreateLink;  // nothing fires it

  // The picked file's path arrives later through OnGetAvatar.
  void getAvatar(int32_t radius);
  void OnGetAvatar(const std::string& path);
  void requestPermission(int32_t code, const std::string& permissions);
  void requestRecordPermission();
  void requestAvatarPermission();
  // Dropped when nobody listens.
  void OnRequestPermissionSuc(const std::string& permissions);
  void AppFlyerTrack(const std::string& eventName, const std::string& json) {
    (void)eventName;
    (void)json;
  }
};

}  // namespace OvyraExtend
