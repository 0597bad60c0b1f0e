/*
 * Carries messages from the Android side into game events, and ad and push calls the other way. A
 * message enters at a receiver's OnAndroidMessage, which matches the method name and runs the
 * handler, which raises a ZubrSDKInterface event, hands the text to HWUtil or AndroidTool, or
 * keeps it for a later reader. Flags and kept values are static, so they belong to the process and
 * not to a receiver object. Order matters in two places: NewAdManager::init must run before the
 * uploads report anything, and CrashReporter::Init before its exception handler can be enabled.
 * The registrations at the end hand this state to ProcessState.
 */
#include "platform/Receivers.h"

#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "framework/ZubrSDKInterface.h"
#include "platform/AndroidTool.h"
#include "platform/HWUtil.h"
#include "platform/ReceiverObject.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(FromAndroidCallback, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(ZubrSDKCallback, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(NotifyPushMono, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {
// Held by FindOrCreateReceiver through its whole check, search and creation, so two threads
// calling InitCallback together can't both add a receiver.
std::mutex gFromAndroidLock;
std::mutex gSdkCallbackLock;
// A non-null reference is not enough to reuse a receiver: FindOrCreateReceiver asks Alive first
// and, for a dead one, searches the scene by object name again.
Ref<FromAndroidCallback> gFromAndroid;
Ref<ZubrSDKCallback> gSdkCallback;

// Raises a numeric event; the text must be a whole decimal number.
void RaiseNumeric(SdkEvent<int>& event, const std::string& text, const char* errorLine) {
  // Without a listener the text is not parsed at all, so a malformed one is logged only when
  // someone was waiting for the number.
  if (event.Count() == 0) return;
  auto v = SdkRecords::ParseDecimal(text);
  if (!v) {
    // The event is dropped rather than raised with a stand-by number, which a listener could not
    // tell from a real code.
    ZubrSDKCallback::logError(errorLine + text);
    return;
  }
  event.Raise(*v);
}

// A value's text form: a string's content, any other value as JSON prints it.
std::optional<std::string> TextOf(const nlohmann::json& v) {
  // JSON null counts as no value. The string "42" and the number 42 both give the text 42, because
  // a string is taken by content; dump would keep its quotes.
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// Creating the class wrapper and running f both sit inside the try, so a failure in either ends as
// an error line and the caller goes on. When f makes several calls, a throw from one skips those
// after it.
template <class F>
void PushCall(F&& f) {
  try {
    Ref<AndroidJavaClass> cls(new AndroidJavaClass(NotifyPushMono::PushClass));
    f(*cls);
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
  }
}
}  // namespace

// ---- "(from_android_callback)"

FromAndroidCallback* FromAndroidCallback::InitCallback() {
  logError("FromAndroidCallback--Callback->InitCallback");
  return FindOrCreateReceiver(gFromAndroid, gFromAndroidLock, CALLBACK_GAMEOBJECT_NAME);
}

// Writes at the plain log level in spite of its name, so the trace lines of normal callbacks do
// not show up as errors.
void FromAndroidCallback::logError(const std::string& text) { Debug::Log(text); }

// The message is the bare user id, not JSON: "1001" gives userId and username "1001" and the
// unsigned mark. The result is raised directly, while the JSON login of ZubrSDKCallback goes
// through RouteLoginResult.
void FromAndroidCallback::OnLoginSuc(const std::string& uid) {
  logError("------Callback->OnLoginSuc");
  if (ZubrSDKInterface::OnLoginSuc.Count() == 0) return;
  LoginResult r;
  r.userId = uid;
  r.username = uid;
  r.isUnsigned = true;  // a bare uid proves nothing: the server must check the account
  ZubrSDKInterface::OnLoginSuc.Raise(r);
}

// An account switch is raised as a logout, so listeners cannot tell it from OnLogoutSuc.
void FromAndroidCallback::OnSwitchSuc() {
  logError("Callback->OnSwitchLogin");
  ZubrSDKInterface::OnLogout.Raise();
}

void FromAndroidCallback::OnInitSuc() {
  logError("Callback->OnInitSuc");
  ZubrSDKInterface::OnInitSuc.Raise();
}

void FromAndroidCallback::OnLogoutSuc() {
  logError("Callback->OnLogout");
  ZubrSDKInterface::OnLogout.Raise();
}

void FromAndroidCallback::OnPaySuc() {
  logError("Callback->OnPaySuc");
  ZubrSDKInterface::OnPaySuc.Raise();
}

// The text goes on unparsed to HWUtil. The handler of the same name in ZubrSDKCallback expects a
// number and raises an event instead.
void FromAndroidCallback::OnRequestPermissionSuc(const std::string& permissions) {
  logError("Callback->OnRequestPermissionSuc");
  HWUtil::Instance()->OnRequestPermissionSuc(permissions);
}

void FromAndroidCallback::OnGetAvatarSuc(const std::string& path) {
  logError("----Callback->OnGetAvatarSuc:" + path);
  HWUtil::Instance()->OnGetAvatar(path);
}

void FromAndroidCallback::OnGetOaidSuc(const std::string& oaid) {
  // The advertising id identifies the device: only its length goes to the log.
  logError("----Callback->OnGetOaidSuc: (" + std::to_string(oaid.size()) + " characters)");
  // Kept in a static, so a later message replaces the earlier id, and an empty message replaces it
  // with an empty one.
  AndroidTool::sOAID = oaid;
}

// Names must match exactly, case included, and handlers without a parameter drop the message text.
// True means that the name was known, not that the handler succeeded. A new handler must be added
// to this chain, or no message can reach it.
bool FromAndroidCallback::OnAndroidMessage(std::string_view method, const std::string& message) {
  if (method == "OnLoginSuc") OnLoginSuc(message);
  else if (method == "OnSwitchSuc") OnSwitchSuc();
  else if (method == "OnInitSuc") OnInitSuc();
  else if (method == "OnLogoutSuc") OnLogoutSuc();
  else if (method == "OnPaySuc") OnPaySuc();
  else if (method == "OnRequestPermissionSuc") OnRequestPermissionSuc(message);
  else if (method == "OnGetAvatarSuc") OnGetAvatarSuc(message);
  else if (method == "OnGetOaidSuc") OnGetOaidSuc(message);
  else return false;
  return true;
}

// ---- "(zubrsdk_callback)"

ZubrSDKCallback* ZubrSDKCallback::InitCallback() {
  logError("Callback->InitCallback");
  return FindOrCreateReceiver(gSdkCallback, gSdkCallbackLock, CALLBACK_GAMEOBJECT_NAME);
}

void ZubrSDKCallback::logError(const std::string& text) { Debug::Log(text); }

std::optional<LoginResult> ZubrSDKCallback::parseLoginResult(const SdkText& jsonData) {
  if (!jsonData) return std::nullopt;
  // The last argument turns exceptions off: malformed text comes back as a discarded value. An
  // array or a bare number parses well but is refused too, since the lookups below need an object.
  nlohmann::json j = nlohmann::json::parse(*jsonData, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  LoginResult r;
  // Stays -1 when the age is missing, null or not a number, which keeps those cases apart from an
  // age of 0.
  r.age = -1;
  // Stricter than the fields below: a missing key keeps the default, but a present one must be
  // readable. The text "True" is lowered and accepted; the number 1 becomes the text "1" and, like
  // null, makes the whole answer fail.
  if (auto it = j.find("isSwitchAccount"); it != j.end()) {
    if (it->is_boolean()) {
      r.isSwitchAccount = it->get<bool>();
    } else {
      auto t = TextOf(*it);
      if (!t) return std::nullopt;
      std::string lower;
      // Lowers ASCII letters by hand, so the device's locale has no say in the comparison.
      for (char c : *t) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (lower == "true") r.isSwitchAccount = true;
      else if (lower == "false") r.isSwitchAccount = false;
      else return std::nullopt;
    }
  }
  // A missing or null key leaves the field as it was. Other values are stored as text: the number
  // 12 becomes "12", and a nested object becomes its JSON text.
  auto text = [&](const char* key, std::string& field) {
    if (auto it = j.find(key); it != j.end())
      if (auto t = TextOf(*it)) field = *t;
  };
  text("userId", r.userId);
  text("username", r.username);
  text("loginSign", r.loginSign);
  // Accepts both 18 and "18", as TextOf gives the same text for them. A bad age costs only the
  // age, not the login.
  if (auto it = j.find("age"); it != j.end())
    if (auto t = TextOf(*it))
      if (auto v = SdkRecords::ParseDecimal(*t)) r.age = *v;
  text("rawData", r.rawData);
  text("realName", r.realName);
  text("idCard", r.idCard);
  return r;
}

void ZubrSDKCallback::OnInitSuc() {
  logError("Callback->OnInitSuc");
  // Set before the event is raised, so a listener that reads the flag inside its handler already
  // sees true.
  bInitComplete = true;
  ZubrSDKInterface::OnInitSuc.Raise();
}

// An answer that fails to parse ends here with a log line: no login event is raised for it.
void ZubrSDKCallback::OnLoginSuc(const std::string& jsonData) {
  logError("Callback->OnLoginSuc");
  auto r = parseLoginResult(jsonData);
  if (!r) {
    // The text carries the login signature and the player's identity: never the payload.
    logError("The login result parse error. (" + std::to_string(jsonData.size()) + " bytes)");
    return;
  }
  ZubrSDKInterface::RouteLoginResult(*r);
}

void ZubrSDKCallback::OnSwitchLogin() {
  logError("Callback->OnSwitchLogin");
  ZubrSDKInterface::OnLogout.Raise();
}

void ZubrSDKCallback::OnLogout() {
  logError("Callback->OnLogout");
  ZubrSDKInterface::OnLogout.Raise();
}

void ZubrSDKCallback::OnPaySuc() {
  logError("Callback->OnPaySuc");
  ZubrSDKInterface::OnPaySuc.Raise();
}

void ZubrSDKCallback::OnRequestPermissionSuc(const std::string& requestCode) {
  logError("Callback->OnRequestPermissionSuc");
  // The code arrives as text: "7" raises 7, while a text that is no number is logged with the line
  // given here.
  RaiseNumeric(ZubrSDKInterface::OnRequestPermissionSuc, requestCode,
               "Callback->OnRequestPermissionSuc requestCode error:");
}

void ZubrSDKCallback::OnGetNotchScreenSuc(const std::string& stateCode) {
  logError("Callback->OnGetNotchScreenSuc");
  // Done apart from RaiseNumeric, which returns early when nobody listens; the screen setting must
  // be made even then. The text "1" sets it and raises 1, while "0" just raises 0.
  if (stateCode == "1") ZubrSDKInterface::Instance()->setNotchScreen();
  RaiseNumeric(ZubrSDKInterface::OnGetNotchScreenSuc, stateCode, "Callback->OnGetNotchScreenSuc stateCode error:");
}

// Same contract as the other receiver, but with its own names: logout is "OnLogout" here and
// "OnLogoutSuc" there.
bool ZubrSDKCallback::OnAndroidMessage(std::string_view method, const std::string& message) {
  if (method == "OnInitSuc") OnInitSuc();
  else if (method == "OnLoginSuc") OnLoginSuc(message);
  else if (method == "OnSwitchLogin") OnSwitchLogin();
  else if (method == "OnLogout") OnLogout();
  else if (method == "OnPaySuc") OnPaySuc();
  else if (method == "OnRequestPermissionSuc") OnRequestPermissionSuc(message);
  else if (method == "OnGetNotchScreenSuc") OnGetNotchScreenSuc(message);
  else return false;
  return true;
}

// ---- ad attribution

void NewAdManager::init() {
  // The key is a setting of the package: tested for presence only, never logged.
  if (ZubrSDKInterface::Instance()->GetGameCustomParam(AppKeyParam).empty()) {
    // Written even though false is the initial value: a repeated init that finds no key switches
    // the uploads off again.
    bUseFunc = false;
    return;
  }
  Debug::LogWarning("NewAdSet:");
  // Records that a key is configured, not that InitNewAd succeeded: it is set before the call, and
  // an exception there is logged without clearing it.
  bUseFunc = true;
  try {
    AndroidTool::instance()->InitNewAd();
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
  }
}

// One wide signature serves all the kinds, and each reads its own part. Type 7, eUploadCharge,
// uses the user, role, order, amount and pay time and ignores the rest, so callers may put
// anything in the unused places.
void NewAdManager::NewAdSDKLog(int type, const std::string& sUserId, const std::string& sRoleId,
                               const std::string& sRoleName, int nRoleLevel, int nServerId, const std::string& sOrderId,
                               int nAmount, int nPayTime, int nOnlineTime, const std::string& sParam, int nCheckTime) {
  switch (type) {
    case eUploadRegister: uploadRegister(sUserId, nCheckTime); break;
    case eUploadLogin: uploadLogin(sUserId, sRoleId, nCheckTime); break;
    case eUploadRoleCreate: uploadRoleCreate(sUserId, sRoleId, sRoleName, nServerId, nCheckTime); break;
    case eUploadRoleUpgrade: uploadRoleUpgrade(sUserId, sRoleId, nRoleLevel, nServerId, nCheckTime); break;
    case eUploadCharge: uploadCharge(sUserId, sRoleId, sOrderId, nAmount, nPayTime); break;
    case eUploadEvent: uploadEvent(sParam); break;
    case eUploadOnline: uploadOnline(sUserId, sRoleId, nServerId, nOnlineTime); break;
    default: break;  // eInit and unknown kinds report nothing
  }
}

// The return leaves the upload method that uses the macro, which a helper function could not do;
// the loop makes it a single statement. The Android context is put in front of the method's own
// arguments, which are evaluated only when the flag is set.
#define OVYRA_AD_CALL(method, ...)                                                          \
  do {                                                                                     \
    if (!bUseFunc) return;                                                                 \
    auto* tool = AndroidTool::instance();                                                  \
    tool->NewAdManagerCall(method, tool->aContext(), __VA_ARGS__);                         \
  } while (0)

void NewAdManager::uploadRegister(const std::string& sUserId, int nCheckTime) {
  OVYRA_AD_CALL("uploadRegister", sUserId, static_cast<int32_t>(nCheckTime));
}
void NewAdManager::uploadLogin(const std::string& sUserId, const std::string& sRoleId, int nCheckTime) {
  OVYRA_AD_CALL("uploadLogin", sUserId, sRoleId, static_cast<int32_t>(nCheckTime));
}
void NewAdManager::uploadRoleCreate(const std::string& sUserId, const std::string& sRoleId,
                                    const std::string& sRoleName, int nServerId, int nCheckTime) {
  // Argument order and kind are what the Android method receives: server 12 goes out as the string
  // "12", the check time as a 32-bit integer.
  OVYRA_AD_CALL("uploadRoleCreate", sUserId, sRoleId, sRoleName, std::to_string(nServerId),
                static_cast<int32_t>(nCheckTime));
}
void NewAdManager::uploadRoleUpgrade(const std::string& sUserId, const std::string& sRoleId, int nRoleLevel,
                                     int nServerId, int nCheckTime) {
  OVYRA_AD_CALL("uploadRoleUpgrade", sUserId, sRoleId, std::to_string(nRoleLevel), std::to_string(nServerId),
                static_cast<int32_t>(nCheckTime));
}
void NewAdManager::uploadCharge(const std::string& sUserId, const std::string& sRoleId, const std::string& sOrderId,
                                int nAmount, int nPayTime) {
  OVYRA_AD_CALL("uploadCharge", sUserId, sRoleId, sOrderId, static_cast<int32_t>(nAmount),
                static_cast<int32_t>(nPayTime));
}
void NewAdManager::uploadEvent(const std::string& sParam) { OVYRA_AD_CALL("uploadEvent", sParam); }
void NewAdManager::uploadOnline(const std::string& sUserId, const std::string& sRoleId, int nServerId,
                                int nOnlineTime) {
  OVYRA_AD_CALL("uploadOnline", sUserId, sRoleId, std::to_string(nServerId), static_cast<int32_t>(nOnlineTime));
}
#undef OVYRA_AD_CALL

// ---- crash reporter

void CrashReporter::Init(const std::string& appId) { started = !appId.empty(); }
// Copies the started flag at this moment, so a call made before Init, or after an Init with an
// empty id, leaves the handler off.
void CrashReporter::EnableUnhandledExceptionHandler() { handlesUnhandled = started; }
// Keeps the id whether or not the reporter was started.
void CrashReporter::SetUserId(const std::string& id) { userId = id; }

// ---- local push

void NotifyPushMono::Start() { InitPush(gameObject()->name()); }

// The platform side addresses receivers by object name, so this must be the name of the object
// that carries this component. boundName is set first and stays set when the Java call fails,
// because PushCall keeps the exception in.
void NotifyPushMono::InitPush(const std::string& receiverName) {
  boundName = receiverName;
  PushCall([&](AndroidJavaClass& c) { c.CallStatic("init", receiverName); });
}

void NotifyPushMono::AddLocalPushNotification(const JPushParams& record) {
  std::optional<std::string> extras;
  // Extras travel as JSON text. Without them the argument is a default AndroidValue rather than an
  // empty string.
  if (record.hasExtras) extras = nlohmann::json(record.extras).dump();
  AndroidValue extrasArg = extras ? AndroidValue(*extras) : AndroidValue();
  constexpr int32_t kBuilderId = 0;
  PushCall([&](AndroidJavaClass& c) {
    // Clearing the id first lets a new record take the place of a pending one with the same id.
    // Both calls share one PushCall, so nothing is added if the clearing throws.
    c.CallStatic("clearLocalNotification", static_cast<int32_t>(record.notifyId));
    // An interval of 1 or more wins over the date: 60 sends 60 and ignores year to second, while 0
    // or a negative interval sends the date fields.
    if (record.timeInterval >= 1)
      c.CallStatic("addLocalNotification", kBuilderId, record.content, record.title,
                   static_cast<int32_t>(record.notifyId), static_cast<int32_t>(record.timeInterval), extrasArg);
    else
      c.CallStatic("addLocalNotificationAtDate", kBuilderId, record.content, record.title,
                   static_cast<int32_t>(record.notifyId), static_cast<int32_t>(record.year),
                   static_cast<int32_t>(record.month), static_cast<int32_t>(record.day),
                   static_cast<int32_t>(record.hour), static_cast<int32_t>(record.minute),
                   static_cast<int32_t>(record.second), extrasArg);
  });
}

std::optional<nlohmann::json> NotifyPushMono::TakeOpenActiveParam() {
  // Moving from an optional leaves it engaged, so the reset is what makes the next call answer
  // none.
  auto v = std::move(openActiveParam);
  openActiveParam.reset();
  return v;
}

// Keeps just the extras object: {"extras":{"page":"shop"}} stores {"page":"shop"} until
// TakeOpenActiveParam fetches it, and a later opening with extras replaces it.
void NotifyPushMono::OnOpenNotification(const std::string& jsonStr) {
  nlohmann::json j = nlohmann::json::parse(jsonStr, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogError("OnOpenNotification: the notification text is not a JSON object");
    return;
  }
  auto it = j.find("extras");
  // A notification without extras is normal and not logged. Extras kept from an earlier opening
  // stay in place.
  if (it == j.end() || it->is_null()) return;
  if (!it->is_object()) {
    Debug::LogError("OnOpenNotification: the notification's extras are not an object");
    return;
  }
  openActiveParam = *it;
}

bool NotifyPushMono::OnAndroidMessage(std::string_view method, const std::string& message) {
  if (method != "OnOpenNotification") return false;
  OnOpenNotification(message);
  return true;
}

// The constant exists so that the call runs during static initialization, while the listed members
// still hold their declared values. A new static on these classes is not covered until it is added
// to the list.
static const bool kReceiversDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "platform receivers", OvyraEngine::ProcessState::Layer::World, ZubrSDKCallback::bInitComplete,
    NewAdManager::bUseFunc, CrashReporter::started, CrashReporter::handlesUnhandled, CrashReporter::userId,
    NotifyPushMono::boundName, NotifyPushMono::openActiveParam);
// The references are dropped rather than restored, so the next InitCallback looks the object up by
// name again.
static const bool kReceiversForgotten = OvyraEngine::ProcessState::OnReset(
    "platform receiver objects", OvyraEngine::ProcessState::Layer::World, [] {
      gFromAndroid = nullptr;
      gSdkCallback = nullptr;
    });
}  // namespace OvyraExtend
