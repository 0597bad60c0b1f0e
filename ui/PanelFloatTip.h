#pragma once
// The registry of live float tips. Slots are emptied, never removed, so a tip that ends
// during the walk leaves the others where they are.
#include <cstdint>
#include <vector>

#include "ui/UIPools.h"

namespace OvyraExtend {

class CameraRelatedMgr {
 public:
  static CameraRelatedMgr& Instance();
  int32_t AddFloatTipComp(PanelFloatTip* floatTip);
  bool RemoveFloatTipComp(int32_t nIndex, PanelFloatTip* checkTarget);
  // From the last slot to the first, each live tip once.
  void onUpdate(float time);
  int32_t LiveCount() const;
  // Frees every live tip without pooling it (restarts, tests).
  void Clear();

  std::vector<OvyraEngine::Ref<PanelFloatTip>> mFloatTipList;
  std::vector<int32_t> mIndexList;
};

}  // namespace OvyraExtend
