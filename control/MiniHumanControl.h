#pragma once
// The crowd-battle mini-game on "UISceneRoot": two camps send soldiers along a lane cut
// into square cells; soldiers fight the first enemy they meet, and the ones that get
// through hurt the other camp. Scripts start it with InitMiniHumanGame and hear every
// event through the result function they hand over.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "control/Human.h"
#include "control/HumanJoyControl.h"
#include "control/HumanTriggerObject.h"
#include "control/MiniHumanCamp.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class MiniHumanControl final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(MiniHumanControl)
 public:
  using Human = MiniHuman::Human;
  using MiniHumanCamp = MiniHuman::MiniHumanCamp;
  using MiniHumanCampType = MiniHuman::MiniHumanCampType;

  enum class tHumamCallType : int32_t { eNone = 0, eEnd = 1, eHurt = 2, eXuli = 3, eInit = 4 };
  using HumamMoveFoward = Human::Foward;
  enum class HumamGameStateType : int32_t { eNone = 0, eEnd = 1, eReplay = 2, eDestory = 3, ePause = 4, eRestart = 5 };

  static constexpr const char* kRootName = "UISceneRoot";
  static constexpr const char* kCameraPath = "UISceneRoot/Main Camera";
  // Above this many soldiers no clone and no waiting soldier is admitted in a frame.
  static constexpr size_t kMaxHumans = 100;
  // A z cell index stays below this; the key is x index * 1000 + z index.
  static constexpr uint32_t kZCells = 1000;
  static constexpr uint32_t kMaxXCells = (UINT32_MAX - (kZCells - 1)) / kZCells;

  // Fields, in order.
  static inline float nSceneHeight = 0;
  OvyraEngine::Ref<HumanJoyControl> humanJoyControl;
  bool bStart = false;
  bool bPlaying = true;
  std::unique_ptr<MiniHumanCamp> enemyCamp, ourCamp;
  std::map<uint32_t, OvyraEngine::Ref<Human>> _dictHumans;
  std::map<uint32_t, uint32_t> _posDicHumans;
  static inline std::vector<OvyraEngine::Ref<Human>> tempDestroyHumans, tempCloneHumans;
  std::map<uint32_t, OvyraEngine::Ref<Human>> _waitAddHumans;
  static inline OvyraEngine::Transform* miniHumanRoot = nullptr;
  int32_t nSceneId = 0;
  OvyraEngine::Ref<Korvalith::LuaFunction> funcResult;
  OvyraEngine::Ref<OvyraEngine::GameObject> oCamera;
  OvyraEngine::Ref<OvyraEngine::Camera> oCameraCom;
  OvyraEngine::Ref<OvyraEngine::GameObject> oEnemyObj, oMyObj;
  OvyraEngine::Vector3 vMyOff;
  std::optional<std::vector<HumanTriggerObject>> sceneTriggers;
  float lastTriggerTime = 0;
  int32_t lastTriggerId = -1;
  static inline std::vector<OvyraEngine::Vector3> posBlock, halflen;
  static inline float halfZMin = 0, halfZMax = 0;
  // The cell side of the running game (both camps' soldier size); cells outside the key
  // range count as blocked.
  static inline float cellSize = 0;

  ~MiniHumanControl() override;

  // The scripts' entry points; both act on the controller of "UISceneRoot".
  static void InitMiniHumanGame(OvyraEngine::Ref<Korvalith::LuaFunction> funcResult, int32_t nSceneId,
                                uint16_t nOurTank, uint16_t nOurMinModel, uint16_t nOurBigModel, float nMyCreateCD,
                                uint16_t nCreateNumPerStep, uint16_t nEnemeyTank, uint16_t nEnemeyMinModel,
                                uint16_t nEnemeyBigModel, float eEnemyCreteCD, uint16_t nEnemyCreateNumPerStep,
                                uint16_t nEnemyBigCreteCD, uint32_t nWinScore, uint32_t nFailScore, uint32_t nSpeed,
                                uint32_t nSize, uint32_t nBigHumanScore, OvyraEngine::GameObject* oEnemyObj,
                                OvyraEngine::GameObject* oMyObj, uint16_t nCreateBigHumanCond, uint32_t nSpeedEnemy);
  static void SetMiniHumanGameState(int32_t stateType);

  // Cell key of a position; false when it lies outside the key range (negative index, z
  // index of 1000 or more, not finite), the key then being clamped into range.
  static bool TryPosKey(OvyraEngine::Vector3 p, float size, uint32_t& key);
  static uint32_t GetPosKey(OvyraEngine::Vector3 p, float size) {
    uint32_t k = 0;
    TryPosKey(p, size, k);
    return k;
  }
  // The cell dx columns and dz rows away; false when that leaves the key range.
  static bool NeighbourKey(uint32_t key, int32_t dx, int32_t dz, uint32_t& out);
  static bool CheckIsBlock(OvyraEngine::Vector3 p);

  void AddHuman(uint32_t id, OvyraEngine::Ref<Human> h);
  uint32_t AddCloneHuman(uint32_t id, OvyraEngine::Ref<Human> h);
  void AddHuman2Pos(uint32_t id, Human* h);
  void RemoveHuman(Human* h);
  void SetCallBack(tHumamCallType type, MiniHumanCampType camp, int64_t a, int64_t b, int64_t c);

  void UpdateHuman(float t);
  bool MoveHumanBattle(Human* h, float t, uint32_t cell, HumamMoveFoward dir, bool cellOk = true);
  void DoHumanBattle(uint32_t cell, uint32_t otherId, Human* h);
  int32_t UpdateTriggers(Human* h, float t);
  void OnJoyStickStart();
  void OnJoyStickMove(int32_t fingerId, OvyraEngine::Vector2 move);
  void OnJoyStickStop();
  OvyraEngine::Vector3 WordPos2UIPos(OvyraEngine::Vector3 pos, OvyraEngine::Vector3 offset) const;
  void MiniHumanEnd();
  void Replay();
  void MiniHumanDestory();
  void DestroySceneTriggers();
  void OnDestory();
  // Per-frame work; public so a host without the frame driver can step it.
  void Step(float t);
  MiniHumanCamp* Camp(MiniHumanCampType t) const {
    return t == MiniHumanCampType::eOur ? ourCamp.get() : t == MiniHumanCampType::eEnemy ? enemyCamp.get() : nullptr;
  }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  static MiniHumanControl* Find(bool create);
  bool StartGame(const std::function<bool()>& setUp);
  void FreeCell(Human* h);
  void PlaceUIObjects();
  // Work asked for by a script while the frame runs is done once the frame's own work ends.
  void RunOrDefer(std::function<void()> fn);
  bool updating_ = false;
  std::vector<std::function<void()>> deferred_;
};

}  // namespace OvyraExtend
