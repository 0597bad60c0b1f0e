#pragma once
// The two HP bars at the top of the screen during an arena duel: the local player's (Src)
// and the opponent's (Dst), each a slider with a percentage text.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"

namespace OvyraExtend {

class ArenaTopHead final : public OvyraEngine::Object {
  OVYRA_TYPE(ArenaTopHead)
 public:
  void Init(OvyraEngine::GameObject* go, uint32_t nDstGlobalId);
  // Binds the two groups under the element; missing parts stay empty.
  void InitUI();
  void SetSrcHp(int64_t nCurHp, int64_t nMaxHp) { SetBar(_oSliderSrc.Get(), _oTxtSrcHp.Get(), nCurHp, nMaxHp); }
  void SetDstHp(int64_t nCurHp, int64_t nMaxHp) { SetBar(_oSliderDst.Get(), _oTxtDstHp.Get(), nCurHp, nMaxHp); }
  uint32_t GetDstGlobalId() const { return _nDstGlobalId; }
  void Dispose();

  OvyraEngine::Ref<OvyraEngine::GameObject> _oArenaTopHead;
  uint32_t _nDstGlobalId = 0;
  OvyraEngine::Ref<OvyraEngine::GameObject> oGrpSrc, oGrpDst;
  OvyraEngine::Ref<OvyraEngine::Slider> _oSliderSrc, _oSliderDst;
  OvyraEngine::Ref<OvyraEngine::Text> _oTxtSrcHp, _oTxtDstHp;

 private:
  static void SetBar(OvyraEngine::Slider* slider, OvyraEngine::Text* text, int64_t cur, int64_t max);
};

}  // namespace OvyraExtend
