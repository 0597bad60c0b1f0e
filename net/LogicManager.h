#pragma once
// The manager of the raw synchronisation messages. It registers the 59 client-logic message
// ids and owns the scene-level records the world views share. The handlers that touch actors,
// and everything else it asks of the world, come through the one world interface
// (net/LogicWorld.h) that the world tier installs; this layer only registers and routes.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/Callables.h"
#include "framework/EventManager.h"
#include "framework/Manager.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Transform.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIElements.h"
#include "net/ByteBuffer.h"
#include "net/LogicWorld.h"
#include "net/WWWSpeechManager.h"
#include "resources/SceneSwitcher.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class MateScene;

// First damage of an actor: the player or team that owns its drops.
struct DropTargetInfo {
  enum class Type : int32_t { ePlayer = 0, eTeam = 1 };
  uint32_t globalId = 0;
  Type targetType = Type::ePlayer;
  uint32_t targetId = 0;
};


// The scene records (`sceneAssetBundle`, `sceneConfigId`, the UI scene list) are the
// logic manager's own; the scene loader writes them through its services.
class LogicManager : public Manager, public SceneRecords {
  OVYRA_TYPE(LogicManager)
 public:
  using ByteBuffer = Game::Network::ByteBuffer;
  static constexpr uint32_t kRawMessageCount = 59;
  using RawHandler = ILogicWorld::RawHandler;

  static constexpr uint32_t PlaneDistance = 1;
  static constexpr float nNormalMiddleCameraZ = -15.5f;

  // The class-wide state in one place, put back to these defaults by the process-state
  // reset (after the scene's objects, the rig and the UI roots among them, are gone). The
  // names below stand for the fields.
  struct State {
    OvyraEngine::Ref<OvyraEngine::GameObject> cameraRoot;
    OvyraEngine::Ref<OvyraEngine::GameObject> cameraMiddle;
    OvyraEngine::Ref<WWWSpeechManager> _speechManager;
    OvyraEngine::Ref<OvyraEngine::GameObject> _canvas, _backLayer, _topLayer;
    OvyraEngine::Ref<OvyraEngine::Camera> _uiCamera;
    OvyraEngine::Ref<OvyraEngine::RawImage> _sceneImage;
    OvyraEngine::Ref<OvyraEngine::GameObject> _panelFloat, _headTitle, _talkPanel;
    OvyraEngine::Ref<OvyraEngine::Transform> _hideTrans, _textTrans, _imageTrans, _effectTrans, _hideTalkPanelTrans;
    OvyraEngine::Ref<OvyraEngine::EventSystem> uiEventSystem;
    OvyraEngine::Ref<OvyraEngine::PointerEventData> uiPointerEventData;
    std::vector<OvyraEngine::RaycastResult> uiRaycastResultCache;
    int32_t sceneId = 0;
    uint32_t sceneMemId = 0;
    int32_t nMainPanelOrder = 10188;
    OvyraEngine::Vector4 curWeatherIntensity{};
    OvyraEngine::Vector4 srcWeatherIntensity{};
    OvyraEngine::Vector4 dstWeatherIntensity{};
    float weatherStartTime = 0;
    OvyraEngine::Ref<Callables::AutoFightAction> fActionAutoFight;
    OvyraEngine::Ref<Callables::AutoDoAction> fLongIdleAutoHangup;
    OvyraEngine::Ref<Callables::AutoDoAction> fAutoDoAction;
    OvyraEngine::Vector3 middleVec{};
    float destMiddleCameraZ = 0;
    float destMiddleCameraZTime = 0;
    float middleCameraDiff = 0;
    OvyraEngine::Vector3 destMiddleCameraVelocity{};
    float nLastMiddleCameraZ = nNormalMiddleCameraZ;
    float midMaxCameraDistance = -20;
    float midMinCameraDistance = -5;
    // Largest plane distance from the local player at which a packet's position is accepted.
    float packetInvalidDistance = 0;
    // The walk grid of the current map; null until a map's grid is there.
    std::shared_ptr<OvyraExtend::MateScene> MateScene;
  };
  static State state_;

  LogicManager();

  void Initialize() override;
  void Uninitialize() override;
  // Between an Initialize and the next Uninitialize.
  bool Initialized() const { return initialized_; }
  void RegisterHandlers();
  void UnRegisterHandlers();

  // ----- monster death -----
  void SetMonDieNofity(OvyraEngine::Ref<Korvalith::LuaFunction> func);
  void MonDieHandle(uint16_t monId, float screenPosX, float screenPosY);

  // ----- first-damage records -----
  void AddFirstDamageInfo(uint32_t globalId, uint32_t type, uint32_t id);
  void RemoveFirstDamageInfo(uint32_t globalId);
  // Whether a player (its global id and team) owns the drops of a recorded actor; records
  // of actors that are gone are pruned on the way.
  bool CheckActorFirstDamageInfo(uint32_t playerGlobalId, uint32_t playerTeamId);

  // ----- separate areas and the packet-distance test -----
  uint32_t calcAloneAreaEffect() const;
  bool CheckPacketInvalid(OvyraEngine::Vector2 pos) const;
  bool CheckPacketInvalid(float posX, float posY) const { return CheckPacketInvalid(OvyraEngine::Vector2(posX, posY)); }

  // ----- weather -----
  // Starts a one-second blend of the rain towards the new weather's.
  void ChangeWeather(int32_t nOldWeather, int32_t nNewWeather);
  // Switches the weather display off (true) or back on.
  void StopWeather(bool bStop);
  // The per-frame blend step.
  void UpdateWeather();

  // ----- camera rig (LogicManagerCamera.cpp): root, middle object at the camera's depth,
  // and the scene's main camera under it. Depths are the middle object's local z. -----
  static void CreateSceneCameraRoot();
  static void TryCreateAndRefreshCamera(int32_t nSceneId);
  // A NaN time places the camera at once and ends a glide; 0 as the depth starts none.
  static void SetMiddleCameraDistance(float nDistance, float time);
  static void SetMiddleCameraDistanceDiff(float nDiffDistance);
  // Moves the depth by distance and tilts the follow camera by angle, only when the new
  // depth stays within the limits (bounds included).
  static void Zoom(float distance, float angle);
  static void ZoomMax();
  static void UpdateMiddleCamera();
  static OvyraEngine::Vector3 GetCameraEulerAngles();
  // Hands the view back from another camera (a plot's) to the rig.
  static void SetCameraFadeBack(OvyraEngine::Camera* from, float fRotTime);
  static void SetCameraTransformImmediate(OvyraEngine::Transform* t);
  static inline auto& cameraRoot = state_.cameraRoot;
  static inline auto& cameraMiddle = state_.cameraMiddle;

  // ----- scene hooks (LogicManagerScene.cpp), listeners of the event manager while
  // connected; the events carry SceneEventArgs -----
  void OnSwitchScene(OvyraEngine::Object* sender, EventArgs* args);
  void OnMateReady(OvyraEngine::Object* sender, EventArgs* args);
  void OnSceneReady(OvyraEngine::Object* sender, EventArgs* args);
  void InitMainScene(OvyraEngine::Object*, EventArgs*) {}
  // A load that keeps the same map.
  static void OnSameSceneChange();

  // ----- the world above (net/LogicWorld.h); the empty world until one is installed -----
  static ILogicWorld& World() { return world_ ? *world_ : emptyWorld_; }
  // Installs the world (null: the empty one); answers the one it replaces.
  static ILogicWorld* SetWorld(ILogicWorld* world) {
    ILogicWorld* old = world_;
    world_ = world;
    return old;
  }

  // ----- UI roots (LogicManagerUI.cpp). Lookups answer the cached object while it exists
  // and look it up again by name when it is gone; the layers are made once each, while the
  // back layer exists. Child accessors answer only what their layer made. -----
  static OvyraEngine::GameObject* Canvas();
  static OvyraEngine::GameObject* BackLayer();
  static OvyraEngine::GameObject* TopLayer();
  static OvyraEngine::Camera* UiCamera();
  // The voice service, made on first use with its "Speech" object, kept across map loads.
  static WWWSpeechManager* SpeechManager();
  static inline auto& _speechManager = state_._speechManager;
  // A raw image on the back layer that takes no pointer hits.
  static OvyraEngine::RawImage* SceneImg();
  static void RemoveSceneImg();
  static OvyraEngine::GameObject* PanelFloat();
  static OvyraEngine::GameObject* HeadTitle();
  static OvyraEngine::Transform* HeadTitleImagesTrans() { return _imageTrans.Get(); }
  static OvyraEngine::Transform* HeadTitleTextsTrans() { return _textTrans.Get(); }
  static OvyraEngine::Transform* HeadTitleEffectTrans() { return _effectTrans.Get(); }
  static OvyraEngine::Transform* HeadTitleHideTrans() { return _hideTrans.Get(); }
  static OvyraEngine::GameObject* TalkPanel();
  static OvyraEngine::Transform* HideTalkPanel() { return _hideTalkPanelTrans.Get(); }
  static inline auto &_canvas = state_._canvas, &_backLayer = state_._backLayer, &_topLayer = state_._topLayer;
  static inline auto& _uiCamera = state_._uiCamera;
  static inline auto& _sceneImage = state_._sceneImage;
  static inline auto &_panelFloat = state_._panelFloat, &_headTitle = state_._headTitle,
                     &_talkPanel = state_._talkPanel;
  static inline auto &_hideTrans = state_._hideTrans, &_textTrans = state_._textTrans,
                     &_imageTrans = state_._imageTrans, &_effectTrans = state_._effectTrans,
                     &_hideTalkPanelTrans = state_._hideTalkPanelTrans;

  // ----- screen-position tests: both fill the one shared hit list, which the next call of
  // either overwrites. Without an event system nothing is over the UI. -----
  static bool IsScreenPositionOverUI(OvyraEngine::Vector2 position);
  static const std::vector<OvyraEngine::RaycastResult>& GetScreenPositionOverUIObjects(OvyraEngine::Vector2 position);
  static inline auto& uiEventSystem = state_.uiEventSystem;
  static inline auto& uiPointerEventData = state_.uiPointerEventData;
  static inline auto& uiRaycastResultCache = state_.uiRaycastResultCache;

  // ----- hooks filled by the composition root -----
  // A texture of the game manager's list by name (its cache lives in app/); null when it
  // has none.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::Texture2D>(const std::string&)> gameTexture;

  // ----- instance fields -----
  bool bStopWeather = false;
  std::list<DropTargetInfo> listDropTargetInfo;
  uint32_t playerAloneFlag = 0;
  uint32_t areaAloneFlag = 0;
  uint32_t lastAloneAreaId = 0;
  uint32_t lastPlayerAloneAreaId = 0;
  bool areaAloneMulEffect = false;
  bool playerAreaMulEffect = false;
  uint16_t citySceneId = 0;
  float cityPosX = 0;
  float cityPosY = 0;
  OvyraEngine::Ref<Korvalith::LuaFunction> monDieCallBack;

  // ----- class-wide fields -----
  static inline int32_t& sceneId = state_.sceneId;
  static inline uint32_t& sceneMemId = state_.sceneMemId;
  static inline int32_t& nMainPanelOrder = state_.nMainPanelOrder;
  static inline OvyraEngine::Vector4& curWeatherIntensity = state_.curWeatherIntensity;
  static inline OvyraEngine::Vector4& srcWeatherIntensity = state_.srcWeatherIntensity;
  static inline OvyraEngine::Vector4& dstWeatherIntensity = state_.dstWeatherIntensity;
  static inline float& weatherStartTime = state_.weatherStartTime;
  // Script callbacks of the local player's automatic play.
  static inline auto& fActionAutoFight = state_.fActionAutoFight;
  static inline auto& fLongIdleAutoHangup = state_.fLongIdleAutoHangup;
  static inline auto& fAutoDoAction = state_.fAutoDoAction;
  static inline OvyraEngine::Vector3& middleVec = state_.middleVec;
  static inline float& destMiddleCameraZ = state_.destMiddleCameraZ;
  static inline float& destMiddleCameraZTime = state_.destMiddleCameraZTime;
  static inline float& middleCameraDiff = state_.middleCameraDiff;
  static inline OvyraEngine::Vector3& destMiddleCameraVelocity = state_.destMiddleCameraVelocity;
  static inline float& nLastMiddleCameraZ = state_.nLastMiddleCameraZ;
  static inline float& midMaxCameraDistance = state_.midMaxCameraDistance;
  static inline float& midMinCameraDistance = state_.midMinCameraDistance;
  static inline float& packetInvalidDistance = state_.packetInvalidDistance;
  static inline auto& MateScene = state_.MateScene;

 protected:
  void Update() override;

 private:
  void SceneListeners(bool add);
  void RainOn();
  void RainOff();
  template <uint32_t Id>
  void OnRaw(ByteBuffer& b) {
    if (RawHandler h = World().HandlerOf(Id)) h(*this, b);
  }
  template <size_t... Ids>
  void ForEachHandler(bool add, std::index_sequence<Ids...>);
  bool registered_ = false;
  bool initialized_ = false;
  static inline ILogicWorld* world_ = nullptr;
  static inline EmptyLogicWorld emptyWorld_;
};

inline LogicManager::State LogicManager::state_;

}  // namespace OvyraExtend
