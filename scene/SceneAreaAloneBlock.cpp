/*
 * Builds barrier walls from a template and tracks them in two static lists, mBlocks for the edges
 * of alone areas and mLimits for the four sides of a move-limit rectangle. ApplyAreaAloneFlags
 * sets the walk grid's mask and passes the barrier mask on, which replaces mBlocks with walls
 * along the edges that SceneDataProvider lists. Both kinds of wall start in NewBarrier and are
 * then placed, turned and stretched.
 */
#include "scene/SceneAreaAloneBlock.h"

#include <cmath>
#include <limits>

#include "framework/DataManager.h"
#include "engine/core/ProcessState.h"
#include "engine/Transform.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

void DestroyAll(std::vector<Ref<GameObject>>& list) {
  for (auto& o : list)
    if (Alive(o)) EngineObject::Destroy(o.Get());
  list.clear();
}

void LayerAll(GameObject* go, int layer) {
  go->SetLayer(layer);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* c = t->GetChild(i)) LayerAll(c->gameObject(), layer);
}

}  // namespace

Ref<GameObject> SceneAreaAloneBlock::NewBarrier() {
  Ref<GameObject> b = barrierSource ? barrierSource() : nullptr;
  if (!Alive(b)) return nullptr;
  b->SetName("zudang");
  LayerAll(b.Get(), BarrierLayer);
  return b;
}

// Inside the grid the grid's height, with its own fallbacks; outside it the default.
Vector3 SceneAreaAloneBlock::GetTerrainPosition(Vector3 p, float defaultHeight) {
  const auto& grid = LogicManager::MateScene;
  float h = defaultHeight;
  if (grid && grid->checkPosition(Vector2(p.x, p.z)))
    h = grid->GetPositionHeight(p.x, p.z, std::numeric_limits<float>::quiet_NaN());
  return Vector3(p.x, h, p.z);
}

void SceneAreaAloneBlock::ApplyAreaAloneFlags(int32_t sceneId, uint32_t walkMask, uint32_t barrierMask) {
  const auto& grid = LogicManager::MateScene;
  if (!grid) return;
  grid->SetAreaAloneMaskFlagRaw(walkMask);
  LoadBlocksByMask(sceneId, barrierMask);
}

void SceneAreaAloneBlock::LoadBlocksByMask(int32_t sceneId, uint32_t mask) {
  if (mask == sEffectMask) return;
  sEffectMask = mask;
  UnloadBlocks();
  // Bit i stands for area i + 1: mask 5 has bits 0 and 2 set and loads areas 1 and 3. LoadBlocks
  // appends to mBlocks, so the walls of several areas add up, and the old ones must be unloaded
  // before this loop.
  for (int i = 0; i < 32; ++i)
    if (mask & (1u << i)) LoadBlocks(sceneId, i + 1);
}

void SceneAreaAloneBlock::LoadLastBlocks(int32_t sceneId, int32_t areaId) {
  UnloadBlocks();
  LoadBlocks(sceneId, areaId);
}

void SceneAreaAloneBlock::LoadBlocks(int32_t sceneId, int32_t areaId) {
  const SceneDataProvider* tables = DataManager::sceneDataProvider;
  if (!tables) return;
  std::vector<Vector3> centres, directions;
  std::vector<float> lengths;
  tables->GetSceneAreaAloneBlocks(sceneId, areaId, centres, directions, lengths);
  for (size_t i = 0; i < centres.size(); ++i) {
    Ref<GameObject> b = NewBarrier();
    if (!b) return;
    Transform* t = b->transform();
    t->SetPosition(GetTerrainPosition(centres[i], std::numeric_limits<float>::quiet_NaN()));
    t->SetForward(directions[i]);
    t->SetLocalScale(Vector3(lengths[i] / TemplateWidth, 1, 1));
    mBlocks.push_back(b);
  }
}

void SceneAreaAloneBlock::UnloadBlocks() { DestroyAll(mBlocks); }

void SceneAreaAloneBlock::ClearLimitArea() { DestroyAll(mLimits); }

void SceneAreaAloneBlock::LoadLimitArea(Vector3 c, float w, float h) {
  ClearLimitArea();
  // Written as a negated test so that a NaN size is refused along with zero and negative ones.
  if (!(w > 0 && h > 0)) return;
  // With w 9 and h 4.5, the walls at z +4.5 and -4.5 have half length 9 and scale 4, and those at
  // x +9 and -9 have half length 4.5 and scale 2.
  CreateBlockEffect(c, w, 0, h);
  CreateBlockEffect(c, w, 0, -h);
  CreateBlockEffect(c, h, w, 0);
  CreateBlockEffect(c, h, -w, 0);
}

void SceneAreaAloneBlock::CreateBlockEffect(Vector3 c, float l, float ox, float oz) {
  Ref<GameObject> b = NewBarrier();
  if (!b) return;
  Transform* t = b->transform();
  t->SetPosition(GetTerrainPosition(c + Vector3(ox, 0, oz), c.y));
  // Facing away from the centre lays the wall's local x, its long side, along the edge.
  t->SetForward(t->position() - c);
  t->SetLocalScale(Vector3(2 * l / TemplateWidth, 1, 1));
  mLimits.push_back(b);
}

static const bool kSceneAreaAloneBlockDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "separate area blocks", OvyraEngine::ProcessState::Layer::World, SceneAreaAloneBlock::mBlocks,
    SceneAreaAloneBlock::sEffectMask, SceneAreaAloneBlock::mLimits);
}  // namespace OvyraExtend
