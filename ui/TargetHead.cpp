#include "ui/TargetHead.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(TargetHead, Object, "", kGameModule, kTypeNone)

void TargetHead::Init(GameObject* p) {
  panel = Ref<GameObject>(p);
  if (!Alive(panel)) return;
  panel->SetActive(false);
  if (Transform* icon = panel->transform()->Find("oldGrp/oImgHead")) _targetIcon = icon->gameObject()->GetComponent<Image>();
}

void TargetHead::SetTargetInfo(uint32_t globalId, ActorType actorType, const std::string& actorName, int32_t level,
                               const std::string&, const std::string&, int32_t, bool isCommonMonster, uint32_t) {
  targetId = globalId;
  targetType = actorType;
  targetName = actorName;
  targetLevel = level;
  commonMonster = isCommonMonster;
  if (Alive(panel)) panel->SetActive(true);
}

void TargetHead::ClearTargetInfoEx(bool isDie) {
  // A dying target shows an empty bar before the panel goes.
  if (isDie) hp = 0;
  targetId = 0;
  if (Alive(panel)) panel->SetActive(false);
}

bool TargetHead::IsTargetHeadVisible() const { return Alive(panel) && panel->activeSelf(); }

Ref<PhotoControl::DownPicSuccess> TargetHead::PhotoCallback() {
  // Holds the panel while the photo is awaited; the same target withdraws it.
  return PhotoControl::MakeCallback(
      this, [this](Ref<Texture2D> pic) { SetSprite(std::move(pic)); }, Ref<Object>(this));
}

void TargetHead::UpdateTargetHeadIcon(const std::string& charId, int32_t picIndex) {
  if (!IsTargetHeadVisible() || targetType != ActorType::ePlayer || targetId == 0) return;
  PhotoControl* photos = PhotoControl::Instance();
  if (!photos) return;
  if (!fileName.empty()) photos->RemoveToDownLoadingDic(fileName, PhotoCallback());
  fileName = photos->GetPlayerPic(charId, picIndex, PhotoCallback());
}

void TargetHead::SetSprite(Ref<Texture2D> pic) {
  if (Alive(_targetIcon) && pic) {
    const Rect whole(0, 0, static_cast<float>(pic->width()), static_cast<float>(pic->height()));
    _targetIcon->sprite = MakeRef<Sprite>(pic->name(), pic, whole, Vector2(0.5f, 0.5f));
  }
  fileName.clear();
}

void TargetHead::Dispose() {
  // A photo still on its way finds no panel to show on.
  if (!fileName.empty()) {
    if (PhotoControl* photos = PhotoControl::Existing()) photos->RemoveToDownLoadingDic(fileName, PhotoCallback());
    fileName.clear();
  }
  _targetIcon.Reset();
  panel.Reset();
}

}  // namespace OvyraExtend
