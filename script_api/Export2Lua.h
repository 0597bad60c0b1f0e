#pragma once
// The script API: one static class through which the scripts reach the engine side, as
// bound functions of the class table "Export2Lua" and as raw functions in the global table
// "GlobalExport".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actors/CustomActor.h"
#include "engine/Material.h"
#include "engine/bundle/Assets.h"
#include "engine/core/List.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"
#include "fx/ActorShowImageUtil.h"
#include "fx/UISoundManager.h"
#include "interop/CSVDocument.h"
#include "script_api/LocalLineWriter.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/LuaVar.h"

namespace OvyraEngine {
class Animation;
class AnimationState;
}  // namespace OvyraEngine

namespace OvyraExtend {

class EffectInstance;
class EventArgs;
class LuaCSVObject;
class UIEffectInstance;
class UISpriteAnimation;


// Threads: Export runs once per script state on the task-pool worker that owns the state
// during the script load; from then on the state, and with it every function and static
// here, belongs to the main thread (the load's end hands it over). Statics are not locked.
struct Export2Lua {
  // Registers the raw functions in "GlobalExport" on this state (each state gets its own
  // table; a name is refused only when that state has it already).
  static void Export(lua_State* L);

  // ----- static state
  static inline std::string _globalName = "GlobalExport";
  // Every qualified name registered ("GlobalExport.LoadCSV"), in first-registration order.
  static inline std::vector<std::string> _funcList;
  // Open local-file writers by the name the script gave.
  static inline std::map<std::string, std::unique_ptr<LocalLineWriter>> _dicSw;
  static inline const std::string line2charupdate = "%0d%0a";
  // A key text scripts may keep here and pass to the AES functions (they do not read it).
  // It starts as the build settings' key (none when the settings give none); null when a
  // script stores anything but a text or a number.
  static inline std::optional<std::string> AesKey;
  // The raw-function table in registration order (one name appears twice; the second is
  // refused).
  struct RawEntry {
    const char* name;
    lua_CFunction fn;
    bool instance;  // also a member of Export2Lua instances
  };
  static const std::vector<RawEntry>& RawFunctions();
  // The public raw functions that are instance members (PickAllDrop included).
  static std::vector<RawEntry> InstanceMembers();

  // Services of the layer above, installed by the composition root.
  static inline std::function<void()> luaLoadComplete;  // the script host's load-complete mark
  static inline std::function<int()> currentFps;        // the frame counter's rate
  static inline std::function<void(float)> viewProgress;  // the loading view's bar

  // Flushes and closes every open local file (shutdown, script reload).
  static void CloseAllLocalFiles();
  // Drops the static state a script load leaves (tests, restarts).
  static void Reset();

  // ----- raw functions of the areas still to come: each pushes nothing and reports nothing
  // until its area fills it (the owner keeps the rule: report exactly what was pushed).
  static int GetBattlePanel(lua_State* L);
  static int GetLocalPlayerAttr(lua_State* L);
  static int CheckNpcSensor(lua_State* L);
  static int CheckCollectionShow(lua_State* L);
  static int TrackNearestCollection(lua_State* L);
  static int SetActorDisposeState(lua_State* L);
  static int GetPlayerInfo(lua_State* L);
  static int GetPlayerPosition(lua_State* L);
  static int getNearNpcId(lua_State* L);
  static int GetBuffList(lua_State* L);
  static int SyncTriggerInfo(lua_State* L);
  static int GetActorPosition(lua_State* L);
  static int CheckActorExistBuff(lua_State* L);
  static int Pay(lua_State* L);
  static int RegisterLocalPushNotification(lua_State* L);
  static int GetNotifyOpenAct(lua_State* L);
  static int SyncTeamPos(lua_State* L);
  static int SetDynamicSkillReleaseSlot(lua_State* L);
  static int GetLeftTopPos(lua_State* L);
  static int GetModelAction(lua_State* L);
  static int SetFuncTypeValue(lua_State* L);
  static int SetLocalPlayJobId(lua_State* L);
  static int IOSPay(lua_State* L);
  static int IOSPaySendURL(lua_State* L);
  static int IOSSubmitRoleData(lua_State* L);
  static int AFRigLog(lua_State* L);
  static int QueueVoicePlayWithServerID(lua_State* L);
  static int GetOAID(lua_State* L);
  static int JumpToOtherGames(lua_State* L);
  static int LoadPicFromURL(lua_State* L);
  static int GetFollowRideData(lua_State* L);
  static int GetFollowRideMasterGlobalId(lua_State* L);
  static int GetRideGuestGlobalId(lua_State* L);
  static int IsSuperEsotericismSkill(lua_State* L);
  static int CheckPermissionState(lua_State* L);
  static int JumpToOtherGamesWithParam(lua_State* L);
  static int RegisterJumpToOtherGameCallback(lua_State* L);
  static int CheckHasNewCopy(lua_State* L);
  static int PickAllDrop(lua_State* L);
  // The raw form of the skill slots: the last argument's array.
  static int SetSkillReleaseSlot(lua_State* L);

  // ----- platform: the publisher SDK, reports, push, voice, photos, device and links.
  // Script functions registered here go when the scripts reload (Export) or reset.
  static void ReleaseScriptHandlers();
  using ScriptFn = OvyraEngine::Ref<Korvalith::LuaFunction>;
  static void SDKAddInitSucHandle(ScriptFn f);
  static void SDKAddLoginSucHandle(ScriptFn f);
  static void SDKAddSwitchSucHandle(ScriptFn f);
  static void SDKAddLogoutHandle(ScriptFn f);
  static void SDKAddPaySucHandle(ScriptFn f);
  // Replaces only the scripts' own permission handler.
  static void SDKAddOnPermissionSucHandle(ScriptFn f);
  static void SDKRealNameFuncCheck() {}
  static void SDKLogin();
  static void SDKLogout();
  static bool SDKExit();
  static bool HasUserCenter();
  static void ShowUserCenter();
  static void requestPermission(int32_t functionCode, const std::optional<std::string>& permissions);
  static void SDKLogSelectServer(int32_t serverId, const std::optional<std::string>& serverName);
  static void SDKLog(int32_t type, const std::optional<std::string>& roleId, const std::optional<std::string>& roleName,
                     const std::optional<std::string>& roleLevel, int32_t serverId,
                     const std::optional<std::string>& serverName, int32_t coinNum,
                     const std::optional<std::string>& roleCreateTime,
                     const std::optional<std::string>& roleLevelUpTime, int32_t vip);
  static void SDKLogWithExt(int32_t type, const std::optional<std::string>& roleId,
                            const std::optional<std::string>& roleName, const std::optional<std::string>& roleLevel,
                            int32_t serverId, const std::optional<std::string>& serverName, int32_t coinNum,
                            const std::optional<std::string>& roleCreateTime,
                            const std::optional<std::string>& roleLevelUpTime, int32_t vip,
                            const std::optional<std::string>& extension);
  static std::string GetSPID();
  static void SetAccountCharId(const std::optional<std::string>& account, const std::optional<std::string>& scharid);
  static void SetServerIdId(int32_t nServerId);
  static void RegPayPayBack(ScriptFn) {}
  static void InitIapBuy() {}
  static bool IsIOSZhiGou() { return true; }
  // The analytics record of the bootstrap object; the composition root installs it.
  static inline std::function<void(int32_t, const std::string&, int32_t, int32_t)> rig;
  static void Rig(int32_t mark, const std::optional<std::string>& markValue, int32_t state);
  static void RigGuide(int32_t mark, const std::optional<std::string>& markValue, int32_t state, int32_t markNum);
  static void NewAdSDKLog(int32_t type, const std::optional<std::string>& sUserId,
                          const std::optional<std::string>& sRoleId, const std::optional<std::string>& sRoleName,
                          int32_t nRoleLevel, int32_t nServerId, const std::optional<std::string>& sOrderId,
                          int32_t nAmount, int32_t nPayTime, int32_t nOnlineTime,
                          const std::optional<std::string>& sParam, int32_t nCheckTime);
  static void AFRigLogWithJson(const std::optional<std::string>&, const std::optional<std::string>&) {}
  static void setAdjustEvent(const std::optional<std::string>&) {}
  static void setAdjustEvent(const std::optional<std::string>&, const std::optional<std::string>&, double,
                             const std::optional<std::string>&) {}
  static void ClearNotificationById(int32_t nNoticeID);
  static void ClearAllLocalNotifications() {}
  static void setPushEnable(bool) {}
  static void setNightPushEnable(bool) {}
  static void setLocalPushEnable(bool) {}
  static void setLocalPushBuilder(const std::optional<std::string>&, const std::optional<std::string>&,
                                  const std::optional<std::string>&) {}
  static void closeLocalPush(int32_t) {}
  static bool GetPushState(int32_t) { return false; }
  static bool LaunchRecord(int32_t maxSeconds);
  static void StopRecord(bool cancel);
  static void QueueVoicePlay(const std::optional<std::string>& voiceId);
  static void DequeueVoicePlay(const std::optional<std::string>& voiceId);
  static void RegisteVoiceRecordBegin(ScriptFn f);
  static void RegisteVoiceRecordEnd(ScriptFn f);
  static void RegisteVoiceStateChanged(ScriptFn f);
  static void RegisteVoiceRecognitonEnd(ScriptFn f);
  static void SetVoiceUploadURL(const std::optional<std::string>& url);
  static void SetVoiceDownloadURL(const std::optional<std::string>& url);
  static void SetVoiceServerId(const std::optional<std::string>& serverId);
  static void SetVoiceRecognitionAPIId(const std::optional<std::string>& id);
  static void SetVoiceRecognitionAPIKey(const std::optional<std::string>& key);
  static void SetVoiceRecognitionSecretKey(const std::optional<std::string>& key);
  static void ReqUploadPlayerPic(const std::optional<std::string>& sPlayerCharId);
  static void DelPlayerPic(const std::optional<std::string>& charId, int32_t picIndex);
  static void getAvatar(int32_t nRad);
  static void PlayerSelectPicCallBack(ScriptFn f);
  static bool CopyText(const std::optional<std::string>& content);
  static bool IsSimulate();
  // Only the device utility's int queries answer; any other name gives 0 (logged).
  static int32_t CallAndroidToolsInt(const std::optional<std::string>& methodName);
  static int32_t GetWifiLevel();
  static int32_t GetBatteryLevel();
  static int32_t GetMobilePhoneNetWorkLevel();
  static void InitPhoneStateListener();
  static bool IsIPhone() { return false; }
  static int32_t GetStatusBarOri();
  static void RegisteStatusBarOriEvent(ScriptFn f);
  // https addresses only; any other scheme is refused with a log.
  static void OpenUrl(const std::optional<std::string>& sPath);
  static void OpenUrlWindw(float width, float height, const std::optional<std::string>& url,
                           const std::optional<std::string>& title, ScriptFn f);
  // 1 once the store page was asked for.
  static int32_t MarkScoreAppInAZ(const std::optional<std::string>& bundId, const std::optional<std::string>& markPkg);
  static int32_t MarkScoreAppInIOS(const std::optional<std::string>&) { return 0; }
  static bool IsHttpsUrl(const std::optional<std::string>& url);
  static void IOSSDKAddInitSucHandle(ScriptFn) {}
  static void IOSSDKAddLoginSucHandle(ScriptFn) {}
  static void IOSSDKAddLogoutSucHandle(ScriptFn) {}
  static void IOSSDKAddIdentityBindCheckHandle(ScriptFn) {}
  static void IOSSDKAddBindIdentityNoHandle(ScriptFn) {}
  static void IOSSDKRegister(const std::optional<std::string>&, const std::optional<std::string>&) {}
  static void IOSSDKLogin(const std::optional<std::string>&, const std::optional<std::string>&) {}
  static void IOSSDKLogout() {}
  static void IOSSDKShowUserCenter() {}
  static void IOSSDKFindPassWord() {}
  static void IOSSDKCheckIdentityNoBind() {}
  static void IOSSDKBindIdentityNo(const std::optional<std::string>&, const std::optional<std::string>&) {}
  static void startNaverHome() {}
  static void customerServiceCenter() {}
  static void deleteMember() {}
  static void goToStar() {}
  static void SDKAddCreateLinkHandle(ScriptFn) {}
  static void IOSSetPackageInCheck(bool) {}
  static bool IOSGetisInCheck();
  static std::string GetIOSPackageName();
  static int32_t GetIosTimeServerId();
  // Pictures through the game manager (app/), whose loads the composition root installs:
  // one from a web address, one from the streaming-assets folder. Each answers whether a
  // load started; the callback hears the texture only when it loaded.
  using PictureCallback = std::function<void(const OvyraEngine::Ref<OvyraEngine::Texture2D>&)>;
  static inline std::function<bool(const std::string& url, PictureCallback)> loadPicFromUrl;
  static inline std::function<bool(const std::string& file, PictureCallback)> loadStreamingPicture;
  static void GetLoginSelectServerBg(ScriptFn f);
  // Only a relative path inside the streaming-assets folder is loaded.
  static void LoadAssetsTexture(const std::optional<std::string>& sPath, ScriptFn f);
  static bool IsStreamingAssetPath(const std::string& path);
  static bool getIsLinked(int32_t, const std::optional<std::string>&) { return false; }
  static void createLinking(int32_t, const std::optional<std::string>&) {}
  static void deleteLinking(int32_t, const std::optional<std::string>&) {}

  // ----- configuration tables
  static int LoadCSV(lua_State* L);
  static int LoadCSVObject(lua_State* L);
  static int GetCSVRow(lua_State* L);
  static void PushCSVValue(lua_State* L, const CSVDocument::Column* column, int32_t row);
  static int LoadCsvMap(lua_State* L);
  static void UnLoadCsvMap();
  static void StopLoadCsvMap();
  static int GetGroupServers(lua_State* L);

  // ----- local files, settings, JSON, HTTP, AES
  static int OpenLocalFile(lua_State* L);
  static int SaveDataToLocal(lua_State* L);
  static int CloseLocalFile(lua_State* L);
  static int LoadDataFromLocal(lua_State* L);
  static int DeleteLocalFile(lua_State* L);
  // A local file's path, or nothing for a name that is not [A-Za-z0-9_.-] alone, "." or
  // "..", or that resolves outside the persistent folder.
  static std::optional<std::string> LocalFilePath(const std::string& name);
  // defaultValue when nothing is stored under the key (nil stays nil).
  static std::optional<std::string> GetLocalData(const std::string& sKey,
                                                 const std::optional<std::string>& defaultValue);
  static void SetLocalData(const std::string& sKey, const std::string& value);
  static int JsonToLua(lua_State* L);
  static int JsonToLuaRec(lua_State* L);
  static int Get(lua_State* L);
  static int Post(lua_State* L);
  static int EscapeURL(lua_State* L);
  static std::string EscapeURL(const std::string& text);
  static std::vector<uint8_t> GetAesKey(const std::optional<std::string>& key);
  static std::string EncryptAes(const std::optional<std::string>& plainText, const std::optional<std::string>& key);
  static std::string DecryptAes(const std::optional<std::string>& text, const std::optional<std::string>& key);
  static char16_t ValidateInput(const std::string& text, int32_t charIndex, char16_t addedChar);

  // ----- runtime
  static void StopDispatch();
  static void StartDispatch();
  static void OnDisconnect();
  static uint32_t GetGateGlobalId(uint32_t nGateId);
  static void SetGateState(uint32_t nGateId, bool bVisibleState);
  static int32_t GetPingVal(const std::string& serverIp);
  static float GetFpsCount();
  static void SetLogType(OvyraEngine::LogType eType);
  static void SetViewProcess(float progress);
  static int32_t GetWatchFileTotalSize();
  static int32_t GetWatchFileDownloadedSize();
  static void ResourceDownLoadToggleWifi(bool bToggle);
  static void PreLoadEnable(int32_t enable);
  static bool IsUsingCrc();
  static void KillFerlow(OvyraEngine::Tween* tween, bool doComplete);
  static void SetTweenEase(OvyraEngine::Tween* tween, OvyraEngine::Ease ease);
  static float GetTime();
  static int32_t GetDateTime();
  static uint64_t GetRealTime();
  static uint32_t AndOperation(uint32_t nNum1, uint32_t nNum2);
  static uint32_t OrOperation(uint32_t nNum1, uint32_t nNum2);
  static bool IsNull(OvyraEngine::Object* testObject);
  static void Break();
  static int64_t GetVersion();
  static void LuaLoadComplete();
  static void ApplicationQuit();
  static int GetSettingQualityRuleValue(lua_State* L);

  // The script remote calls' protocol set-up, on the process-wide LuaRpc.
  static void SetPackName(const std::string& name);
  static void SetUnPackName(const std::string& name);
  static void AddPackProtocol(int32_t id, const std::string& name, const std::string& param);
  static void AddUnPackProtocol(int32_t id, const std::string& name, const std::string& param);
  static uint32_t GetUnpackKey();
  static uint32_t GetPackKey();

  // Whether the scene is shown; the selection marker reads it.
  static inline bool& smapShow = CustomActor::smapShow;
  // Refreshes the selected target's marker.
  static void UpdateSelectedEffect();
  // Scene streaming, walk mask and barriers.
  static bool CheckNodesReady(int32_t x, int32_t z);
  static void SetAloneAreaBlockEffect(uint32_t mask);
  // With a local player: the move-limit rectangle round it.
  static void SetDupLimitAreaEffect(float halfWidth, float halfDepth);
  // The visibility keep distance: the play function's nActorCompDis × 0.001, 0 without a row.
  static void SetFuncType(int32_t funcType, bool hangUpLock);
  // With a local player: auto-fight on (for actors of that name, any when null) or off.
  static void SetAutoFight(bool isOn, const std::optional<std::string>& sTargetName);
  static bool GetAutoFightState();
  // With a local player: the trustee badge on or off, and the auto-fight badge the other way
  // while auto-fight is on.
  static void SetPlayerTrusteeState(bool bTrustee);
  // With a local player: the skills auto-fight casts, in priority order.
  static void SetSkillReleaseSlot(const std::vector<uint32_t>& slots);

  // ----- the logic manager's script forms (Export2LuaLogic.cpp) -----
  static void SetMiddleCameraDistance(float distance, float time);
  static void SetMonDieNofity(OvyraEngine::Ref<Korvalith::LuaFunction> func);
  // Plots (script_api/Export2LuaPlot.cpp): the finish reports and then calls func, guarded.
  static void PlayPlot(int32_t id, OvyraEngine::Ref<Korvalith::LuaFunction> func);
  static void StopPlot();
  static void SetPlotEffect(OvyraEngine::GameObject* go);
  static void SetMainPanelOrder(int32_t order);
  // ----- the battle HUD (Export2LuaHud.cpp); each acts only with a local player -----
  static void SetName(const std::string& name);
  static void SetMapName(const std::string& name);
  static void UpdatePower();
  static void SetVipLevel(int32_t level);
  static void SetShowTargetHead(bool show);
  static bool GetControllerOnBattle();
  static void SetControllerOnBattle(bool onBattle);
  static void ChangeRecmButton();
  static void SetLockTarget(bool lock);
  // The photo of that character as the target panel's icon, while it shows a player.
  static void UpdateTargetHeadIcon(const std::string& sCharId, int32_t picIndex);
  static void SetArenaTopHead(OvyraEngine::GameObject* go, uint32_t dstGlobalId);
  static void DelArenaTopHead();
  static void UpdateChangePreCD(bool open, uint32_t preCD, uint32_t totalPreCD);
  // The skill module's slot first, then the bar.
  static void UpdateFightSkillInfo(uint32_t index, uint32_t skillId, uint32_t level, bool release);
  // Two slots swap in the module; each button then shows the other's former skill.
  static void UpdateFightSkillIndex(uint32_t a, uint32_t b);
  static void UpdateFightReadyInfo(uint32_t index, uint32_t skillId);
  // The local player's change-show target: open from a positive monster id, stored with its
  // weapon and wings (16 bits each); 0 or less also ends the change show's cool-down.
  static void SetChangeShowId(int32_t nChangeMonId);
  static void SetChangeBodyWeaponWing(int32_t nChangeMonId, int32_t nChangeWeaponId, int32_t nChangeWingId);
  // The battle panel and its four sub-panels; empty without a panel.
  static std::vector<OvyraEngine::GameObject*> GetBattlePanel();
  // ----- UI services (Export2LuaUi.cpp) -----
  // Hands a fresh pointer event to the first of go's click, pointer-up and pointer-down
  // listeners; adds none.
  static void OnPointerClickRayTargetButton(OvyraEngine::Vector3 Pos, OvyraEngine::GameObject* go);
  // parent itself first, then depth-first with inactive objects included.
  static OvyraEngine::GameObject* FindIncludeInactive(OvyraEngine::GameObject* parent, const std::string& name);
  // The direct lookup (a name or a path) first, then each child's subtree in index order.
  static OvyraEngine::GameObject* DeepFindChild(OvyraEngine::GameObject* go, const std::string& subnode);
  static float GetRectTransformWidth(OvyraEngine::GameObject* go);
  static float GetRectTransformHeight(OvyraEngine::GameObject* go);
  static void SetPosByRectTranform(OvyraEngine::RectTransform* rt, float x, float y);
  // Whether the parent's rect holds the child's bottom-left corner on screen, else its
  // top-right corner.
  static bool ChildIsVisibleForRectTransform(OvyraEngine::GameObject* parent, OvyraEngine::GameObject* child);
  static OvyraEngine::Vector3 UiWorldToScreen(OvyraEngine::Vector3 v3Pos);
  static OvyraEngine::Vector3 UiScreenToWorld(OvyraEngine::Vector3 v3Pos);
  static OvyraEngine::Vector2 UIScrenPointToLocalPointInRectangle(OvyraEngine::RectTransform* rect,
                                                                  OvyraEngine::Vector2 v2Pos);
  // The screen fade; the callback runs as the fade's counting rules say.
  static void FadeIn(float time, OvyraEngine::Ref<Korvalith::LuaFunction> luaFunc);
  static void FadeOut(float time, OvyraEngine::Ref<Korvalith::LuaFunction> luaFunc);
  static void FadeIn(float time);
  static void FadeOut(float time);
  static void SetCommonPanelVisible(bool bVisible);
  // The direction guide toward the world point (x, z); (0, 0) removes it.
  static void SetTargetTip(float x, float y, bool bKeep);
  // The sprites become the animation's frames, one cycle a second.
  static void SetAniSpriteArray(UISpriteAnimation* oAniSprite,
                                OvyraEngine::List<OvyraEngine::Ref<OvyraEngine::Sprite>>* sprites);
  static void SetTransferState(bool show);
  static void SetWuJiangInfo(uint32_t wujiangId, uint32_t skillId, uint32_t skillLevel);
  // The follow camera on the rig root.
  static void PlayCameraAnima(const std::string& abName, const std::string& animName);
  static void PlayRootCameraAnima(const std::string& abName, const std::string& animName);
  // The local player's own id puts the camera back on the player.
  static void LockCameraTarget(uint32_t globalId);
  // Only a change of weather starts a blend.
  static void SetWeahterChange(int32_t oldWeather, int32_t newWeather);
  static void SetUISceneLightParmLerp(OvyraEngine::GameObject* go, OvyraEngine::GameObject* go1,
                                      OvyraEngine::GameObject* go2, float time);
  // The map's and the local player's separate-area masks; ignored while no walk grid exists.
  static void SetAreaAloneFlag(uint32_t flag, uint32_t lastAreaId, bool mulEffect);
  static void SetActorAreaAloneFlag(uint32_t flag, uint32_t lastAreaId, bool mulEffect);
  // Raise the scene events the logic manager and the scripts listen to.
  static void OnSwitchScene(int32_t oldId, int32_t newId);
  static void OnMateReady(int32_t newId, int32_t x, int32_t y);
  static void OnSceneReady(int32_t oldId, int32_t newId, int32_t x, int32_t y);
  static void InitMainScene();
  static void RegisteAutoFight(OvyraEngine::Ref<Callables::AutoFightAction> func);
  static void RegisteIdleAutoFight(OvyraEngine::Ref<Callables::AutoDoAction> func);
  static void RegisteAutoDoAction(OvyraEngine::Ref<Callables::AutoDoAction> func);
  // The local player's auto-path (Export2LuaPath.cpp): the callback runs on arrival, also
  // when the player stands there already (on its next step).
  static void PathTo(int32_t sceneId, float x, float y, float pathTolerance,
                     OvyraEngine::Ref<Korvalith::LuaFunction> pathCallBack);
  static void StopPathing();
  static uint8_t GetPathReason();
  // Stops the actor's move when it is one the actor started itself.
  static void StopMove(uint32_t globalId);
  // Effects and sounds for scripts.
  static void OnSwitchScene();
  static void CheckReleasedEffect();
  static void ProcessEffectVisible(OvyraEngine::GameObject* model, const std::string& animName);
  // After a UI mask moved or was resized.
  static void ResetMask(OvyraEngine::GameObject* obj);
  // A UI sound at the effect volume, and a plot line at full volume.
  static OvyraEngine::Ref<UIAudioSession> PlaySound(const std::string& name);
  static OvyraEngine::Ref<UIAudioSession> PlayPlotSound(const std::string& name);
  // Rendering and quality (Export2LuaRender.cpp); each does nothing without its manager.
  static OvyraEngine::Material* GetGrayMaterial();
  static void SetSceneBrightness(OvyraEngine::Color color, bool immediate);
  static OvyraEngine::Color GetSceneBrightness();
  // Shows or hides the shadow camera's scene object.
  static void SetSceneShadowCamera(bool on);
  static void SetResolutionWidth(uint16_t width);
  static int32_t GetQualityLevel();
  // The level the settings hold, and the detection's stored rule string.
  static int32_t GetSettingQuality();
  static std::string GetSettingQualityRuleValue();
  // ----- world objects -----
  // Shows or hides every collection point of the task and, to show, makes its held points;
  // nothing without a local player.
  static bool CheckCollectionShow(int32_t taskId, bool isShow);
  static void TrackNearestCollection(int32_t collectionId, int32_t nCount);
  static void SetActorDisposeState(uint32_t globalId, bool isDispose);
  static void CheckUnusedCommonModel();
  // Sets an NPC's task state, making a held one when it is to show.
  static void UpdateNpcState(int32_t globalId, int32_t state, bool isShow);
  // The crowd-battle mini-game (Export2LuaMiniGame.cpp): start with 22 values, and its states.
  static int32_t StartMiniGameInner(lua_State* L);
  static int32_t SetMiniGameInnerState(lua_State* L);

  // ----- scenes, areas, weather and the camera (Export2LuaScene.cpp)
  static bool MainSceneAllDone();
  static void UnloadCurScene();
  static void SetMemSceneId(uint32_t sceneMemId);
  static void SMap();
  static bool HasSceneAreaPropertySet(int32_t sceneId, int32_t index, int32_t propType);
  static int32_t GetCommonAreaProperty(int32_t sceneId, int32_t index, int32_t propType);
  static int32_t GetAreaProperty(int32_t areaId, int32_t propType);
  static int32_t GetAreaId(int32_t sceneId, int32_t index);
  static void OnSceneAreaChange(int32_t sceneId, int32_t index);
  static int GetRevivedRule(lua_State* L);
  static int GetCityPoint(lua_State* L);
  static int GetCurrentCityPoint(lua_State* L);
  static int GetCurrentAreanTransfer(lua_State* L);
  static int GetSceneWeatherDefine(lua_State* L);
  static int GetSceneWeatherConfig(lua_State* L);
  static int GetSceneInfo(lua_State* L);
  static std::string GetSceneTimeName(int32_t index);
  static bool IsSceneTimeNight(int32_t index);
  static void SetSceneLight(bool bActive);
  static void SetSceneWeather(bool bActive);
  static void SetUISceneLightParm(OvyraEngine::GameObject* go);
  static void ResetCameraToPlayer();
  static void SetCameraRotY(int32_t y);
  static void SetCameraRootOffY(float y);
  static void CameraRootRotateToDest(float angleX, float angleY);
  static void DupCameraDisableRotate();

  // ----- the local player and the actors (Export2LuaActor.cpp) -----
  // The script function local skill casts go to; one registration on "OnPlayerCastSkill"
  // however often it is set.
  static inline OvyraEngine::Ref<Korvalith::LuaFunction> playerCastSkillFunc;
  // The neighbours GetPlayerPosition tries, in this order, when the player's cell is blocked.
  static constexpr int32_t tOffset[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  // The actor's world position; zero for an actor that is not there.
  static OvyraEngine::Vector3 GetActorPos(uint32_t globalId);
  // Degrees between the local player's facing and the actor, 0 from 90 on; fails without
  // either.
  static float GetAngle(uint32_t globalId);
  static void SetControlEnabled(bool enable);
  static void SetAttackControlEnabled(bool enable);
  static void OpenToFight(uint8_t open);
  static void SetSkillEventListener(OvyraEngine::Ref<Korvalith::LuaFunction> func);
  static void RemoveSkillEventListener();
  // The "OnPlayerCastSkill" handler: the cast's skill and target to playerCastSkillFunc.
  static void PlayerCastSkill(OvyraEngine::Object* sender, EventArgs* args);
  static void ChangeWingShowState();
  static void ChangeJianQiShowState();
  static void ChangeFaBaoShowState();
  static void ChangeAnQiShowState();
  static void SetMountId(uint16_t mountId);
  static void SetEquipMountId(uint16_t mountId);
  static bool CheckActorIsExistAndVisible(uint32_t globalId);
  static void CheckActorAndSetVisible(uint32_t globalId, bool show);
  static void SetVisibleGlobalId(uint32_t globalId, bool visible);

  // ----- movement, following, auto-fight and gathering (Export2LuaMove.cpp) -----
  // The last TrackScene target: its x and z, the player's height at the call.
  static inline OvyraEngine::Vector3 tMoveScenePos;
  // Walks at the player's next idle step and calls back on arrival; a target within √0.1 of
  // the player in the current scene calls back at once. A player who cannot move yet tries
  // again at each idle step.
  static void TrackScene(int32_t nSceneId, int32_t x, int32_t z, OvyraEngine::Ref<Korvalith::LuaFunction> callback,
                         uint8_t reason, uint8_t resonValue);
  static void TrackScene(int32_t nSceneId, int32_t x, int32_t z, OvyraEngine::Ref<Korvalith::LuaFunction> callback,
                         uint8_t reason);
  static void TrackScene(int32_t nSceneId, int32_t x, int32_t z, OvyraEngine::Ref<Korvalith::LuaFunction> callback);
  static void TrackNpc(uint32_t nNpcId, bool boOpenDialogue, uint8_t reason);
  static void TrackNpc(uint32_t nNpcId, bool boOpenDialogue);
  static void TrackNpc(uint32_t nNpcId);
  static void SetPlayerMoveLimit(float nLimitW, float nLimitH);
  // These three fail without a local player.
  static void SetFollowPlayer(const std::optional<std::string>& playerName, uint32_t type);
  static void SetFollowActor(uint32_t globalId);
  static void SetFollowPlayerPos(uint32_t sceneId, float posX, float posY);
  static std::optional<std::string> GetCurrentFollowPlayerName();
  static void CancelFollowPlayer();
  // Adds a switch handler; every registration runs at each switch, in registration order.
  static void OnSwitchAutoFight(OvyraEngine::Ref<Korvalith::LuaFunction> callback);
  static void SetAutoWabaoState(bool bState);
  static void StartDig();
  static void StartCollect();
  static void StartFish(uint8_t value);
  static void StopFish();
  static void SetNextFishAct(uint32_t nextFishAct);

  // ----- effects, music, clips, drops and attack conditions (Export2LuaEffect.cpp) -----
  // False, with a log, for a name from a script that would leave the package: "..", a
  // backslash, a NUL or a leading "/".
  static bool IsPackageName(const std::string& name, const char* what);
  // A UI effect under the parent; finish gets the instance once loaded. Null for an id
  // without a row.
  static OvyraEngine::Ref<UIEffectInstance> PlayEffect(uint32_t effectId, OvyraEngine::Transform* parent,
                                                       OvyraEngine::Ref<Korvalith::LuaFunction> finish, bool bNoClip);
  // A scene effect facing +z turned by angle degrees (90: +x); the instance only when
  // unmanaged.
  static OvyraEngine::Ref<EffectInstance> PlayEffectCommon(uint32_t effectId, bool unManaged,
                                                           OvyraEngine::Transform* parent, OvyraEngine::Vector3 offset,
                                                           float angle, OvyraEngine::Ref<Korvalith::LuaFunction> finish);
  // At the player's position at the call; null when the id is no player.
  static OvyraEngine::Ref<EffectInstance> PlayPlayerEffect(uint32_t nGlobalId, uint32_t effectId, bool unManaged,
                                                           OvyraEngine::Vector3 offset, float angle,
                                                           OvyraEngine::Ref<Korvalith::LuaFunction> finish);
  static void PlayLevelUpEffect();
  static void AddEffectFlyToPlay(uint32_t globalId, uint32_t effectId);
  static void AddEffectFlyToPlay(OvyraEngine::Vector3 pos, uint32_t effectId);
  // The music keeps running for its own name; an empty name does nothing.
  static void PlayBgSound(const std::optional<std::string>& bgSoundName);
  static void StopBgSound();
  static void PlayAnima(OvyraEngine::Animation* anima, const std::string& clip);
  static void RePlayAnimation(OvyraEngine::Animation* anim, const std::string& clip);
  static OvyraEngine::AnimationState* GetAnimationState(OvyraEngine::Animation* anima, const std::string& clip);
  static void SceneDropAllFly(uint32_t effectId);
  static void AddDropDestroyHandle(uint32_t globalId, OvyraEngine::Ref<Korvalith::LuaFunction> luaFunc);
  static void SetPickDropDistance(float fDistance);
  static void SetBagFull(bool bagFull);
  static void ActorSay(uint32_t globalId, const std::string& content, float time, float interval, uint8_t count,
                       uint16_t soundId);
  static void ShowPlayerExp(int64_t exp);
  static void SetTiredValue(uint32_t nTiredValue);
  static void SetSpecialTiredValue(int32_t nTiredType, int32_t nTiredValue);
  static void AddPlayerForbitAckMonId(int32_t monsterId);
  static void ClearPlayerForbitAckMonId();

  // ----- questions and orders about the actors (Export2LuaActorQueries.cpp) -----
  static uint32_t GetLocalPlayerGlobalId();
  static bool IsLocalPlayerDead();
  static bool IsDead(uint32_t globalId);
  static uint32_t GetSelfCamp();
  static uint32_t GetSelfCelebrity();
  static bool IsInFightState();
  static bool HasBuffById(uint32_t buffId);
  static bool IsInSkillCd(uint32_t skillId);
  static void SetNewLevel(uint16_t level);
  static void SetVip() {}
  static void SetIsWorldVal(bool bIsWorld);
  static void UpdateRushSkill(uint32_t skillId, uint32_t level);
  // A mode outside 0 … 3 is refused with a log; the same mode does nothing.
  static void SetUserBattleMode(uint32_t bm, bool initiative);
  static void ReviviscentPlayer();
  static void ClearLocalPlayer();
  static void ResetTeam();
  static void SetPlayerPos(float x, float y);
  static void SetPlayerAngle(float nAngle);
  static void StopBigJump();

 private:
  friend struct Export2LuaProbe;  // tests
  static void ExportGlobal(lua_State* L);
  static void RegisterFunc(lua_State* L, lua_CFunction f, std::string_view funcName, std::string_view tableName);
  static bool CheckFuncName(lua_State* L, std::string_view funcName, std::string_view tableName);
  static int32_t GetTableInt(lua_State* L, const std::string& key);
  static std::optional<std::string> GetTableString(lua_State* L, const std::string& key);
};

}  // namespace OvyraExtend
