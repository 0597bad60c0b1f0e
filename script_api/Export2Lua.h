#pragma once
#include <vector>
// The global tables the scripts find at start-up, and the game's class list for the
// script server.
#include <cstdint>
#include <optional>
#include <string>

#include "actors/CustomActor.h"
#include "fx/ActorShowImageUtil.h"
#include "fx/UISoundManager.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

// "GlobalExport": the script API's global table (made when missing; its functions come
// with the script API).
struct Export2Lua {
  static void Export(lua_State* L);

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
  static bool CheckNodesReady(float x, float z);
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
  static void SetTransferState(bool show);
  static void SetWuJiangInfo(int32_t skillId, int32_t skillLevel, uint32_t heroId);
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
  static void UpdateNpcState(uint32_t globalId, int32_t state, int32_t isShow);
  // The crowd-battle mini-game (Export2LuaMiniGame.cpp): start with 22 values, and its states.
  static int32_t StartMiniGameInner(lua_State* L);
  static int32_t SetMiniGameInnerState(lua_State* L);
  static void ExportMiniGame(lua_State* L);
};

}  // namespace OvyraExtend
