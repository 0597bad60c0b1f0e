#include "actors/CustomActor.h"
#include "ui/UIPools.h"

namespace OvyraExtend {

using OvyraEngine::Vector3;

void HeadTitleController::Init(CustomActor* a, uint32_t bits, bool startVisible) {
  actor = a;
  hp = huDun = -1;
  nameColor = "0xFEF0CB";
  showBits = bits;
  RefreshPos();
  SetVisible(startVisible);
}

void HeadTitleController::OnDestroy() {
  actor = nullptr;
  visible = false;
  showBits = 0;
}

void HeadTitleController::RefreshPos() {
  ++refreshCount;
  adjustPosition(actor ? Vector3::up() * actor->GetBodyHeight() : Vector3());
}

void TalkController::Init(CustomActor* a) {
  actor = a;
  offset = a ? Vector3::up() * a->GetBodyHeight() : Vector3();
  visible = false;
}

void TalkController::OnDestroy() {
  actor = nullptr;
  visible = false;
}

}  // namespace OvyraExtend
