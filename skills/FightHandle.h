#pragma once
// What the due time points show: effects, sounds, camera shakes and clips, control states,
// the local player's self-move, bullets, ghost trails, cast bars and warning areas; the
// runner's condition and group-check answers; and the server's world and trace effects.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "skills/SkillTimeList.h"

namespace OvyraEngine {
class Mesh;
class MeshRenderer;
}  // namespace OvyraEngine

namespace OvyraExtend {

class CustomActor;
class EffectManager;
class SoundManager;
struct SkillTimePoint;

// The arrays of one warning mesh before they go to the engine's mesh.
struct WarnMeshData {
  std::vector<OvyraEngine::Vector3> vertices;
  std::vector<OvyraEngine::Color> colors;
  std::vector<OvyraEngine::Vector2> uv;
  std::vector<int> triangles;
  void Clear() {
    vertices.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
  }
};

struct FightHandle {
  using SkillContext = Game::Skill::SkillContext;
  // (r1, r2, r3, r4): see the builders.
  using Range = std::array<float, 4>;

  static constexpr float RangeBorderWidth = 0.05f;

  // Logs each thing a time point shows: what (with its id, effect or sound), whose, where
  // and for how long (seconds, 0 when it sets no time).
  static void Shown(const char* what, uint32_t id, const CustomActor* sponsor, OvyraEngine::Vector3 where,
                    float seconds);

  // The managers, fetched again from the facade whenever the cached one is gone.
  static EffectManager* effMgr();
  static SoundManager* soundMgr();

  // ----- the runner's hooks -----
  static int32_t TakeSkillTimePointEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static bool TakeSkillTimePointCondition(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static bool TakeSkillTimePointGroupCheck(SkillContext* context, Game::Skill::BaseSkillTimePoint* row,
                                           CustomActor* sponsor, CustomActor* target);
  static void TakSkillTimePointTargetHitEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target);

  // ----- the server's battle commands 32 and 33 -----
  static int32_t TakeWorldEffectByParam(CustomActor* sponsor, CustomActor* target, uint32_t nEffectId, float nPosx,
                                        float nPosy, uint32_t nTargetPos, float nScale, float nAlpha,
                                        float nDuration);
  static int32_t TakeTraceEffectByParam(CustomActor* sponsor, CustomActor* target, float nValue1, int32_t nValue2,
                                        float nValue3, float nValue4, float nScale, float nAlpha);

  // ----- one handler per action -----
  static int32_t TakeTargetEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeShockCamara(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeStartTrace(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeWorldEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeTraceEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeTraceAudioSelf(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeTraceAudioTarget(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeOutOfControl(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeShowCamara(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeModelGhost(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeMoveSelf(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeSelfEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeCastProgress(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeBullet(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static bool CheckSkillTianFu(SkillContext* context, CustomActor* sponsor, CustomActor* target);

  // ----- warning areas -----
  static int32_t TakeWarnRect(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeWarnCircle(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  static int32_t TakeWarnFan(SkillContext* context, CustomActor* sponsor, CustomActor* target);
  // The renderer of a new warning object; null only when the scene cannot make one.
  static OvyraEngine::MeshRenderer* CreateMeshRect(const Range& range);
  static OvyraEngine::MeshRenderer* CreateMeshCircle(const Range& range);
  static OvyraEngine::MeshRenderer* CreateMeshFan(const Range& range);
  static OvyraEngine::MeshRenderer* CreateMesh(OvyraEngine::Mesh* mesh);
  // The builders' arrays, in the object's own horizontal plane (x right, z forward).
  static void BuildRect(const Range& range, WarnMeshData& out);
  static void BuildCircle(const Range& range, WarnMeshData& out);
  static void BuildFan(const Range& range, WarnMeshData& out);

  // The sponsor's sounds are dropped while the sound manager is full (outside its group).
  static bool SoundLimited(const CustomActor* sponsor);
  // (a, 0, b) turned by the sponsor's rotation; zero without reading it.
  static OvyraEngine::Vector3 TurnedOffset(const CustomActor* sponsor, float a, float b);
};

}  // namespace OvyraExtend
