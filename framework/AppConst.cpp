#include "framework/AppConst.h"

#include "engine/core/ProcessState.h"

namespace OvyraExtend {

using OvyraEngine::Application;
using OvyraEngine::RuntimePlatform;

std::optional<std::string> AppConst::GetPlatformForAssetBundles(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::OSXPlayer: return "OSX";
    case RuntimePlatform::WindowsPlayer: return "Windows";
    case RuntimePlatform::IPhonePlayer: return "iOS";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::WebGLPlayer: return "WebGL";
    default: return std::nullopt;
  }
}

std::optional<std::string> AppConst::GetPlatformName() { return GetPlatformForAssetBundles(Application::platform()); }

std::string AppConst::GetFileProtocol() {
  RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::WindowsPlayer ? "file:///" : "file://";
}

std::string AppConst::GetStreamingProtocol() {
  return Application::platform() == RuntimePlatform::Android ? "jar:file://" : GetFileProtocol();
}

const std::string& AppConst::GetRealStreamingPath() {
  if (_realStreamingPath.empty()) {
    _realStreamingPath = Application::platform() == RuntimePlatform::Android ? Application::dataPath() + "!/assets"
                                                                             : Application::streamingAssetsPath();
  }
  return _realStreamingPath;
}

static const bool kAppConstResetRegistered =
    OvyraEngine::ProcessState::OnReset("streaming path",
        OvyraEngine::ProcessState::Layer::Framework, &AppConst::ResetRealStreamingPath);

}  // namespace OvyraExtend
