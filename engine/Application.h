#pragma once
// Facts about the application, the device and the screen. Each has a real default read
// from this machine and can be set by tests and by the client's start-up options.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Log.h"

namespace OvyraEngine {

enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};

enum class NetworkReachability : int { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

enum class DeviceType : int { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
const char* DeviceTypeName(DeviceType t);

enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

struct ApplicationFacts {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  bool isEditor = false;
  std::string dataPath;
  std::string persistentDataPath;
  std::string streamingAssetsPath;
  std::string temporaryCachePath;
  std::string version = "1.0";
  std::string identifier = "com.ovyra.client";
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

class Application {
 public:
  static const ApplicationFacts& Facts();
  static void SetFacts(ApplicationFacts f);

  static RuntimePlatform platform() { return Facts().platform; }
  static bool isEditor() { return Facts().isEditor; }
  static bool isMobilePlatform();
  static const std::string& dataPath() { return Facts().dataPath; }
  static const std::string& persistentDataPath() { return Facts().persistentDataPath; }
  static const std::string& streamingAssetsPath() { return Facts().streamingAssetsPath; }
  static const std::string& temporaryCachePath() { return Facts().temporaryCachePath; }
  static const std::string& version() { return Facts().version; }
  static const std::string& identifier() { return Facts().identifier; }
  static NetworkReachability internetReachability() { return Facts().internetReachability; }
  static bool runInBackground();
  static void SetRunInBackground(bool on);
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Asks the frame driver to stop: the quit hooks run at the end of the current frame.
  static void Quit();
  static bool isQuitting();
  // Delivers a pause or resume to every live component's pause hook now.
  static void SetPaused(bool paused);
  static bool isPaused();

  // The engine log's message event, limited to messages logged on the main thread.
  static uint64_t AddLogMessageReceived(LogHandler h);
  static void RemoveLogMessageReceived(uint64_t id);
};

struct ScreenFacts {
  int width = 1280;
  int height = 720;
  float dpi = 160;
  bool fullScreen = true;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  int sleepTimeout = -2;
};

class Screen {
 public:
  static const ScreenFacts& Facts();
  static void SetFacts(ScreenFacts f);
  static int width() { return Facts().width; }
  static int height() { return Facts().height; }
  static float dpi() { return Facts().dpi; }
  static bool fullScreen() { return Facts().fullScreen; }
  static ScreenOrientation orientation() { return Facts().orientation; }
  static void SetOrientation(ScreenOrientation o);
  static int sleepTimeout() { return Facts().sleepTimeout; }
  static void SetSleepTimeout(int t);
  static void SetResolution(int width, int height, bool fullScreen);
};

// The renderer's quality switches.
class QualitySettings {
 public:
  static int antiAliasing() { return antiAliasing_; }
  // 0, 2, 4 or 8 samples; other counts are rounded down to one of them.
  static void SetAntiAliasing(int samples) {
    antiAliasing_ = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
  }

 private:
  static inline int antiAliasing_ = 0;
};

struct SystemFacts {
  DeviceType deviceType = DeviceType::Desktop;
  std::string operatingSystem;
  int systemMemorySize = 0;  // MB
  std::string deviceName;
  std::string deviceModel;
  std::string deviceUniqueIdentifier;
  int processorCount = 1;
  int processorFrequency = 0;  // MHz
  std::string processorType;
  std::string graphicsDeviceName = "Headless";
  int graphicsShaderLevel = 0;
  int graphicsMemorySize = 0;  // MB
  bool supportsImageEffects = true;
};

class SystemInfo {
 public:
  // Read from this machine on first use.
  static const SystemFacts& Facts();
  static void SetFacts(SystemFacts f);
  static DeviceType deviceType() { return Facts().deviceType; }
  static const std::string& operatingSystem() { return Facts().operatingSystem; }
  static int systemMemorySize() { return Facts().systemMemorySize; }
  static const std::string& deviceName() { return Facts().deviceName; }
  static const std::string& deviceModel() { return Facts().deviceModel; }
  static const std::string& deviceUniqueIdentifier() { return Facts().deviceUniqueIdentifier; }
  static int processorCount() { return Facts().processorCount; }
  static int processorFrequency() { return Facts().processorFrequency; }
  static const std::string& processorType() { return Facts().processorType; }
  static const std::string& graphicsDeviceName() { return Facts().graphicsDeviceName; }
  static int graphicsShaderLevel() { return Facts().graphicsShaderLevel; }
  static int graphicsMemorySize() { return Facts().graphicsMemorySize; }
  static bool supportsImageEffects() { return Facts().supportsImageEffects; }
};

}  // namespace OvyraEngine
