#pragma once
// The floating tips on screen as the float panel's registry holds them: a test empties it,
// acts, and reads what was shown, in the order the tips were shown while none ended.
#include <string>
#include <vector>

#include "ui/PanelFloatTip.h"

namespace float_tips {

inline void Clear() { OvyraExtend::CameraRelatedMgr::Instance().Clear(); }

// Every live tip, slot by slot.
inline std::vector<OvyraExtend::PanelFloatTip*> Live() {
  std::vector<OvyraExtend::PanelFloatTip*> tips;
  for (const auto& t : OvyraExtend::CameraRelatedMgr::Instance().mFloatTipList)
    if (t) tips.push_back(t.Get());
  return tips;
}

// "tip <kind> <number>" for each live tip.
inline std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const OvyraExtend::PanelFloatTip* t : Live())
    texts.push_back("tip " + std::to_string(static_cast<int>(t->mType)) + " " + std::to_string(t->mNumber));
  return texts;
}

}  // namespace float_tips
