// The client's main job, headless: set up the first scene with the bootstrap object and
// run frames until the count is reached or something asks to quit.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameComponents.h"
#include "framework/Facade.h"
#include "app/Main.h"
#include "framework/SystemDefine.h"
#include "engine/Engine.h"
#include "engine/InputTrack.h"
#include "engine/PlayerPrefs.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "engine/android/AndroidJava.h"
#include "engine/core/ProcessState.h"
#include "engine/web/WebRequest.h"
#include "fx/SettingManager.h"
#include "interop/Vade.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
namespace fs = std::filesystem;

namespace {

struct Options {
  std::string data = "samples";
  std::string persistent;
  std::string settings;
  int frames = 300;
  int fps = 60;
  std::string caFile;
  // What the device's board and hardware queries answer off a device (unset: nothing).
  std::string board, hardware;
  // A track of keys and pointer moves played into the frames (docs/formats/inputtrack.md).
  std::string input;
};

void Usage() {
  std::fprintf(stderr,
               "usage: client [--data DIR] [--persistent DIR] [--settings FILE] [--frames N] [--fps N] [--ca-file FILE]\n"
               "  --data DIR        the package folder (default samples)\n"
               "  --persistent DIR  where preferences are kept (default: a folder under the user's data)\n"
               "  --settings FILE   build settings (default DIR/SystemDefine.json)\n"
               "  --frames N        frames to run; -1 runs until quit (default 300)\n"
               "  --fps N           target frame rate; -1 runs unpaced (default 60)\n"
               "  --ca-file FILE    PEM authorities trusted beside the system's (local services)\n"
               "  --board NAME      the board name the device query answers (quality detection)\n"
               "  --hardware NAME   the hardware name the device query answers\n"
               "  --input FILE      an input track played into the frames\n");
}

bool ParseInt(const char* s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!end || *end || v < -1 || v > 1000000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") return false;
    if (!(v = value())) {
      std::fprintf(stderr, "client: %s needs a value\n", a.c_str());
      return false;
    }
    if (a == "--data") o.data = v;
    else if (a == "--persistent") o.persistent = v;
    else if (a == "--settings") o.settings = v;
    else if (a == "--ca-file") o.caFile = v;
    else if (a == "--board") o.board = v;
    else if (a == "--hardware") o.hardware = v;
    else if (a == "--input") o.input = v;
    else if (a == "--frames" && ParseInt(v, o.frames)) {}
    else if (a == "--fps" && ParseInt(v, o.fps)) {}
    else {
      std::fprintf(stderr, "client: bad option %s %s\n", a.c_str(), v);
      return false;
    }
  }
  return true;
}

int Fatal(const std::string& why) {
  std::fprintf(stderr, "client: fatal start-up error: %s\n", why.c_str());
  return 1;
}

void OnSignal(int) { Application::Quit(); }

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
  std::error_code ec;
  fs::path data = fs::absolute(opt.data, ec);
  if (ec || !fs::is_directory(data)) return Fatal("the package folder \"" + opt.data + "\" does not exist");

  ApplicationFacts facts = Application::Facts();
  facts.dataPath = data.string();
  facts.streamingAssetsPath = (data / "StreamingAssets").string();
  if (!opt.persistent.empty()) facts.persistentDataPath = fs::absolute(opt.persistent, ec).string();
  Application::SetFacts(facts);
  Resources::SetRoot((data / "Resources").string());
  PlayerPrefs::Open(Application::persistentDataPath() + "/prefs.dat");
  if (!opt.caFile.empty()) {
    if (!fs::is_regular_file(opt.caFile, ec)) return Fatal("the CA file \"" + opt.caFile + "\" does not exist");
    WebRequest::SetExtraCAFile(fs::absolute(opt.caFile, ec).string());
    // Downloads trust what the version check trusts.
    OvyraExtend::Vade::Vade_DL_SetExtraCAFile(fs::absolute(opt.caFile, ec).string());
  }

  // Only text answers: nothing is ever run off a device.
  if (!opt.board.empty())
    AndroidBridge::AnswerValue(OvyraExtend::SettingManager::kProcessClass, OvyraExtend::SettingManager::kProcessRun,
                               opt.board);
  if (!opt.hardware.empty()) AndroidBridge::AnswerValue("android.os.Build", "HARDWARE", opt.hardware);

  std::string settings = opt.settings.empty() ? (data / "SystemDefine.json").string() : opt.settings;
  if (fs::exists(settings, ec) && !SystemDefine::LoadSettings(settings))
    return Fatal("the build settings in " + settings + " are not valid (see the errors above)");

  // The input track listens to the log from the start: its anchors are log lines.
  auto track = std::make_shared<InputTrack>();
  uint64_t trackWatch = 0;
  if (!opt.input.empty()) {
    std::ifstream in(opt.input, std::ios::binary);
    if (!in) return Fatal("the input track \"" + opt.input + "\" cannot be read");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!InputTrack::Parse(text, *track, error)) return Fatal("the input track " + opt.input + ": " + error);
    trackWatch =
        Debug::AddLogHandler([track](const std::string& m, const std::string&, LogType) { track->OnLogLine(m); });
  }

  // Errors logged while the first frame runs the start hooks count as a failed start.
  std::vector<std::string> startErrors;
  uint64_t watch = Debug::AddLogHandler([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Error || t == LogType::Exception || t == LogType::Assert) startErrors.push_back(m);
  });

  Engine::Reset();
  Time::SetTargetFrameRate(opt.fps);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // The first scene: the persistent manager object and the bootstrap object.
  auto gm = GameObject::Create("GameManager");
  EngineObject::DontDestroyOnLoad(gm.Get());
  // The start-up screens' fixed objects: the canvas (its text's font is warmed with the
  // built-in characters) with its back layer, under which the head titles, bubbles and
  // float tips go, the top canvas with its top layer, and the UI camera. The two canvases
  // outlive scene loads: the battle HUD and the fade made on them stay.
  auto canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Text>()->font = MakeRef<Font>("UIFont");
  EngineObject::DontDestroyOnLoad(canvas.Get());
  GameObject::Create("BackLayer")->transform()->SetParent(canvas->transform(), false);
  auto topCanvas = GameObject::Create("TopCanvas");
  topCanvas->AddComponent<RectTransform>();
  EngineObject::DontDestroyOnLoad(topCanvas.Get());
  GameObject::Create("TopLayer")->transform()->SetParent(topCanvas->transform(), false);
  GameObject::Create("UICamera")->AddComponent<Camera>();
  if (!opt.input.empty()) {
    auto player = GameObject::Create("InputTrack");
    EngineObject::DontDestroyOnLoad(player.Get());
    player->AddComponent<UpdateComponent>()->OnUpdateHandle =
        OvyraEngine::MakeDelegate<OvyraExtend::Callables::UpdateHandle>([track] { track->OnFrame(); }, track.get());
  }
  auto boot = GameObject::Create("Main");
  boot->AddComponent<Main>();

  int frames = Engine::Run(opt.frames == 0 ? 0 : 1);
  Debug::RemoveLogHandler(watch);
  std::vector<std::string> managers = AppFacade::Instance()->ManagerNames();
  if (opt.frames != 0 && (!Main::started || managers.size() != 18)) {
    std::string why = "the facade did not start";
    if (!startErrors.empty()) why += ": " + startErrors.front();
    return Fatal(why);
  }

  std::printf("managers on \"GameManager\", in creation order:\n");
  for (size_t i = 0; i < managers.size(); ++i) std::printf("  %2zu %s\n", i + 1, managers[i].c_str());
  std::fflush(stdout);

  if (opt.frames != 0) frames += Engine::Run(opt.frames < 0 ? -1 : opt.frames - 1);
  Application::Quit();
  Engine::Frame(0.0f);  // delivers the quit hooks and saves the preferences
  std::printf("frames run: %d\n", frames);
  if (trackWatch) Debug::RemoveLogHandler(trackWatch);

  // Every layer's state in its order: the scene's objects first, while the facade their
  // destroy hooks look managers up through still stands.
  ProcessState::ResetAll();
  return 0;
}
