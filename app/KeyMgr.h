#pragma once
// The back key once the scripts are loaded: it goes to the scripts' "LaunchKeyHandler".
namespace OvyraExtend {

class KeyMgr {
 public:
  static constexpr int kBackKey = 27;
  static void UpdateKey();
};

}  // namespace OvyraExtend
