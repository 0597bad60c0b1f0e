// The staged start-up routine of the game manager: notice, built-in server text, signed
// version check, loader set-up, downloads, script start, tables, preload, tuning, and the
// join that hands over to the scripts' Main. Every wait here ends: with the next step,
// with a logged stop, or with a box the player answers.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "framework/AppConst.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/Language.h"
#include "framework/ManagerName.h"
#include "ui/MsgBox.h"
#include "app/StartupServices.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "app/GameManager.h"
#include "app/LuaManager.h"
#include "net/NetworkManager.h"
#include "framework/TaskMgr.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "engine/web/WebRequest.h"
#include "resources/Download.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/ResourceManager.h"
#include "interop/Vade.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using RLM = Game::ResourceLoader::ResourceLoaderManager;
using Game::ResourceLoader::Download;
using Game::ResourceLoader::DownloadNotify;
namespace fs = std::filesystem;

OVYRA_TYPE_IMPL(GameManager, Manager, "", kGameModule, kTypeNone)

const CSVFieldTable<PathData>& PathData::CSVFields() {
  // Ties the CSV column "Path" to the member that receives it; loadPreMinDownLoadPaths reads its
  // rows through this table.
  static const CSVFieldTable<PathData> t{{"Path", &PathData::Path}};
  return t;
}

namespace {

// Cuts trailing white space, such as the line end of a text file or a server answer: "1.2.3\r\n"
// becomes "1.2.3". The cast to unsigned char is needed because isspace is undefined for negative
// values.
std::string TrimRight(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// A built-in template by name: registered as a template or shipped as its JSON text (then
// registered parsed, so later loads of the name find the template).
Ref<Template> BuiltInTemplate(const std::string& name) {
  RegisterUITemplateComponents();
  Ref<EngineObject> res = Resources::Load(name);
  if (auto t = DynamicRefCast<Template>(res)) return t;
  if (auto text = DynamicRefCast<TextAsset>(res)) {
    try {
      Ref<Template> t = Template::Parse(name, text->text());
      Resources::Register(name, t);
      return t;
    } catch (const Exception& e) {
      Debug::LogWarning(Format("The built-in template {0} is not valid: {1}", name, e.Text()));
    }
  }
  // Null means either that no such resource exists or that its text did not parse.
  // PreventTipsNotice copes with this by waiting its time without a picture.
  return nullptr;
}

void Stretch(GameObject* go) {
  // Anchors at the parent's opposite corners with a size delta of zero make the object exactly as
  // large as its parent, and it follows when the parent is resized.
  Ref<RectTransform> rt = go->AddComponent<RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({0, 0});
  rt->SetSizeDelta({0, 0});
  rt->SetLocalScale({1, 1, 1});
}

// The timed notice "PreventTips": its picture fades in and out, then it goes.
Routine PreventTipsNotice(float fadeSeconds) {
  Ref<GameObject> notice;
  Ref<RawImage> image;
  if (Ref<Template> tpl = BuiltInTemplate("PreventTips")) {
    notice = tpl->Instantiate();
    EngineObject::DontDestroyOnLoad(notice.Get());
    if (auto top = GameObject::Find("TopCanvas")) notice->transform()->SetParent(top->transform(), false);
    Stretch(notice.Get());
    if (GameObject* tips = Util::Child(notice.Get(), "Tips")) {
      image = tips->GetComponent<RawImage>();
      if (!image) image = tips->AddComponent<RawImage>();
      // Starts fully transparent, because the first fade below runs upwards from 0.
      image->color = Color(1, 1, 1, 0);
    }
  } else {
    Debug::LogWarning("InitializeAssetBundleManager: no built-in notice PreventTips; waiting its time without it");
  }
  // The first pass fades from 0 to 1, the second from 1 to 0. With fadeSeconds 2 and t at 0.5, the
  // alpha is 0.25 in the first pass and 0.75 in the second. The min holds the end value when the
  // last frame overshoots the time.
  for (float target : {1.0f, 0.0f}) {
    const float from = 1.0f - target;
    float t = 0;
    while (t < fadeSeconds) {
      co_await NextFrame();
      t += Time::deltaTime();
      if (Alive(image)) image->color.a = from + (target - from) * std::min(1.0f, t / fadeSeconds);
    }
  }
  if (Alive(notice)) EngineObject::Destroy(notice.Get());
}

// Filled through a pointer, since the routine itself hands nothing back; the caller must keep it
// alive until the fetch has ended. After a transport error the body stays empty.
struct FetchResult {
  bool transportError = false;
  bool certificateError = false;
  std::string error;
  std::string body;
};

// One GET that always ends: a request that outlives the time-out is aborted and counted as a
// transport error (a stalled server must not keep the loading view up for ever).
Routine Fetch(std::string url, float timeoutSeconds, FetchResult* out) {
  Ref<WebRequest> req = WebRequest::Get(url);
  // Both answers are a bar and a short version name.
  req->SetMaxBytes(GameManager::kVersionAnswerLimit);
  // The request's own time-out is set later than the deadline below, so the loop normally decides
  // first and its message is the one reported. A timeoutSeconds of 2.5 gives 3 + 1 = 4 s here.
  req->SetTimeout(static_cast<int>(std::ceil(timeoutSeconds)) + 1);
  req->Send();
  // A monotonic clock keeps the deadline right when the system time is changed during the wait.
  const double deadline = Clock::Get().MonotonicSeconds() + timeoutSeconds;
  while (!req->IsDone()) {
    if (Clock::Get().MonotonicSeconds() >= deadline) {
      req->Abort();
      out->transportError = true;
      out->error = Format("no answer within {0} s", timeoutSeconds);
      co_return;
    }
    co_await NextFrame();
  }
  if (!req->error().empty()) {
    out->transportError = true;
    // Kept apart from other transport errors because CheckVersion stops the start-up on it, while
    // an ordinary network error leads to the fallback and to retries.
    out->certificateError = req->isCertificateError();
    out->error = req->error();
    co_return;
  }
  out->body = req->text();
}

// The host and path of a request: its query carries the signature, time and random.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

// ---------------------------------------------------------------------------------------------

void GameManager::StepLog(const std::string& name, uint64_t cost) {
  Debug::Log(Format("-=--- cost time {0}, {1}", name, cost));
}

// Hashes the key, time and random number, joined as decimal text with no separator, and then
// hashes that digest again. Key "k", time 5 and random 7 give "k57" as the first input. The first
// digest must be in lower case before the second round, because its letters are part of that
// input.
std::string GameManager::VersionSign(const std::string& key, int64_t timeStamp, int32_t nRandom) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string first = lower(Util::GetMD5Str(key + std::to_string(timeStamp) + std::to_string(nRandom)));
  return lower(Util::GetMD5Str(first));
}

// The name becomes part of the version list's name, so only letters, digits, dot, underscore and
// hyphen may pass, within the length limit. "1.0_3" is accepted; "a/b", ".." and an empty name are
// refused.
bool GameManager::IsSafeVersionName(const std::string& name) {
  if (name.empty() || name.size() > kVersionNameLimit || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
  });
}

// Picks the divisor and the unit for showing a download size. 5242880 bytes give 1048576 and "M",
// shown as 5; 2048 give 1024 and "KB"; 500 give 1 and "B". The comparisons are strict, so exactly
// 1048576 is shown as 1024 KB. A total of zero or less keeps 1 and "M", so callers can always
// divide by the result.
void GameManager::SizeDisplay(int64_t total, int32_t& nScaleParam, std::string& unit) {
  nScaleParam = 1;
  unit = "M";
  if (total <= 0) return;
  if (total > 1048576) {
    nScaleParam = 1048576;
  } else if (total > 1024) {
    nScaleParam = 1024;
    unit = "KB";
  } else {
    unit = "B";
  }
}

// Splits at the first two commas and ignores what follows the second: "icons,coin,x" gives bundle
// "icons" and asset "coin". With fewer than two commas it returns false and leaves both outputs
// untouched.
bool GameManager::GetAssetInfo(const std::string& path, std::string& bundleName, std::string& assetName) {
  size_t first = path.find(',');
  if (first == std::string::npos) return false;
  size_t second = path.find(',', first + 1);
  if (second == std::string::npos) return false;
  bundleName = path.substr(0, first);
  assetName = path.substr(first + 1, second - first - 1);
  return true;
}

// Ends the start-up with a box whose two buttons both quit, so nothing resumes from here. An older
// box is discarded first. The start-up routine is not stopped by this call: code inside it has to
// return by itself afterwards, and its waiting loops notice the failure through Halted.
void GameManager::FailStartup(const std::string& title, const std::string& text) {
  startupState_ = StartupState::Failed;
  Debug::LogWarning(Format("Start-up stopped: {0}", text));
  if (failureBox_) failureBox_->Discard();
  failureBox_ = MakeRef<MsgBox>();
  failureBox_->Setup(title, text, AppConst::sTextOK, AppConst::sTextQuit, [] { Application::Quit(); },
                     [] { Application::Quit(); });
}

// Shows the retry box and waits for the answer. Retry has no action of its own and leaves *quit as
// it was, so the caller must set it to false beforehand and keep it alive during the wait. Quit
// sets it and moves the state to Stopped, so that Update does not take the routine's end for a
// failure.
Routine GameManager::AskRetry(std::string text, bool* quit) {
  failureBox_ = MakeRef<MsgBox>();
  failureBox_->Setup(AppConst::sTextCannotConnectTitle, text, AppConst::sTextReTry, AppConst::sTextQuit, nullptr,
                     [quit] {
                       *quit = true;
                       Application::Quit();
                     });
  co_await failureBox_->Update();
  failureBox_->Discard();
  failureBox_.Reset();
  if (*quit) startupState_ = StartupState::Stopped;
}

// ---------------------------------------------------------------------------------------------

// The signed version check: the request, the fallback list name, silent retries and the
// retry box. *proceed tells whether loading goes on (a version list name is set).
Routine GameManager::CheckVersion(std::string assetBundleServerURLContent, bool* proceed) {
  // Counts the silent retries after a network error without a usable fallback. The failures at 3,
  // 2 and 1 each wait and try again, and the fourth opens the box. The count is not refilled, so
  // after the player chooses to retry, the next such failure opens the box at once.
  int32_t nTryCount = 3;
  viewLoader.SetProcessVersionStepText(0, 0);
  const int64_t timeStamp = Util::GetTimeStamp();
  const int32_t nRandom = Random::Range(100000, 999999);
  const std::string sign = VersionSign(SystemDefine::key, timeStamp, nRandom);
  // Built once: every retry sends the same time, random and sign.
  const std::string path = Format(SystemDefine::versionFormatStr, Util::GetChannel(), SystemDefine::version,
                                  Util::GetGroup(), sign, timeStamp, nRandom);
  Debug::Log(Format("InitializeAssetBundleManager path {0}", WithoutQuery(path)));
  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStart);

  for (;;) {
    FetchResult answer;
    co_await Fetch(path, versionRequestTimeout, &answer);
    Debug::Log(Format("InitializeAssetBundleManager {0}", WithoutQuery(path)));
    std::string errorInfo;
    if (answer.certificateError) {
      // An unauthenticated server must not be answered by the unauthenticated fallback.
      Debug::LogError(Format("InitializeAssetBundleManager version check refused the server: {0}", answer.error));
      FailStartup(Language::TipsCanNotDownloadTitle, Language::TipsResError);
      co_return;
    }
    if (answer.transportError) {
      Debug::LogWarning(Format("InitializeAssetBundleManager version check failed: {0}", answer.error));
      errorInfo = Language::TipsNetError;
      const std::string tryResPath =
          Format("{0}/{1}/ResVersion", assetBundleServerURLContent, RLM::GetPlatformName());
      FetchResult fallback;
      co_await Fetch(tryResPath, versionRequestTimeout, &fallback);
      if (fallback.certificateError) {
        Debug::LogError(Format("InitializeAssetBundleManager resource server refused: {0}", fallback.error));
        FailStartup(Language::TipsCanNotDownloadTitle, Language::TipsResError);
        co_return;
      }
      // The first character is a marker and is dropped: "|1.2.3" gives "1.2.3". An empty body is
      // handled apart because substr(1) would throw on it; the empty name that results is refused
      // by the check below.
      const std::string name = fallback.body.empty() ? std::string() : fallback.body.substr(1);
      if (!fallback.transportError && IsSafeVersionName(TrimRight(name))) {
        RLM::VersionInfoName = "VersionInfo_" + TrimRight(name);
        Debug::Log(Format("InitializeAssetBundleManager VersionInfoName {0}", RLM::VersionInfoName));
        break;
      }
      if (fallback.transportError)
        Debug::LogWarning(Format("InitializeAssetBundleManager fallback {0} failed: {1}", tryResPath, fallback.error));
      else
        Debug::LogWarning(Format("InitializeAssetBundleManager fallback answer is not a version name: {0}",
                                 fallback.body.substr(0, 64)));
      if (nTryCount >= 1) {
        --nTryCount;
        // Waits in real time, so a changed time scale does not stretch or shorten the pause. The
        // continue after it skips the box.
        co_await WaitForSecondsRealtime(retryDelay);
        continue;
      }
    } else if (!answer.body.empty() && answer.body[0] == '|') {
      const std::string name = TrimRight(answer.body.substr(1));
      if (IsSafeVersionName(name)) {
        RLM::VersionInfoName = "VersionInfo_" + name;
        Debug::Log(Format("InitializeAssetBundleManager VersionInfoName {0}", RLM::VersionInfoName));
        // Ending here must leave the state at something other than Running, or Update would open
        // the failure box for a routine that seems to have thrown. *proceed stays false, which
        // makes InitializeAssetBundleManager return as well.
        if (answer.body == "|111") {
          // The server holds this client back: no box, but the log says why it stays here.
          startupState_ = StartupState::Stopped;
          Debug::LogWarning("InitializeAssetBundleManager: the version server answered |111; start-up stops here");
          co_return;
        }
        break;
      }
      Debug::LogWarning(Format("InitializeAssetBundleManager version name refused: {0}", answer.body.substr(0, 64)));
      errorInfo = Language::TipsResError;
    } else {
      Debug::LogWarning(Format("InitializeAssetBundleManager unexpected answer: {0}", answer.body.substr(0, 64)));
      // An answer that arrived but cannot be used gets no silent retry and no fallback; it goes
      // straight to the box.
      errorInfo = Language::TipsResError;
    }

    bool quit = false;
    co_await AskRetry(errorInfo, &quit);
    if (quit) co_return;
  }
  *proceed = true;
}

void GameManager::Awake() {
  resHelper = ResHelper::Get();
  Screen::SetSleepTimeout(-1);
}

void GameManager::Update() {
  // Runs in every start-up state, also behind a failure box, so the loading view and the scripts'
  // preload function keep getting their frame.
  caches.FrameUpdate(viewLoader);
  // A step that threw ends the routine early; the player is told rather than left waiting.
  if (startup_ && startup_->IsDone() && startupState_ == StartupState::Running)
    FailStartup(Language::TipsCanNotDownloadTitle, Language::TipsResError);
  // Failed bindings never finish the script load; the join would wait for ever. A script
  // load that neither finishes nor reports within scriptStartTimeout after the main chain
  // is treated the same way.
  if (scriptsStarted_ && !threadFinish && startupState_ != StartupState::Failed) {
    LuaManager* lua = get_LuaManager();
    const double now = Clock::Get().MonotonicSeconds();
    // Moved on every frame until the main chain is done, so the time-out counts only from then and
    // slow downloads do not use it up.
    if (!mainFinish) mainFinishedAt_ = now;
    // Tested before the time-out, so that a known script error is shown with its own text instead
    // of the general one.
    if (lua && !lua->startError.empty()) {
      FailStartup(Language::TipsCanNotDownloadTitle, lua->startError);
    } else if (mainFinish && now - mainFinishedAt_ >= scriptStartTimeout) {
      Debug::LogError(Format("The scripts did not finish loading within {0} s of the resources", scriptStartTimeout));
      FailStartup(Language::TipsCanNotDownloadTitle, Language::TipsStartScript);
    }
  }
}

void GameManager::Start() {
  EngineObject::DontDestroyOnLoad(gameObject());
  BuiltInTemplate("oLoadingPanel");  // the loading view takes it as a template
  viewLoader.Init();
  if (auto* tasks = AppFacade::Instance()->GetManager<TaskMgr>(ManagerName::Task).Get()) tasks->Setup(5);
  // The handle is kept because Update watches it to notice a routine that ended while the state
  // was still Running.
  startup_ = StartCoroutine(InitializeAssetBundleManager());
  StartupServices::CreateDebugger();
}

Routine GameManager::InitializeAssetBundleManager() {
  // From here on, every planned end of the routine has to set another state first; an end in
  // Running counts as a thrown step and brings up the failure box.
  startupState_ = StartupState::Running;
  Debug::Log("InitializeAssetBundleManager");
  StartupServices::LoadLoadingBackground(this, "loadingbg.jpg", &viewLoader);
  viewLoader.SetViewProcessState(false);

  co_await PreventTipsNotice(StartupServices::noticeFadeSeconds);

  // Simulation needs the folder Assets/EResources and is switched off by the mere presence of
  // Assets/NOEResources. Both paths are relative to the working directory.
  if (auto* rm = get_ResManager())
    rm->SimulateAssetBundle = !fs::is_directory("Assets/NOEResources") && fs::is_directory("Assets/EResources");
  RLM::SetDevelopmentAssetBundleServer();

  std::string serverText;
  if (Ref<TextAsset> t = Resources::Load<TextAsset>("AssetBundleServerURL")) {
    serverText = TrimRight(t->text());
    Resources::UnloadAsset(t.Get());
  }
  // The first character is a flag and the rest is the server base: "|base" turns the CRC check on
  // and "-base" leaves it off, both with "base" as the address. An empty text means no CRC check
  // and no version request, and substr is not called on it.
  const bool usingCrc = !serverText.empty() && serverText[0] == '|';
  SystemDefine::usingCrc = usingCrc;
  const std::string assetBundleServerURLContent = serverText.empty() ? std::string() : serverText.substr(1);

  co_await NextFrame();
  co_await NextFrame();

  Debug::Log(Format("InitializeAssetBundleManager usingCrc {0}", usingCrc));

  if (usingCrc && SystemDefine::bPingIOS) {
    Debug::Log(Format("InitializeAssetBundleManager bPingIOS ver= {0}", SystemDefine::sPingIOSResVersion));
    RLM::VersionInfoName = "VersionInfo_" + SystemDefine::sPingIOSResVersion;
    Debug::Log(Format("InitializeAssetBundleManager VersionInfoName {0}", RLM::VersionInfoName));
    RLM::bUseCacheVersion = true;
  } else if (usingCrc) {
    bool proceed = false;
    co_await CheckVersion(assetBundleServerURLContent, &proceed);
    // CheckVersion has already set the state and shown or logged the reason, so nothing more is
    // reported here.
    if (!proceed) co_return;
  }

  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStep2);
  viewLoader.SetGetVersionInfoText();
  co_await RLM::Initialize();
  RLM::SetCheckCRC(usingCrc);
  if (!RLM::IsVersionLoaded() && !RLM::GetDiskInfo()) {
    // Nothing can be stored: retrying the network would never help, so the box says so.
    Debug::LogError(Format("The data folder {0} cannot be written: a disk error, not a network one",
                           RLM::GetRealCacheDataPath()));
    FailStartup(Language::TipsCanNotDownloadTitle, Language::TipsDiskError);
    co_return;
  }
  // Initialize has had its try by now, so the player is asked before each further load. The loop
  // ends only with a loaded version list or with Quit.
  while (!RLM::IsVersionLoaded()) {
    bool quit = false;
    co_await AskRetry(AppConst::sTextCannotConnect, &quit);
    if (quit) co_return;
    co_await RLM::LoadVersionInfo();
  }
  co_await LoadResources();
}

Routine GameManager::LoadResources() {
  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStep3);
  uint32_t traceId = 0;
  uint64_t currentTime = startTime = static_cast<uint64_t>(Vade::GetRealTime());
  // Each call logs the time since the previous one under a running number and then restarts the
  // measure. startTime is left alone, as OnMainFinish and OnThreadFinish report their totals from
  // it.
  auto stepLog = [&] {
    const auto now = static_cast<uint64_t>(Vade::GetRealTime());
    StepLog(std::to_string(traceId++), now - currentTime);
    currentTime = now;
  };

  // The package reader wants the folder that holds "Pkg": on this engine the streaming
  // assets (the application's data path is the package root, not that folder).
  const std::string& apkPath = Application::streamingAssetsPath();
  Debug::Log(Format("SteamingPath {0}", apkPath));
  if (int32_t nResult = Vade::SetAPKPath(apkPath); nResult != 1)
    Debug::LogError(Format("OvyraExtend.DLL.Vade.SetAPKPath errorcdoe={0}", nResult));

  // Looks the manager up by name instead of capturing this, so a download that fails after the
  // manager is gone finds none and does nothing.
  RLM::ErrorCallBack = [](const std::string& md5) {
    if (auto g = AppFacade::Instance()->GetManager<GameManager>(ManagerName::Game); Alive(g)) g->DownloadError(md5);
  };
  Ref<DownloadNotify> notify = MakeRef<DownloadNotify>();
  Download* downloader = Download::instance();
  // The old load count and frame rate are put back after ProcessPreLoad, once the heavy loading is
  // over.
  const int nOldPreLoadCount = downloader->maxPreLoadingCount;
  const int nOldFps = Time::targetFrameRate();
  downloader->maxPreLoadingCount = 10;
  Time::SetTargetFrameRate(60);

  // Waits while the notified downloads are short of their total. A preload that failed for
  // good is dropped without a word and its bytes never arrive; without progress for
  // downloadStallTimeout the start-up stops with the download box instead of waiting on.
  auto downloadsStalled = [notify, last = int64_t(-1), since = 0.0]() mutable {
    const double now = Clock::Get().MonotonicSeconds();
    // The last count starts at -1, below any real count, so the first call always records progress
    // and starts the clock. After that, any change in the received bytes starts it again.
    if (notify->BytesReceived() != last) {
      last = notify->BytesReceived();
      since = now;
    }
    return now - since >= downloadStallTimeout;
  };

  const std::string sMiniConfig = "configs/ResourcesDownLoad";
  Debug::Log("Start load data ResourcesDownLoad");
  RLM::PreloadResource(sMiniConfig, notify);
  if (notify->TotalBytes() >= 1) {
    while (notify->TotalBytes() != 0 && notify->BytesReceived() < notify->TotalBytes()) {
      // Every queued file has ended and the bytes are still short: one failed for good,
      // and no more will come.
      const bool failedForGood = RLM::PreloadSetCount() < 1;
      if (failedForGood || downloadsStalled()) {
        DownloadError(RLM::GetResMD5Name(sMiniConfig));
        co_return;
      }
      co_await NextFrame();
      // Another part may have failed the start-up during the awaited frame, for example
      // ErrorCallBack through DownloadError. Without this test the routine would go on loading
      // behind the failure box.
      if (Halted()) co_return;
    }
  }

  Debug::Log("===========Start load data loadPreMinDownLoadPaths");
  loadPreMinDownLoadPaths();

  Debug::Log("===========Start LoadAllDeps=====");
  RLM::SetWatiForPlayerSure(true);
  auto request = RLM::LoadAllDeps(notify);
  Debug::Log(Format("=======LoadAllDeps Size={0}", notify->TotalBytes()));
  // Queued on the same notify as the dependencies and before the total is read, so the size and
  // progress shown to the player cover both.
  for (const std::string& name : preMinLoadPaths) RLM::PreloadResourceMD5(name, "", notify);

  int32_t nScaleParam = 1;
  std::string sDownPercent;
  const int64_t total = notify->TotalBytes();
  Debug::Log(Format("=======ResourceLoaderManager Allzie={0}", total));
  SizeDisplay(total, nScaleParam, sDownPercent);
  const int32_t nNeedLoadSize = static_cast<int32_t>(total / nScaleParam);
  (void)nNeedLoadSize;

  RLM::SetWatiForPlayerSure(false);
  Debug::Log("StartLoading ViewLoader=============1111");
  viewLoader.StartLoading(ViewLoader::CompletedCallback());

  float progress = 0;
  if (notify->TotalBytes() != 0) {
    const std::string sTipsDownLoad = Language::TipsDownload;
    viewLoader.nPreProcessStep = 0.25f;
    for (;;) {
      // Both sources must be finished: the dependency request, where null counts as done, and the
      // queue of preloaded files. Byte counts are not used for this, only for the display.
      if ((!request || request->IsDone()) && RLM::PreloadSetCount() < 1) {
        progress = 0;
        break;
      }
      if (downloadsStalled()) {
        DownloadError(request ? request->Name : std::string("LoadAllDeps"));
        co_return;
      }
      // The lower bound of 1 keeps the divisions below defined if the total reads as zero.
      const int64_t received = notify->BytesReceived(), all = std::max<int64_t>(1, notify->TotalBytes());
      viewLoader.SetProgress(static_cast<float>(received) / static_cast<float>(all));
      // With 2621440 of 5242880 bytes received and a divisor of 1048576, the text gets "2.50",
      // "5.00", "M" and 50 percent.
      viewLoader.SetProcessStepText(
          0, Format(sTipsDownLoad, Format("{0:F2}", static_cast<double>(received) / nScaleParam),
                    Format("{0:F2}", static_cast<double>(all) / nScaleParam), sDownPercent,
                    static_cast<float>(received) * 100.0f / static_cast<float>(all)));
      co_await NextFrame();
      if (Halted()) co_return;
    }
  } else {
    // With nothing to download, the bar jumps to 0.3 and the text reports the configuration as 100
    // percent loaded.
    viewLoader.SetProcessStepText(0.3f, Format(Language::TipsDownloadConfig, 100.0f));
    progress = 0.3f;
  }

  viewLoader.SetProgress(progress);
  stepLog();
  viewLoader.SetViewLoadBgState(true);
  // Checked after the loop because a request that failed is also done and leaves the loop like a
  // good one.
  if (request && request->HasError()) {
    Debug::LogError("Load base source error!");
    FailStartup(Language::TipsCanNotDownloadTitle, Format(Language::TipsCanNotDownload, request->Name));
    co_return;
  }

  Debug::Log("Start load data");
  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStep4);
  Vade::SetCacheState(true);
  viewLoader.SetProcessStepText(0, Language::TipsStartScript);
  StartupServices::StartScripts(this);
  // From now on Update watches for a script start error and for the time-out. The script load
  // reports its end through OnThreadFinish, while this routine goes on with the tables.
  scriptsStarted_ = true;
  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStep5);
  StartupServices::Rig(RbiType::eLoad, RbiLogDefine::sLoadData, RbiState::eStart);
  StartupServices::ResetPreDownload(this);
  co_await DataManager::Init(&viewLoader);
  if (Halted()) co_return;
  if (!DataManager::initError().empty()) {
    FailStartup(Language::TipsCanNotDownloadTitle, DataManager::initError());
    co_return;
  }

  stepLog();
  co_await ProcessPreLoad(&viewLoader);
  if (Halted()) co_return;

  stepLog();
  downloader->maxPreLoadingCount = nOldPreLoadCount;
  Time::SetTargetFrameRate(nOldFps);
  StartupServices::StartResourceNotify(this, &viewLoader);
  viewLoader.SetTipsReadyStartGame();
  co_await NextFrame();
  if (Halted()) co_return;

  // Applied before OnMainFinish, which may start the scripts' Main at once if their load ended
  // first. The state is set to Finished before that call too, so the end of the routine is not
  // taken for a failure.
  ApplyTuningValues();
  startupState_ = StartupState::Finished;
  OnMainFinish();
  stepLog();
  OnResourceInited();
  stepLog();
  StartupServices::FinalInit();
}

void GameManager::loadPreMinDownLoadPaths() {
  auto doc = DataManager::GetCSVLoader("configs/ResourcesDownLoad/PreMiniDownload.csv", false);
  if (!doc) return;
  try {
    // A table that cannot be read is logged and the start-up goes on with the paths gathered so
    // far; a missing file simply adds none.
    for (const PathData& row : ReadCSVRows<PathData>(doc)) preMinLoadPaths.push_back(row.Path);
  } catch (const Exception& e) {
    Debug::LogError(Format("PreMiniDownload.csv: {0}", e.Text()));
  }
}

// One half of the join, called at the end of LoadResources. OnThreadFinish is the other half, and
// they may come in either order, since each sets its flag before asking processLoadState.
void GameManager::OnMainFinish() {
  mainFinish = true;
  processLoadState();
  StepLog("OnMainFinish", static_cast<uint64_t>(Vade::GetRealTime()) - startTime);
}

void GameManager::OnThreadFinish() {
  StepLog("OnThreadFinish1", static_cast<uint64_t>(Vade::GetRealTime()) - startTime);
  threadFinish = true;
  processLoadState();
  StepLog("OnThreadFinish2", static_cast<uint64_t>(Vade::GetRealTime()) - startTime);
}

void GameManager::processLoadState() {
  // The first finisher returns here and the second one passes. Each side must report only once: a
  // further call with both flags set would run MainStart again.
  if (!mainFinish || !threadFinish) return;
  // Behind a failure box the scripts must not start (they would log in behind it).
  if (Halted()) return;
  // Start-up is over, so a later download failure must no longer open the start-up failure box.
  RLM::ErrorCallBack = nullptr;
  StartupServices::MainStart(this);
}

void GameManager::OnResourceInited() {
  Debug::Log("Initialize OK!!!");
  StartupServices::InitRichText();
  OnInitialize();
}

void GameManager::OnInitialize() {
  StartupServices::InitSoundPrefabs(this);
  initialize = true;
}

// Resolves a "bundle,asset,..." path to a sprite. The requested type is ignored, and a path with
// fewer than two commas gives null.
Ref<EngineObject> GameManager::AssetDelegate(const std::string& path, const Type*) {
  std::string bundle, asset;
  if (!GetAssetInfo(path, bundle, asset)) return nullptr;
  return GetSprite(bundle, asset);
}

void GameManager::OnDestroy() {
  LuaManager::onThreadFinish = nullptr;  // a script load finishing later has no one to join
  if (auto* net = get_NetManager()) net->Unload();
  // The script function is released while the script manager is still open; Close follows further
  // down.
  if (caches.luaPreLoadFunc) {
    caches.luaPreLoadFunc->Dispose();
    caches.luaPreLoadFunc.Reset();
  }
  caches.luaPreLoadFinish = false;
  if (auto* lua = get_LuaManager()) lua->Close();
  RLM::Destory();
  // At process end the resource manager may be gone first; nothing is left to return to.
  if (resHelper && get_ResManager()) ResHelper::Put(resHelper);
  resHelper.Reset();
  StartupServices::DestroyDebugger();
  // Waits for a reading in progress to end. The destructor of the caches asks for the same stop
  // again, which then returns at once because no thread is left to join.
  caches.StopMemSampler();
  if (failureBox_) failureBox_->Discard();
  Debug::Log("~GameManager was destroyed");
}

// Reached from ErrorCallBack and also directly from LoadResources when its downloads stall or end
// short of their total. The name given is put into the text the player sees.
void GameManager::DownloadError(const std::string& md5Name) {
  RLM::ErrorCallBack = nullptr;  // only the first failure gets a box
  FailStartup(Language::TipsCanNotDownloadTitle, Format(Language::TipsCanNotDownload, md5Name));
}

}  // namespace OvyraExtend
