#pragma once
// The rows of the NPC and task NPC tables.
#include <cstdint>
#include <string>

#include "interop/CSVDocument.h"

namespace OvyraExtend {

// A row of "configs/scene/sceneNpc.csv".
struct NPCInfo {
  int32_t nId = 0;
  std::string sName;
  uint16_t nModelId = 0;
  float nHeight = 2.2f;
  int32_t nScale = 1000;  // thousandths
  int32_t nSceneId = 0;
  float nPosX = 0, nPosZ = 0;
  std::string sTitle, sTitleColor;
  int32_t nTitleSize = 0;
  bool bHideInMap = true;
  int32_t nNearVoice1 = 0, nNearVoice2 = 0, nNearVoice3 = 0;
  int32_t nVoice1 = 0, nVoice2 = 0, nVoice3 = 0;
  std::string sIdleClip;
  bool bVisibleTask = false;
  bool bHideName = false;
  bool bNotInteractive = false;
  bool bFacePlayer = true;
  static const CSVFieldTable<NPCInfo>& CSVFields();
};

// A row of "configs/scene/sceneTaskNpc.csv".
struct TaskNPCInfo {
  int32_t nId = 0;
  std::string sName;
  uint16_t nModelId = 0;
  float nHeight = 2.2f;
  int32_t nScale = 1000;
  int32_t nHideNpcId = 0;  // the function NPC this one hides while near it
  static const CSVFieldTable<TaskNPCInfo>& CSVFields();
};

}  // namespace OvyraExtend
