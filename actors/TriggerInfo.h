#pragma once
// One row of the scene-trigger table with the ground rectangle it covers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace OvyraExtend {

enum class TriggerDataType : int32_t { None = 0, CameraRot = 1, Guide = 2, TriggerEvent = 3, Jump = 4, TriggerBuff = 5 };

class TriggerInfo {
 public:
  int32_t nId = 0;
  int32_t nSceneId = 0;
  std::string sData;
  uint16_t nShowRes = 0;
  float fDirDeg = 0;
  bool bDisableOnInit = false;
  OvyraEngine::Vector2 center;  // (x, z)
  OvyraEngine::Vector2 extent;
  OvyraEngine::Vector2 max;
  OvyraEngine::Vector2 min;
  int32_t dataType = -1;
  std::vector<std::string> datas;
  std::vector<OvyraEngine::Vector3> destPos;
  uint8_t posSize = 0;
  OvyraEngine::Vector2 lastDestPos;
  int32_t tJumpUpIndex[3] = {0, 0, 0};
  int32_t fromArea = 0;
  int32_t destArea = 0;

  // Fills centre, half size and corners from a row's position and size.
  void SetRect(float fPosX, float fPosZ, float fWidth, float fHeight);
  // Splits sData into the leading integer type and the rest.
  void SetData(std::string data);
  // A jump row's 14 pieces into its points, jump-up clips and areas; false, with the reason,
  // when the pieces are too few or not numbers, and the row is then no jump.
  bool SetJumpData(std::string& error);

  // Bounds included; the rectangle's second axis is the scene z.
  bool Contains(OvyraEngine::Vector3 point) const;
  bool Intersect(OvyraEngine::Vector2 posLineStart, OvyraEngine::Vector2 posLineEnd) const;

};

}  // namespace OvyraExtend
