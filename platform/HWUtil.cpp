/*
 * Sends avatar and permission requests to the Android activity through AndroidTool and hands the
 * later answers to the callbacks set on the single HWUtil.
 */
#include "platform/HWUtil.h"

#include "platform/AndroidTool.h"
#include "platform/PhotoControl.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {

// Never freed; a process reset assigns a fresh value into the same object, so pointers to it stay
// valid.
HWUtil* HWUtil::Instance() {
  static auto* p = new HWUtil();
  return p;
}

// Without a current activity the call is logged and dropped, and no answer follows.
void HWUtil::getAvatar(int32_t radius) { AndroidTool::instance()->Call("getAvatar", radius); }

void HWUtil::OnGetAvatar(const std::string& path) {
  // Runs before the path is stored in PhotoControl, so a callback should use its argument rather
  // than sSelectAvatrPath.
  if (OnAvatrSuc) OnAvatrSuc(path);
  PhotoControl::Instance()->sSelectAvatrPath = path;
}

void HWUtil::requestPermission(int32_t code, const std::string& permissions) {
  AndroidTool::instance()->Call("requestPermission", code, permissions);
}

void HWUtil::requestRecordPermission() {
  requestPermission(AndroidPermissionCode::RECORD_AUDIO, AndroidPermission::RECORD_AUDIO);
}

// Passes no permission names; the code alone tells the activity what is asked.
void HWUtil::requestAvatarPermission() { requestPermission(AndroidPermissionCode::CAMERA, ""); }

void HWUtil::OnRequestPermissionSuc(const std::string& permissions) {
  if (OnPermissionSuc) OnPermissionSuc(permissions);
}

// The scripts' callbacks go with the process they belong to.
static const bool kHWUtilResetRegistered =
    OvyraEngine::ProcessState::OnReset("hw util", OvyraEngine::ProcessState::Layer::World, [] { *HWUtil::Instance() = HWUtil(); });

}  // namespace OvyraExtend
