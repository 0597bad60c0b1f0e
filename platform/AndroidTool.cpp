/*
 * Keeps the single AndroidTool and fetches the Java objects its call wrappers need. The device
 * class is taken on construction, the activity and the manifest class on first use, and the ad
 * manager only through InitNewAd. A process reset drops the tool with all its cached objects.
 */
#include "engine/core/ProcessState.h"
#include "platform/AndroidTool.h"

#include <memory>

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
std::unique_ptr<AndroidTool>& Instance() {
  static auto* p = new std::unique_ptr<AndroidTool>();
  return *p;
}
}  // namespace

AndroidTool::AndroidTool() : ajc(new AndroidJavaClass(DeviceUtilClass)) {}

AndroidTool* AndroidTool::instance() {
  auto& p = Instance();
  if (!p) {
    // Stored before the first call, so the tool is already in place when InitOAID runs. If no
    // activity can be had, the call is still made, with null.
    p.reset(new AndroidTool());
    p->SDKCall("InitOAID", p->aContext());
  }
  return p.get();
}

// Destroys the tool, so a pointer taken from instance() earlier is dangling afterwards; fetch it
// anew for each use.
void AndroidTool::ResetInstance() { Instance().reset(); }
// A reset drops the tool and the advertising id it was told.
static const bool kAndroidToolResetRegistered = ProcessState::OnReset("android tool", ProcessState::Layer::World, [] {
  AndroidTool::ResetInstance();
  AndroidTool::sOAID.clear();
});

Ref<AndroidJavaObject> AndroidTool::aContext() {
  if (_context) return _context;
  try {
    Ref<AndroidJavaClass> player(new AndroidJavaClass(AndroidBridge::PlayerClass));
    _context = player->GetStatic<Ref<AndroidJavaObject>>("currentActivity");
    if (!_context) Debug::LogError("AndroidTool: the player class has no current activity");
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
    _context = nullptr;
  }
  return _context;
}

const Ref<AndroidJavaClass>& AndroidTool::aManifestUtil() {
  // Assigned only once construction has succeeded, so a lookup that throws is tried again on the
  // next call.
  if (!_aManifestUtil) _aManifestUtil = MakeRef<AndroidJavaClass>(ManifestUtilClass);
  return _aManifestUtil;
}

void AndroidTool::InitNewAd() {
  Ref<AndroidJavaClass> cls(new AndroidJavaClass(NewAdManagerClass));
  // Disposes of the class handle even when getInstance throws. Declared after cls, it is destroyed
  // first, while cls still keeps the object alive.
  struct DisposeAtEnd {
    AndroidJavaClass* c;
    ~DisposeAtEnd() { c->Dispose(); }
  } release{cls.Get()};
  ajoNewAdManager = cls->CallStatic<Ref<AndroidJavaObject>>("getInstance");
}

static const bool kAndroidToolDefaultsKept = ProcessState::KeepDefaults("android tool statics", ProcessState::Layer::World,
                                                             AndroidTool::fAndroidOrientationChange, AndroidTool::sOAID);

}  // namespace OvyraExtend
