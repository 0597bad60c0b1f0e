/*
 * Keeps the process-wide facts about application, screen and machine in one shared AppState, which
 * the static accessors read and replace. Application defaults are worked out when that state is
 * first touched, whereas machine facts are read on first request, under a lock. The Facts calls
 * return references into the shared state, so a later setter changes what an earlier reference
 * shows. Quitting takes two steps: Quit raises a flag, and ApplicationTakeQuit turns it into a
 * single delivery.
 */
#include "engine/Application.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/detail/TimeState.h"
#include "engine/detail/World.h"

namespace OvyraEngine {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset and gives the fallback.
  return v && *v ? std::string(v) : fallback;
}

ApplicationFacts DefaultAppFacts() {
  ApplicationFacts f;
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  // The error_code overload reports a failure instead of throwing, and the path then falls back to
  // the relative ".".
  f.dataPath = ec ? "." : cwd.string();
  f.streamingAssetsPath = f.dataPath + "/StreamingAssets";
  std::string home = EnvOr("HOME", "/tmp");
  // With HOME at /home/u and XDG_DATA_HOME unset this gives /home/u/.local/share/ovyra.
  f.persistentDataPath = EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/ovyra";
  f.temporaryCachePath = std::filesystem::temp_directory_path(ec).string() + "/ovyra-cache";
  return f;
}

struct AppState {
  std::mutex lock;
  ApplicationFacts facts = DefaultAppFacts();
  ScreenFacts screen;
  bool systemRead = false;
  SystemFacts system;
  std::atomic<bool> quitRequested{false};
  std::atomic<bool> quitDelivered{false};
  bool paused = false;
  bool runInBackground = false;
};
AppState& A() {
  // Never deleted, so the state can still be used by code that runs during static destruction.
  static AppState* a = new AppState();
  return *a;
}

std::string FirstLineValue(const char* file, const char* key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The key must stand at the very start of the line. A line "model name : X" yields "X", and a
    // file that cannot be opened yields an empty string.
    if (line.rfind(key, 0) != 0) continue;
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string v = line.substr(colon + 1);
    // For a value of blanks alone the search returns npos, and the erase then empties the string.
    v.erase(0, v.find_first_not_of(" \t"));
    return v;
  }
  return {};
}

SystemFacts ReadSystem() {
  SystemFacts f;
  utsname u{};
  if (uname(&u) == 0) {
    f.operatingSystem = std::string(u.sysname) + " " + u.release + " " + u.machine;
    f.deviceName = u.nodename;
    f.deviceModel = u.machine;
  }
  long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  // Widened to 64 bits before multiplying, then shifted from bytes to MB: 4194304 pages of 4096
  // bytes give 16384.
  if (pages > 0 && page > 0) f.systemMemorySize = static_cast<int>((static_cast<int64_t>(pages) * page) >> 20);
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  f.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  f.processorType = FirstLineValue("/proc/cpuinfo", "model name");
  if (f.processorType.empty()) f.processorType = f.deviceModel;
  std::string mhz = FirstLineValue("/proc/cpuinfo", "cpu MHz");
  // atoi stops at the decimal point, so "2400.012" becomes 2400.
  if (!mhz.empty()) f.processorFrequency = std::atoi(mhz.c_str());
  std::ifstream id("/etc/machine-id");
  std::getline(id, f.deviceUniqueIdentifier);
  return f;
}

}  // namespace

namespace detail {
// Clears quit and pause only; facts and the run-in-background setting survive.
void ApplicationReset() {
  A().quitRequested = false;
  A().quitDelivered = false;
  A().paused = false;
}
bool ApplicationTakeQuit() {
  auto& a = A();
  if (!a.quitRequested.load() || a.quitDelivered.load()) return false;
  // Stays set until ApplicationReset, so calling Quit again does not cause a second delivery.
  a.quitDelivered = true;
  return true;
}
bool ApplicationQuitDelivered() { return A().quitDelivered.load(); }
}  // namespace detail

const char* DeviceTypeName(DeviceType t) {
  switch (t) {
    case DeviceType::Handheld: return "Handheld";
    case DeviceType::Console: return "Console";
    case DeviceType::Desktop: return "Desktop";
    case DeviceType::Unknown: break;
  }
  return "Unknown";
}

const ApplicationFacts& Application::Facts() { return A().facts; }
void Application::SetFacts(ApplicationFacts f) { A().facts = std::move(f); }
bool Application::isMobilePlatform() {
  return platform() == RuntimePlatform::Android || platform() == RuntimePlatform::IPhonePlayer;
}
bool Application::runInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool on) { A().runInBackground = on; }
int Application::targetFrameRate() { return Time::targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Time::SetTargetFrameRate(fps); }
void Application::Quit() { A().quitRequested = true; }
// True from the request onwards, before the quit has been delivered.
bool Application::isQuitting() { return A().quitRequested.load(); }
bool Application::isPaused() { return A().paused; }

void Application::SetPaused(bool paused) {
  // Set before the hooks run, so a hook that asks isPaused sees the new value. Repeating the same
  // value notifies the components again.
  A().paused = paused;
  World::ForEachComponent([paused](Component* c) {
    if (!c->HooksEnabled() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return;
    // Caught per component, so one hook that throws does not keep the rest from being told.
    try {
      World::CallPause(c, paused);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  });
}

uint64_t Application::AddLogMessageReceived(LogHandler h) {
  return Debug::AddLogHandler([h = std::move(h)](const std::string& cond, const std::string& trace, LogType type) {
    // Until a main thread has been recorded, messages from any thread pass.
    if (!World::S().mainThreadSet || Engine::IsMainThread()) h(cond, trace, type);
  });
}
void Application::RemoveLogMessageReceived(uint64_t id) { Debug::RemoveLogHandler(id); }

const ScreenFacts& Screen::Facts() { return A().screen; }
void Screen::SetFacts(ScreenFacts f) { A().screen = f; }
void Screen::SetOrientation(ScreenOrientation o) { A().screen.orientation = o; }
void Screen::SetSleepTimeout(int t) { A().screen.sleepTimeout = t; }
void Screen::SetResolution(int w, int h, bool full) {
  // A rejected size leaves the full-screen flag unchanged as well.
  if (w <= 0 || h <= 0) {
    Debug::LogError("Screen.SetResolution: width and height must be positive");
    return;
  }
  A().screen.width = w;
  A().screen.height = h;
  A().screen.fullScreen = full;
}

const SystemFacts& SystemInfo::Facts() {
  auto& a = A();
  std::lock_guard<std::mutex> g(a.lock);
  if (!a.systemRead) {
    a.system = ReadSystem();
    a.systemRead = true;
  }
  return a.system;
}

void SystemInfo::SetFacts(SystemFacts f) {
  auto& a = A();
  std::lock_guard<std::mutex> g(a.lock);
  a.system = std::move(f);
  // Marks the facts as read, so values set before the first request are not overwritten by the
  // machine's own.
  a.systemRead = true;
}

}  // namespace OvyraEngine
