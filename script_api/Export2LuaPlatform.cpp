// The script API's platform functions: the publisher SDK, analytics and ad reports, local
// push, voice messages, player photos, device queries and outside links.
#include <algorithm>
#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "actors/ActorMgr.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "framework/SdkRecords.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "framework/ZubrSDKInterface.h"
#include "net/LogicManager.h"
#include "platform/AndroidExtraUtil.h"
#include "platform/AndroidTool.h"
#include "platform/HWUtil.h"
#include "platform/IOSCallBackController.h"
#include "platform/PhotoControl.h"
#include "platform/Receivers.h"
#include "script_api/Export2Lua.h"
#include "script_api/RawArgs.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using ScriptFn = Export2Lua::ScriptFn;

namespace {

// A null function is skipped, and an exception from the script ends in the log here. One failing
// handler therefore can't stop the loop over the others or unwind into the native code that raised
// the event. Whatever the script returns is dropped, which is why the record-end forwarder calls
// callWith itself.
template <class... A>
void CallScript(const ScriptFn& f, const A&... a) {
  if (!f) return;
  try {
    f->callWith(a...);
  } catch (const std::exception& e) {
    Debug::LogError(Format("script platform callback: {0}", ExceptionText(e)));
  }
}

ZubrSDKInterface* Sdk() { return ZubrSDKInterface::Instance(); }
WWWSpeechManager* Voice() { return LogicManager::SpeechManager(); }

// The scripts' permission handler: one slot behind one forwarding handler of their own.
ScriptFn& PermissionFn() {
  // Created on first use and never deleted, so no destructor runs for the held function at process
  // exit.
  static auto* f = new ScriptFn();
  return *f;
}
// True once the forwarder has been added to OnRequestPermissionSuc. It has to be reset together
// with the removal of the scripts' SDK handlers; otherwise a later registration would fill the
// slot with nothing left to call it.
bool& PermissionForwarderAdded() {
  static bool added = false;
  return added;
}

// Handlers the scripts add to single-callback hooks of the Android helpers, in order.
std::vector<ScriptFn>& AvatarFns() {
  // The hook that HookList installs keeps a reference to this list, so the list must outlive it.
  // Being allocated once and never deleted guarantees that, here and for the three lists below.
  static auto* v = new std::vector<ScriptFn>();
  return *v;
}
std::vector<ScriptFn>& UrlWindowFns() {
  static auto* v = new std::vector<ScriptFn>();
  return *v;
}
std::vector<ScriptFn>& OtherGameFns() {
  static auto* v = new std::vector<ScriptFn>();
  return *v;
}
std::vector<ScriptFn>& OrientationFns() {
  static auto* v = new std::vector<ScriptFn>();
  return *v;
}

// Each hook calls every script function registered on it, in order.
template <class Sig>
void HookList(std::function<Sig>& hook, std::vector<ScriptFn>& list, ScriptFn f) {
  if (!f) return;
  // An empty list means the hook isn't installed yet. The first registration sets it, replacing
  // whatever the hook held, and later ones only append: three registrations give one hook and
  // three entries. Clearing the hook without the list would stop it from ever being installed
  // again.
  if (list.empty()) {
    hook = [&list](auto v) {
      // The loop runs over a copy, because a handler may register another one or release them all,
      // and either would invalidate the iteration. A function added during an event is first
      // called at the next one.
      auto copy = list;
      for (auto& fn : copy) CallScript(fn, v);
    };
  }
  list.push_back(std::move(f));
}

// Fills the fields that SDKLog and SDKLogWithExt share. Optional strings are passed on as they
// are, so an absent one stays absent instead of turning into an empty string. The extension is
// left to the caller.
ExtraGameData Report(int32_t type, const std::optional<std::string>& roleId, const std::optional<std::string>& roleName,
                     const std::optional<std::string>& roleLevel, int32_t serverId,
                     const std::optional<std::string>& serverName, int32_t coinNum,
                     const std::optional<std::string>& roleCreateTime,
                     const std::optional<std::string>& roleLevelUpTime, int32_t vip) {
  ExtraGameData d;
  d.dataType = type;
  d.roleId = roleId;
  d.roleName = roleName;
  d.roleLevel = roleLevel;
  d.serverId = serverId;
  d.serverName = serverName;
  d.coinNum = coinNum;
  d.roleCreateTime = roleCreateTime;
  d.roleLevelUpTime = roleLevelUpTime;
  d.vip = vip;
  return d;
}

// The scripts' voice handlers, reached through one forwarder per event on the live manager.
struct VoiceScripts {
  std::vector<ScriptFn> begin, end, state, recognised;
  // The manager that already carries the four forwarders. VoiceHooks compares it with the live one
  // to decide whether they must be added.
  Ref<WWWSpeechManager> forwardedTo;
};
VoiceScripts& VoiceFns() {
  static auto* v = new VoiceScripts();
  return *v;
}
// Returns the lists after making sure the live manager has the forwarders. With the same manager
// as last time it returns early, since a second set would call each script function twice per
// event. When the manager has been replaced, the new one gets its own set and the functions
// already registered keep working through it.
VoiceScripts& VoiceHooks() {
  VoiceScripts& v = VoiceFns();
  WWWSpeechManager* m = Voice();
  if (v.forwardedTo.Get() == m) return v;
  v.forwardedTo = Ref<WWWSpeechManager>(m);
  m->AddVoiceRecordBegin([] {
    // The forwarder looks the list up when the event fires, so functions registered later are
    // heard too. The copy lets a handler change the list while the loop runs, as in the other
    // three forwarders.
    auto list = VoiceFns().begin;
    for (auto& f : list) CallScript(f);
  });
  m->AddVoiceRecordEnd([](const std::string& voiceId, float seconds) {
    // Every script function hears it; the last one's answer decides. Only a true answer
    // keeps the message, anything else drops it whole.
    bool keep = true;
    // With no function registered the loop doesn't run and the message is kept. That is also the
    // state after ReleaseScriptHandlers, because the forwarder stays on the manager.
    auto list = VoiceFns().end;
    for (auto& f : list) {
      // Reset before each call so that a function that throws counts as a refusal. A true answer
      // followed by a throw gives false, while a throw followed by a true answer gives true.
      keep = false;
      try {
        Ref<Object> r = f->callWith(voiceId, seconds);
        // The cast gives null for a null result and for anything that is not a boxed bool, so both
        // count as false.
        auto* b = dynamic_cast<Boxed<bool>*>(r.Get());
        keep = b && b->value;
      } catch (const std::exception& e) {
        Debug::LogError(Format("script platform callback: {0}", ExceptionText(e)));
      }
    }
    return keep;
  });
  m->AddVoiceStateChanged([](const std::string& voiceId, WWWSpeechManager::VoiceState s) {
    auto list = VoiceFns().state;
    // The state reaches the script as the enum's number, so changing the enum's order would change
    // what scripts see.
    for (auto& f : list) CallScript(f, voiceId, static_cast<int32_t>(s));
  });
  m->AddVoiceVoiceRecogniton([](const std::string& text, const std::string& voiceId) {
    auto list = VoiceFns().recognised;
    // The text comes first and the voice id second here, whereas record end and state change pass
    // the id first.
    for (auto& f : list) CallScript(f, text, voiceId);
  });
  return v;
}

// The device utility's int queries: the only names the scripts' generic query reaches.
constexpr const char* kIntQueries[] = {"GetWifiLevel", "GetCurBatteryVal", "GetMobilePhoneNetWorkLevel"};

// Login and account switch hand the scripts the same six arguments. They are positional, so their
// order is a contract with the script functions. The channel is read when the event fires, not
// when the handler is registered.
void LoginArgs(const ScriptFn& f, const LoginResult& r) {
  CallScript(f, Util::GetChannel(), r.userId, r.username, r.age, r.idCard, r.realName);
}

}  // namespace

// Lets go of the script functions held in the slot and the lists, and of the hooks that read those
// lists. Afterwards the scripts can register from scratch, because each piece of state is back to
// where a first registration expects it.
void Export2Lua::ReleaseScriptHandlers() {
  ZubrSDKInterface::RemoveScriptHandlers();
  PermissionFn() = nullptr;
  // Must follow the removal above: with the flag still true, the next SDKAddOnPermissionSucHandle
  // would not put its forwarder back.
  PermissionForwarderAdded() = false;
  // Each list is cleared together with its hook. HookList takes an empty list as the sign to
  // install the hook, so the two must not get out of step.
  AvatarFns().clear();
  HWUtil::Instance()->OnAvatrSuc = nullptr;
  UrlWindowFns().clear();
  AndroidExtraUtil::fAndroidLuaCallBackStrCall = nullptr;
  OtherGameFns().clear();
  AndroidExtraUtil::fJumpToOtherGamesWithParamCallBack = nullptr;
  OrientationFns().clear();
  AndroidTool::fAndroidOrientationChange = nullptr;
  // The forwarders stay on the manager; only the scripts' functions go.
  VoiceScripts& v = VoiceFns();
  // forwardedTo is left alone on purpose of the check in VoiceHooks: a new registration on the
  // same manager then finds its forwarders in place and doesn't add a second set.
  v.begin.clear();
  v.end.clear();
  v.state.clear();
  v.recognised.clear();
}

// ---- the publisher SDK

void Export2Lua::SDKAddInitSucHandle(ScriptFn f) {
  // The function is wrapped in CallScript, so a null one does nothing and its errors are logged.
  // ScriptOwner marks the entry as the scripts' own, as in the other SDK registrations below.
  ZubrSDKInterface::OnInitSuc.Add([f] { CallScript(f); }, ZubrSDKInterface::ScriptOwner);
}
void Export2Lua::SDKAddLoginSucHandle(ScriptFn f) {
  ZubrSDKInterface::AddLoginSucHandler([f](const LoginResult& r) { LoginArgs(f, r); }, ZubrSDKInterface::ScriptOwner);
}
void Export2Lua::SDKAddSwitchSucHandle(ScriptFn f) {
  ZubrSDKInterface::OnSwitchSuc.Add([f](const LoginResult& r) { LoginArgs(f, r); }, ZubrSDKInterface::ScriptOwner);
}
void Export2Lua::SDKAddLogoutHandle(ScriptFn f) {
  ZubrSDKInterface::OnLogout.Add([f] { CallScript(f); }, ZubrSDKInterface::ScriptOwner);
}
void Export2Lua::SDKAddPaySucHandle(ScriptFn f) {
  ZubrSDKInterface::OnPaySuc.Add([f] { CallScript(f); }, ZubrSDKInterface::ScriptOwner);
}
void Export2Lua::SDKAddOnPermissionSucHandle(ScriptFn f) {
  // A new function replaces the previous one, and a null one silences the event. The forwarder
  // reads the slot each time it fires, so it is added only once: registering A and then B leaves
  // one forwarder, which calls B.
  PermissionFn() = std::move(f);
  if (PermissionForwarderAdded()) return;
  PermissionForwarderAdded() = true;
  ZubrSDKInterface::OnRequestPermissionSuc.Add([](int code) { CallScript(PermissionFn(), code); },
                                               ZubrSDKInterface::ScriptOwner);
}
void Export2Lua::SDKLogin() { Sdk()->Login(); }
void Export2Lua::SDKLogout() { Sdk()->Logout(); }
bool Export2Lua::SDKExit() { return Sdk()->SDKExit(); }
bool Export2Lua::HasUserCenter() { return Sdk()->HasUserCenter(); }
void Export2Lua::ShowUserCenter() { Sdk()->ShowUserCenter(); }
void Export2Lua::requestPermission(int32_t functionCode, const std::optional<std::string>& permissions) {
  // An absent permission text is sent as an empty string.
  Sdk()->RequestPermission(functionCode, permissions.value_or(""));
}

void Export2Lua::SDKLogSelectServer(int32_t serverId, const std::optional<std::string>& serverName) {
  // Without the publisher SDK there is nobody to report to, so the call returns silently. SDKLog,
  // SDKLogWithExt and NewAdSDKLog do the same.
  if (!Util::UsingSDK()) return;
  ExtraGameData d;
  // At server selection only the type and the server are filled in; the role fields keep the
  // defaults of ExtraGameData.
  d.dataType = ExtraGameData::TYPE_SELECT_SERVER;
  d.serverId = serverId;
  d.serverName = serverName;
  Sdk()->SubmitExtraData(d);
}

void Export2Lua::SDKLog(int32_t type, const std::optional<std::string>& roleId,
                        const std::optional<std::string>& roleName, const std::optional<std::string>& roleLevel,
                        int32_t serverId, const std::optional<std::string>& serverName, int32_t coinNum,
                        const std::optional<std::string>& roleCreateTime,
                        const std::optional<std::string>& roleLevelUpTime, int32_t vip) {
  if (!Util::UsingSDK()) return;
  ExtraGameData d = Report(type, roleId, roleName, roleLevel, serverId, serverName, coinNum, roleCreateTime,
                           roleLevelUpTime, vip);
  Sdk()->SubmitExtraData(d);
}

void Export2Lua::SDKLogWithExt(int32_t type, const std::optional<std::string>& roleId,
                               const std::optional<std::string>& roleName, const std::optional<std::string>& roleLevel,
                               int32_t serverId, const std::optional<std::string>& serverName, int32_t coinNum,
                               const std::optional<std::string>& roleCreateTime,
                               const std::optional<std::string>& roleLevelUpTime, int32_t vip,
                               const std::optional<std::string>& extension) {
  if (!Util::UsingSDK()) return;
  ExtraGameData d = Report(type, roleId, roleName, roleLevel, serverId, serverName, coinNum, roleCreateTime,
                           roleLevelUpTime, vip);
  // Unlike the optional fields that Report fills, an absent extension is sent as an empty string.
  d.extension = extension.value_or("");
  Sdk()->SubmitExtraData(d);
}

std::string Export2Lua::GetSPID() { return Util::GetChannel(); }

// Both ids are overwritten on each call, so an absent argument clears the earlier value.
void Export2Lua::SetAccountCharId(const std::optional<std::string>& account, const std::optional<std::string>& scharid) {
  ActorMgr::sAccountId = account.value_or("");
  ActorMgr::sCharID = scharid.value_or("");
  // Crash reports go under the character id when there is one, and under the account otherwise.
  // Account "a1" with character "c7" gives "c7"; with an empty or absent character it gives "a1".
  CrashReporter::SetUserId(scharid && !scharid->empty() ? *scharid : account.value_or(""));
}

void Export2Lua::SetServerIdId(int32_t nServerId) { SystemDefine::serverId = nServerId; }

// ---- analytics and ad reports

void Export2Lua::Rig(int32_t mark, const std::optional<std::string>& markValue, int32_t state) {
  // The reporting hook is optional, and without it the mark is dropped. The last argument is the
  // mark number, fixed at 0 here and chosen by the script in RigGuide.
  if (rig) rig(mark, markValue.value_or(""), state, 0);
}
void Export2Lua::RigGuide(int32_t mark, const std::optional<std::string>& markValue, int32_t state, int32_t markNum) {
  if (rig) rig(mark, markValue.value_or(""), state, markNum);
}

void Export2Lua::NewAdSDKLog(int32_t type, const std::optional<std::string>& sUserId,
                             const std::optional<std::string>& sRoleId, const std::optional<std::string>& sRoleName,
                             int32_t nRoleLevel, int32_t nServerId, const std::optional<std::string>& sOrderId,
                             int32_t nAmount, int32_t nPayTime, int32_t nOnlineTime,
                             const std::optional<std::string>& sParam, int32_t nCheckTime) {
  if (!Util::UsingSDK()) return;
  // Absent strings become empty here, whereas the SDKLog reports keep them absent.
  NewAdManager::NewAdSDKLog(type, sUserId.value_or(""), sRoleId.value_or(""), sRoleName.value_or(""), nRoleLevel,
                            nServerId, sOrderId.value_or(""), nAmount, nPayTime, nOnlineTime, sParam.value_or(""),
                            nCheckTime);
}

// ---- local push

void Export2Lua::ClearNotificationById(int32_t nNoticeID) {
  // A failure in reaching the Java class or in the call itself is logged, so the script that asked
  // carries on.
  try {
    Ref<AndroidJavaClass> push(new AndroidJavaClass(NotifyPushMono::PushClass));
    push->CallStatic("clearLocalNotification", nNoticeID);
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
  }
}

// ---- voice messages

bool Export2Lua::LaunchRecord(int32_t maxSeconds) { return Voice()->LaunchRecord(maxSeconds); }
void Export2Lua::StopRecord(bool cancel) { Voice()->StopRecord(cancel); }
void Export2Lua::QueueVoicePlay(const std::optional<std::string>& voiceId) {
  // The 0 is the server id. QueueVoicePlayWithServerID is the variant that passes one from the
  // script.
  Voice()->QueueVoicePlay(voiceId.value_or(""), 0);
}
void Export2Lua::DequeueVoicePlay(const std::optional<std::string>& voiceId) {
  Voice()->DequeueVoicePlay(voiceId.value_or(""));
}
void Export2Lua::RegisteVoiceRecordBegin(ScriptFn f) {
  // A null function is dropped before VoiceHooks runs, so it doesn't even cause forwarders to be
  // added. Otherwise VoiceHooks first sees to the live manager's forwarders and then the function
  // joins its list. The other three voice registrations work the same way.
  if (f) VoiceHooks().begin.push_back(std::move(f));
}
// The function gets the voice id and the length in seconds. When several are registered all of
// them are called, but only the answer of the one registered last counts.
void Export2Lua::RegisteVoiceRecordEnd(ScriptFn f) {
  if (f) VoiceHooks().end.push_back(std::move(f));
}
// The function gets the voice id and the state as a number.
void Export2Lua::RegisteVoiceStateChanged(ScriptFn f) {
  if (f) VoiceHooks().state.push_back(std::move(f));
}
void Export2Lua::RegisteVoiceRecognitonEnd(ScriptFn f) {
  if (f) VoiceHooks().recognised.push_back(std::move(f));
}
// The voice settings are written straight to the current manager's fields, and an absent value
// sets the field to an empty string.
void Export2Lua::SetVoiceUploadURL(const std::optional<std::string>& url) { Voice()->VoiceUploadURL = url.value_or(""); }
void Export2Lua::SetVoiceDownloadURL(const std::optional<std::string>& url) {
  Voice()->VoiceDownloadURL = url.value_or("");
}
void Export2Lua::SetVoiceServerId(const std::optional<std::string>& serverId) { Voice()->ServerID = serverId.value_or(""); }
void Export2Lua::SetVoiceRecognitionAPIId(const std::optional<std::string>& id) {
  Voice()->VoiceRecognitionAPIId = id.value_or("");
}
void Export2Lua::SetVoiceRecognitionAPIKey(const std::optional<std::string>& key) {
  Voice()->VoiceRecognitionAPIKey = key.value_or("");
}
void Export2Lua::SetVoiceRecognitionSecretKey(const std::optional<std::string>& key) {
  Voice()->VoiceRecognitionAPISecretKey = key.value_or("");
}

// ---- photos

void Export2Lua::ReqUploadPlayerPic(const std::optional<std::string>& sPlayerCharId) {
  PhotoControl::Instance()->StartUploadPlayerPic(sPlayerCharId.value_or(""));
}
void Export2Lua::DelPlayerPic(const std::optional<std::string>& charId, int32_t picIndex) {
  PhotoControl::Instance()->DelPlayerPic(charId.value_or(""), picIndex);
}
void Export2Lua::getAvatar(int32_t nRad) { HWUtil::Instance()->getAvatar(nRad); }
// Functions add up instead of replacing one another, so the same function registered twice is
// called twice per event.
void Export2Lua::PlayerSelectPicCallBack(ScriptFn f) { HookList(HWUtil::Instance()->OnAvatrSuc, AvatarFns(), std::move(f)); }

// ---- pictures

namespace {
// Turns a script function into the callback type the picture loaders take. A null function is
// accepted: the picture then arrives and is ignored.
Export2Lua::PictureCallback TextureTo(ScriptFn f) {
  return [f = std::move(f)](const Ref<Texture2D>& tex) { CallScript(f, tex); };
}
}  // namespace

// Accepts a relative path whose parts, split at slashes, are made of letters, digits, underscore,
// hyphen and dot. "ui/bg.jpg" passes; "/ui/bg.jpg", "ui//bg.jpg" and "../bg.jpg" don't. Backslash,
// colon and percent are outside the set, so drive letters, address schemes and encoded characters
// are refused as well.
bool Export2Lua::IsStreamingAssetPath(const std::string& path) {
  if (path.empty() || path.size() > 512 || path.front() == '/') return false;
  size_t start = 0;
  // The comparison includes the size itself so that a trailing slash is caught. For "ui/" the
  // second turn starts at 3, which is the size, finds an empty part and returns false. A path
  // without one leaves the loop, because start ends one past the size.
  while (start <= path.size()) {
    // For the last part find returns npos, and min brings that back to the end of the path.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part(path.data() + start, end - start);
    // The dot is an allowed character, so the two parts that mean a directory have to be refused
    // as whole names. A name such as "a..b" still passes.
    if (part.empty() || part == "." || part == "..") return false;
    // The characters are taken as unsigned because isalnum is undefined for negative values, which
    // a plain char can hold for bytes from 0x80 up.
    for (unsigned char c : part)
      if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    start = end + 1;
  }
  return true;
}

void Export2Lua::GetLoginSelectServerBg(ScriptFn f) {
  // The loader is a hook that may be unset. An unset hook and one that returns false are logged
  // the same way. The name is fixed, so it needs no path check.
  if (!loadStreamingPicture || !loadStreamingPicture("selectserverbg.jpg", TextureTo(std::move(f))))
    Debug::LogError("GetLoginSelectServerBg: no game manager to load the picture");
}

void Export2Lua::LoadAssetsTexture(const std::optional<std::string>& sPath, ScriptFn f) {
  // The path comes from a script and is checked before the loader sees it. After a refusal f is
  // not called; the log line is the only sign.
  if (!sPath || !IsStreamingAssetPath(*sPath)) {
    Debug::LogError(Format("LoadAssetsTexture: \"{0}\" is no path inside the streaming assets",
                           WebRequest::Clip(sPath.value_or(""), 64)));
    return;
  }
  // The check for an empty hook comes first, since calling an empty std::function throws.
  if (!loadStreamingPicture || !loadStreamingPicture(*sPath, TextureTo(std::move(f))))
    Debug::LogError("LoadAssetsTexture: no game manager to load the picture");
}

// ---- device queries

bool Export2Lua::CopyText(const std::optional<std::string>& content) {
  auto* tool = AndroidTool::instance();
  // An absent text is sent as an empty string, and the result is the Java method's own answer.
  return tool->SDKCall<bool>("CopyTextToClipboard", tool->aContext(), content.value_or(""));
}
bool Export2Lua::IsSimulate() { return AndroidTool::instance()->SDKCall<bool>("isEmulator"); }
int32_t Export2Lua::CallAndroidToolsInt(const std::optional<std::string>& methodName) {
  // The name given by the script is only compared, and the call uses the matching entry of the
  // table. A new query has to be added there before scripts can reach it by name. An unknown or
  // absent name is logged and answered with 0.
  for (const char* m : kIntQueries)
    if (methodName && *methodName == m) return AndroidTool::instance()->SDKCall<int32_t>(m);
  Debug::LogError(Format("CallAndroidToolsInt: \"{0}\" is no device query", WebRequest::Clip(methodName.value_or(""), 64)));
  return 0;
}
int32_t Export2Lua::GetWifiLevel() { return AndroidTool::instance()->SDKCall<int32_t>("GetWifiLevel"); }
int32_t Export2Lua::GetBatteryLevel() { return AndroidTool::instance()->SDKCall<int32_t>("GetCurBatteryVal"); }
int32_t Export2Lua::GetMobilePhoneNetWorkLevel() {
  return AndroidTool::instance()->SDKCall<int32_t>("GetMobilePhoneNetWorkLevel");
}
void Export2Lua::InitPhoneStateListener() {
  // The activity is read from the player class's static field at the time of the call and handed
  // to the Java listener as its context.
  Ref<AndroidJavaClass> player(new AndroidJavaClass(AndroidBridge::PlayerClass));
  Ref<AndroidJavaObject> activity = player->GetStatic<Ref<AndroidJavaObject>>("currentActivity");
  AndroidTool::instance()->SDKCall("InitPhoneStateListener", activity);
}
int32_t Export2Lua::GetStatusBarOri() { return static_cast<int32_t>(SystemDefine::curDeviceOrientation); }
// Registering doesn't report the current orientation. A script that needs the starting value reads
// GetStatusBarOri.
void Export2Lua::RegisteStatusBarOriEvent(ScriptFn f) {
  HookList(AndroidTool::fAndroidOrientationChange, OrientationFns(), std::move(f));
}

// ---- links

bool Export2Lua::IsHttpsUrl(const std::optional<std::string>& url) {
  if (!url || url->size() <= 8) return false;
  std::string head = url->substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head != "https://") return false;
  for (unsigned char c : *url)
    if (c < 0x21 || c == 0x7f) return false;  // no blanks or controls that could end the address early
  return true;
}

void Export2Lua::OpenUrl(const std::optional<std::string>& sPath) {
  if (!IsHttpsUrl(sPath)) {
    Debug::LogError("OpenUrl: only https addresses are opened");
    return;
  }
  Ref<AndroidJavaObject> activity = AndroidTool::instance()->aContext();
  // A missing activity throws, whereas a refused address is only logged.
  if (!activity) throw InvalidOperationException("OpenUrl: no Android activity");
  // This is the same Java method as in MarkScoreAppInAZ. The address takes the place of the bundle
  // id, and the second text stays empty.
  AndroidTool::instance()->ajcDeviceUtil()->CallStatic("LaunchAppDetail", activity, *sPath, std::string());
}

void Export2Lua::OpenUrlWindw(float width, float height, const std::optional<std::string>& url,
                              const std::optional<std::string>& title, ScriptFn f) {
  // A refused address returns before the hook is touched, so f is not registered either.
  if (!IsHttpsUrl(url)) {
    Debug::LogError("OpenUrlWindw: only https addresses are opened");
    return;
  }
  AndroidExtraUtil::CheckInit();
  // The function is added before the window opens, so it is in place for the window's first event.
  // It stays in the list until ReleaseScriptHandlers: after two calls that each bring a function,
  // both are called for the next event.
  HookList(AndroidExtraUtil::fAndroidLuaCallBackStrCall, UrlWindowFns(), std::move(f));
  Ref<AndroidJavaObject> activity = AndroidTool::instance()->aContext();
  if (!activity) throw InvalidOperationException("OpenUrlWindw: no Android activity");
  AndroidTool::instance()->ajcDeviceUtil()->CallStatic("OpenUrlWindw", activity, double{width}, double{height}, *url,
                                                       title.value_or(""));
}

int32_t Export2Lua::MarkScoreAppInAZ(const std::optional<std::string>& bundId, const std::optional<std::string>& markPkg) {
  Ref<AndroidJavaObject> activity = AndroidTool::instance()->aContext();
  if (!activity) throw InvalidOperationException("MarkScoreAppInAZ: no Android activity");
  AndroidTool::instance()->ajcDeviceUtil()->CallStatic("LaunchAppDetail", activity, bundId.value_or(""),
                                                       markPkg.value_or(""));
  // The 1 says only that the Java call was made without an exception, not that a page was shown.
  return 1;
}

// ---- iOS and review builds

bool Export2Lua::IOSGetisInCheck() { return IOSCallBackController::iosisInCheck; }
std::string Export2Lua::GetIOSPackageName() { return SystemDefine::IOSPackageName; }
int32_t Export2Lua::GetIosTimeServerId() { return SystemDefine::nPingIOSServerId; }

// ---- raw functions

int Export2Lua::Pay(lua_State* L) {
  // The order table is the last argument, on top of the stack. Without the SDK or without a table
  // the script gets false and nothing is sent.
  if (!Util::UsingSDK() || !lua_istable(L, -1)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  PayParams p;
  p.buyNum = GetTableInt(L, "buyNum");
  p.coinNum = GetTableInt(L, "coinNum");
  p.price = GetTableInt(L, "price");
  p.productId = GetTableString(L, "productId");
  p.productName = GetTableString(L, "productName");
  p.productDesc = GetTableString(L, "productDesc");
  p.roleId = GetTableString(L, "roleId");
  p.roleName = GetTableString(L, "roleName");
  p.roleLevel = GetTableInt(L, "roleLevel");
  p.serverId = GetTableString(L, "serverId");
  p.serverName = GetTableString(L, "serverName");
  p.vip = GetTableInt(L, "vip");
  p.orderNo = GetTableString(L, "orderNo");
  p.orderName = GetTableString(L, "orderName");
  p.currencyType = GetTableString(L, "currencyType").value_or("");
  // Built from the server and role fields, so it has to come after they have been read. Absent
  // ones go in as empty strings.
  p.extData = SdkRecords::MakeExtData(p.serverId.value_or(""), p.roleId.value_or(""), p.roleName.value_or(""));
  bool sent = true;
  // An exception must not pass through the Lua call that led here, so it is logged and turned into
  // false. True means only that the SDK took the order; a completed payment is reported through
  // the handlers added by SDKAddPaySucHandle.
  try {
    Sdk()->Pay(p);
  } catch (const std::exception& e) {
    Debug::LogError(Format("Pay: {0}", ExceptionText(e)));
    sent = false;
  }
  lua_pushboolean(L, sent);
  return 1;
}

int Export2Lua::RegisterLocalPushNotification(lua_State* L) {
  if (!lua_istable(L, -1)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  // Kept as an absolute index, because pushing the key below moves the table away from -1. It is
  // also the height to which the stack is restored.
  const int top = lua_gettop(L);
  JPushParams r;
  r.builderId = GetTableInt(L, "builderId");
  r.title = GetTableString(L, "title").value_or("");
  r.content = GetTableString(L, "content").value_or("");
  r.notifyId = GetTableInt(L, "notifyId");
  r.timeInterval = GetTableInt(L, "timeInterval");
  r.year = GetTableInt(L, "year");
  r.month = GetTableInt(L, "month");
  r.day = GetTableInt(L, "day");
  r.hour = GetTableInt(L, "hour");
  r.minute = GetTableInt(L, "minute");
  r.second = GetTableInt(L, "second");
  r.hasExtras = true;  // the scripts' notifications always carry a map, empty without "extraData"
  lua_pushliteral(L, "extraData");
  // The raw read replaces the key with its value and runs no metamethods. A value that is not a
  // table is ignored.
  lua_rawget(L, top);
  if (lua_istable(L, -1)) {
    const int extras = lua_gettop(L);
    // A nil key makes lua_next start at the first entry.
    lua_pushnil(L);
    while (lua_next(L, extras) != 0) {
      std::optional<std::string> k = RawArgs::Text(L, -2), v = RawArgs::Text(L, -1);
      // An entry whose key can't be read as text is skipped, and one whose value can't is kept
      // with an empty string.
      if (k) r.extras[*k] = v.value_or("");
      // Only the value is popped. The key has to stay on top, because lua_next continues from it.
      lua_pop(L, 1);
    }
  }
  // Drops the "extraData" value whatever its type was, so the stack is as it was before the
  // lookup.
  lua_settop(L, top);
  NotifyPushMono::AddLocalPushNotification(r);
  lua_pushboolean(L, 1);
  return 1;
}

int Export2Lua::GetNotifyOpenAct(lua_State* L) {
  std::optional<nlohmann::json> extras = NotifyPushMono::TakeOpenActiveParam();
  // Without stored parameters the function returns no value, which a script reads as nil, not as
  // an empty table.
  if (!extras) return 0;
  lua_newtable(L);
  for (auto& [k, v] : extras->items()) {
    // Text is passed without its JSON quotes and other values as their JSON form, so the script
    // finds strings throughout: "a" stays a, the number 5 becomes "5", and a nested object becomes
    // its JSON text.
    const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
    lua_pushlstring(L, k.data(), k.size());
    lua_pushlstring(L, text.data(), text.size());
    // The table lies below the key and the value, hence -3. The call pops both, leaving the table
    // on top for the next entry and for the return.
    lua_rawset(L, -3);
  }
  return 1;
}

// Nothing is sent here or in the next two functions: the arguments stay unread and the script gets
// true.
int Export2Lua::IOSPay(lua_State* L) {
  lua_pushboolean(L, 1);
  return 1;
}
int Export2Lua::IOSPaySendURL(lua_State* L) {
  lua_pushboolean(L, 1);
  return 1;
}
int Export2Lua::IOSSubmitRoleData(lua_State* L) {
  lua_pushboolean(L, 1);
  return 1;
}

// Hands the script its own last argument back (nil without one).
int Export2Lua::AFRigLog(lua_State* L) {
  // An empty stack has no last element to copy, so it needs its own case.
  if (lua_gettop(L) == 0)
    lua_pushnil(L);
  else
    lua_pushvalue(L, lua_gettop(L));
  return 1;
}

int Export2Lua::QueueVoicePlayWithServerID(lua_State* L) {
  std::optional<std::string> voiceId = RawArgs::Text(L, 1);
  int32_t serverId = 0;
  // An absent or non-decimal server id becomes 0, the same value that QueueVoicePlay passes.
  if (std::optional<std::string> t = RawArgs::Text(L, 2)) serverId = SdkRecords::ParseDecimal(*t).value_or(0);
  Voice()->QueueVoicePlay(voiceId.value_or(""), serverId);
  // Returns the last argument, as AFRigLog does: a call with "v1" and "12" queues v1 for server 12
  // and returns "12".
  if (lua_gettop(L) == 0)
    lua_pushnil(L);
  else
    lua_pushvalue(L, lua_gettop(L));
  return 1;
}

int Export2Lua::GetOAID(lua_State* L) {
  lua_pushlstring(L, AndroidTool::sOAID.data(), AndroidTool::sOAID.size());
  return 1;
}

int Export2Lua::CheckPermissionState(lua_State* L) {
  std::optional<std::string> name = RawArgs::Text(L, 1);
  // Stays false for a missing or empty name, for a missing activity and after a failed call.
  bool granted = false;
  if (name && !name->empty()) {
    // A failed query means not granted.
    if (Ref<AndroidJavaObject> activity = AndroidTool::instance()->aContext()) {
      try {
        // Android's checkSelfPermission answers 0 for granted and -1 for denied, so the number
        // must not be used as a truth value directly.
        granted = activity->Call<int32_t>("checkSelfPermission", *name) == 0;
      } catch (const std::exception& e) {
        Debug::LogError(ExceptionText(e));
      }
    }
  }
  lua_pushboolean(L, granted);
  return 1;
}

int Export2Lua::JumpToOtherGames(lua_State*) {
  AndroidTool::instance()->SDKCall("jumpToOtherGames", Util::GetGameCustomParam(SystemParamDefine::OTHERGAMEC));
  return 0;
}

int Export2Lua::JumpToOtherGamesWithParam(lua_State* L) {
  int32_t n = 0;
  // "12" gives 12; an absent or non-decimal argument gives 0, and the jump is still made.
  if (std::optional<std::string> t = RawArgs::Text(L, 1)) n = SdkRecords::ParseDecimal(*t).value_or(0);
  AndroidTool::instance()->SDKCall("openMiniGame", Util::GetGameCustomParam(SystemParamDefine::OTHERGAMEC), n);
  return 0;
}

int Export2Lua::RegisterJumpToOtherGameCallback(lua_State* L) {
  return RawArgs::RawCall(L, [](lua_State* L) {
    ScriptFn f = RawArgs::Check<ScriptFn>(L, 1);
    // Runs before the hook is set, the same order as in OpenUrlWindw.
    AndroidExtraUtil::CheckInit();
    HookList(AndroidExtraUtil::fJumpToOtherGamesWithParamCallBack, OtherGameFns(), std::move(f));
    return 0;
  });
}

int Export2Lua::LoadPicFromURL(lua_State* L) {
  return RawArgs::RawCall(L, [](lua_State* L) {
    std::optional<std::string> url = RawArgs::Text(L, 1);
    ScriptFn f = RawArgs::Check<ScriptFn>(L, 2);
    // The address is the first argument and the function the second. On either failure the
    // function is not called and the reason goes to the log.
    if (!url || url->empty())
      Debug::LogError("LoadPicFromURL FAIL no address");
    else if (!loadPicFromUrl || !loadPicFromUrl(*url, TextureTo(std::move(f))))
      Debug::LogError("LoadPicFromURL FAIL no game manager");
    // True is returned in the failure cases as well, so it does not say that a picture will
    // arrive.
    lua_pushboolean(L, 1);
    return 1;
  });
}

// No value is returned, so a script's test sees nil, which counts as false.
int Export2Lua::CheckHasNewCopy(lua_State*) { return 0; }

}  // namespace OvyraExtend
