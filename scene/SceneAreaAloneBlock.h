#pragma once
// Barrier walls of the alone areas: one wall per listed edge of each area in the mask, and
// four walls round a move-limit rectangle. Walls are copies of the barrier template, 4.5
// units wide along their local x, named "zudang" and on layer 8.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace OvyraExtend {

class SceneAreaAloneBlock {
 public:
  static constexpr const char* TemplateBundle = "Props/Prefabs/Other/ScenePreload/tongyongzudang.prefab";
  static constexpr const char* TemplateName = "tongyongzudang";
  static constexpr float TemplateWidth = 4.5f;
  static constexpr int BarrierLayer = 8;

  // A fresh barrier from the game manager's template cache; null when it has none.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>()> barrierSource;

  static inline std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> mBlocks;
  static inline uint32_t sEffectMask = 0;
  static inline std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> mLimits;

  // A mask equal to the last one requested does nothing (also after UnloadBlocks).
  static void LoadBlocksByMask(int32_t sceneId, uint32_t mask);
  static void LoadLastBlocks(int32_t sceneId, int32_t areaId);
  static void LoadBlocks(int32_t sceneId, int32_t areaId);
  // Keeps sEffectMask.
  static void UnloadBlocks();
  static void LoadLimitArea(OvyraEngine::Vector3 centre, float halfWidth, float halfDepth);
  static void ClearLimitArea();
  static void CreateBlockEffect(OvyraEngine::Vector3 centre, float halfLength, float offsetX, float offsetZ);
  static OvyraEngine::Vector3 GetTerrainPosition(OvyraEngine::Vector3 p, float defaultHeight);
  // What the scripts' alone-area flags come to: the walk grid confined to walkMask (the union
  // of the scene's and the player's flags) and the barriers of barrierMask; nothing without
  // a walk grid.
  static void ApplyAreaAloneFlags(int32_t sceneId, uint32_t walkMask, uint32_t barrierMask);

 private:
  static OvyraEngine::Ref<OvyraEngine::GameObject> NewBarrier();
};

}  // namespace OvyraExtend
