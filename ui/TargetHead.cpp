/*
 * Shows the selected target in a panel with two layouts, one for players and ordinary monsters and
 * one for bosses. Init finds the widgets and must come first; SetTargetInfo then selects the
 * target and the layout, and SetTargetHp and SetTargetHuDun feed the values. A boss's HP is split
 * into stacked bars that a tween sequence drains one after another, with lastHpCount and
 * lastHpValue holding what is shown at the moment. Icons and photos arrive later through
 * callbacks, which are checked or withdrawn when the selection changes. Dispose ends the tweens,
 * listeners and requests before it drops the widgets.
 */
#include "ui/TargetHead.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/CustomActor.h"
#include "actors/MonsterData.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "resources/AssetNames.h"
#include "resources/ResourceManager.h"
#include "skills/BattleModule.h"
#include "ui/EventTriggerListener.h"
#include "ui/NumText.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(TargetHead, Object, "", kGameModule, kTypeNone)

namespace {

// Returns null when the root, the path or the component is missing, so a panel without some widget
// still works; the users test for null.
template <class T>
Ref<T> Child(GameObject* root, const char* path) {
  Transform* t = root ? root->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

Ref<GameObject> ChildObject(GameObject* root, const char* path) {
  Transform* t = root ? root->transform()->Find(path) : nullptr;
  return t ? Ref<GameObject>(t->gameObject()) : nullptr;
}

// Leaves an object alone that already has the wanted state, since these calls repeat with every HP
// change.
void SetActive(GameObject* go, bool on) {
  if (Alive(go) && go->activeSelf() != on) go->SetActive(on);
}


// cur / max floored at the minimum bar; a maximum of 0 reads as full while HP is left.
float Share(int64_t cur, int64_t max) {
  if (max == 0) return cur > 0 ? 1.f : 0.f;
  // Divided in double because large HP values lose digits in float. Zero HP would also come out as
  // kMinBar here, so callers handle an empty bar themselves.
  return std::max(static_cast<float>(static_cast<double>(cur) / static_cast<double>(max)), TargetHead::kMinBar);
}

}  // namespace

TargetHead::TargetHead() : rect(0, 0, 1, 1), monsterHead("monsterHead_13") {}

// The running tweens and the click listeners call back into the panel: they end with it.
TargetHead::~TargetHead() {
  StopTween();
  DropListeners();
}

void TargetHead::DropListeners() {
  // Both references are dropped afterwards, so the destructor's call after Dispose finds nothing
  // left to do.
  for (auto* l : {closeListener_.Get(), panelListener_.Get()})
    if (l) l->RemoveEventListener(EventTriggerType::PointerClick);
  closeListener_.Reset();
  panelListener_.Reset();
}

void TargetHead::Init(GameObject* go) {
  _oTargetHeadPanel = Ref<GameObject>(go);
  if (!Alive(_oTargetHeadPanel)) return;
  // The panel stays hidden until SetTargetInfo selects a target.
  _oTargetHeadPanel->SetActive(false);
  GameObject* p = go;
  oOldGrp = ChildObject(p, "oldGrp");
  oBossGrp = ChildObject(p, "oBossGrp");
  oBtnClose = ChildObject(p, "oldGrp/oBtnClose");
  _targetHpProgress = Child<Slider>(p, "oldGrp/Slider");
  _targetHpProgressText = Child<Text>(p, "oldGrp/oHPProgressText");
  _targetHuDunProgress = Child<Slider>(p, "oldGrp/HuDunSlider");
  _targetHuDunProgressText = Child<Text>(p, "oldGrp/HuDunSlider/oHuDunVal");
  _targetName = Child<Text>(p, "oldGrp/oTextName");
  _targetLevel = Child<Text>(p, "oldGrp/oPeakLevelAvatar/oTxtLevel");
  _oImgPeak = Child<Image>(p, "oldGrp/oPeakLevelAvatar/oImgPeak");
  _targetIcon = Child<Image>(p, "oldGrp/oImgHead");
  _BossHpProgress = Child<Slider>(p, "oBossGrp/bossSlider");
  _bossHpBack = Child<Image>(p, "oBossGrp/bossSlider/Hpback");
  _bossHpBackObj = ChildObject(p, "oBossGrp/bossSlider/Hpback");
  _bossHpFill = Child<Image>(p, "oBossGrp/bossSlider/Fill Area/Fillhp");
  _targetBossName = Child<Text>(p, "oBossGrp/oTextBossName");
  _oBossHpValue = Child<Text>(p, "oBossGrp/oBossHpValue");
  _oNumGrp = ChildObject(p, "oBossGrp/oNumGrp");
  oPanelAnger = ChildObject(p, "oBossGrp/oPanelAnger");
  oTextAnger = Child<Text>(p, "oBossGrp/oPanelAnger/oTextAnger");

  if (_oNumGrp) {
    _HpCountNumText = NumTextPool::Get();
    _HpCountNumText->init(NumTextType::eVip, _oNumGrp->transform(), Vector2(16, 1));
  }
  // The listeners call the panel's owner, which takes them off again when it goes.
  if (oBtnClose) {
    closeListener_ = EventTriggerListener::Get(oBtnClose.Get(), EventTriggerType::PointerClick);
    closeListener_->AddEventListener([this](const Ref<Object>&) { ClearTargetInfo(); });
  }
  panelListener_ = EventTriggerListener::Get(go, EventTriggerType::PointerClick);
  if (panelListener_) panelListener_->AddEventListener([this](const Ref<Object>&) { OnClickPanel(); });
  // The sliders only display a share starting at 0; turning interaction off keeps the user from
  // dragging them.
  for (Slider* s : {_targetHpProgress.Get(), _BossHpProgress.Get()})
    if (s) s->minValue = 0, s->interactable = false;

  resMgr = Ref<ResourceManager>(AppFacade::LiveManager<ResourceManager>(ManagerName::Resource));
  resHelper = ResHelper::Get();
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  if (const GlobalInfo* row = g ? g->GetGlobalInfo("nPeakLevel") : nullptr) {
    peakLevel = row->IntegerValue;
  } else {
    peakLevel = 0;
    Debug::LogError("TargetHead: the global row nPeakLevel is missing; no level shows as a peak level");
  }
}

// ----- selecting a target -----

void TargetHead::SetTargetInfo(uint32_t id, ActorType type, const std::string& taretName, int32_t targetLv,
                               const std::string& assetPath, const std::string& assetName, int32_t job, bool,
                               uint32_t actorId) {
  // Cleared before anything else and set again only by SetUpBoss, so HP for an ordinary target
  // cannot reach the boss bars.
  isBossTarget = false;
  if (!Alive(_oTargetHeadPanel)) return;
  // A drain still running for the last target would go on writing its values over the new one's.
  StopTween();
  // Only players and monsters have a layout; selecting anything else closes the panel.
  if (type != ActorType::ePlayer && type != ActorType::eMonster) {
    ClearTargetInfo();
    return;
  }
  _oTargetHeadPanel->SetActive(true);
  actorType = type;
  // Makes icon loads already under way stale. A load started at 5 fails its test once this has
  // become 6.
  ++nSetIconIdx;
  // A photo asked for the previous target would land on this one.
  WithdrawPhoto();
  // Has to be compared before globalId is overwritten below. For a boss it decides whether the
  // next HP value is animated or shown at once.
  isSameTarget = id == globalId;
  sName = taretName;
  nLevel = targetLv;
  nJob = job;
  globalId = id;

  if (type == ActorType::eMonster) {
    // The provider takes a 16-bit id, so a larger one is treated as having no row; cut to 16 bits,
    // 65537 would find the row of monster 1.
    const MonsterInfo* row = DataManager::monsterDataProvider && actorId <= std::numeric_limits<uint16_t>::max()
                                 ? DataManager::monsterDataProvider->GetMonsterInfo(static_cast<uint16_t>(actorId))
                                 : nullptr;
    if (row && row->IsBoss()) {
      SetActive(oBossGrp.Get(), true);
      SetActive(oOldGrp.Get(), false);
      SetUpBoss(row->nPerHpValue, row->bHideHpVal, row->nAngerValue);
      // A boss has no icon or level field to fill; SetUpBoss has already written its name.
      return;
    }
    // The record's flag, not the last boss's: an ordinary target shows its numbers unless
    // its own row hides them.
    bHideHpVal = row && row->bHideHpVal;
    SetActive(oOldGrp.Get(), true);
    SetActive(oBossGrp.Get(), false);
    LoadMonsterIcon(assetPath, assetName);
  } else {
    bHideHpVal = false;
    SetActive(oOldGrp.Get(), true);
    SetActive(oBossGrp.Get(), false);
    // The job's picture stands in until a photo arrives through UpdateTargetHeadIcon.
    SetIcon(getSprite ? getSprite(kJobIconBundle, "charIcon" + std::to_string(job)) : nullptr, 0.9f);
    Util::PCallMethod("PlayerPicDataManager", "ReqGlobalIdToCharId", Util::ScriptArgs{Box(id)});
  }
  SetText(_targetName.Get(), sName);
  SetLevel(nLevel);
}

// The icon named by monsterHead comes out of the battle atlas, and any other is loaded as a
// texture by its path. The callbacks hold the panel, so it outlives a slow load, and loadSprites
// and loadIcon replace the normal loaders when they are set.
void TargetHead::LoadMonsterIcon(const std::string& assetPath, const std::string& assetName) {
  const uint32_t idx = nSetIconIdx;
  Ref<TargetHead> self(this);
  // Each load belongs to the selection it was started for: a later selection's icon wins.
  auto current = [self, idx] { return Alive(self->_targetIcon) && idx >= self->nSetIconIdx; };
  if (assetName == monsterHead) {
    auto arrived = [self, current](const ResHelper::SpriteTable* sprites) {
      if (!sprites || !current()) return;
      auto it = sprites->find(self->monsterHead);
      if (it != sprites->end() && it->second) self->SetIcon(it->second, 1);
    };
    if (loadSprites) {
      loadSprites(kBattleBundle, "Battle", arrived);
    } else if (resHelper) {
      resHelper->AsyncLoadSprites(
          kBattleBundle, "Battle",
          [arrived](const ResHelper::SpriteTable& t) {
            arrived(&t);
            return true;  // the atlas stays held
          },
          nullptr);
    }
    return;
  }
  // A refused path leaves the icon as it was.
  if (!IsSafeAssetPath(assetPath, "target icon")) return;
  auto arrived = [self, current](Ref<Texture2D> tex) {
    if (!tex || !current()) return;
    self->rect = Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    self->SetIcon(MakeRef<Sprite>(tex->name(), tex, self->rect, Vector2(0.5f, 0.5f)), 1);
  };
  if (loadIcon) {
    loadIcon(assetPath, arrived);
  } else if (Alive(resMgr)) {
    resMgr->LoadIcon(assetPath, [arrived](const Ref<EngineObject>& obj) {
      // A failed load or an asset of another type gives null here, which the callback ignores.
      arrived(Ref<Texture2D>(dynamic_cast<Texture2D*>(obj.Get())));
    });
  }
}

// The scale is set with each sprite because job icons use 0.9 and monster icons 1, on the same
// image. The z scale is kept, and a null sprite clears the picture.
void TargetHead::SetIcon(Ref<Sprite> sprite, float scale) {
  if (!Alive(_targetIcon)) return;
  _targetIcon->sprite = std::move(sprite);
  Vector3 s = _targetIcon->transform()->localScale();
  _targetIcon->transform()->SetLocalScale(Vector3(scale, scale, s.z));
}

void TargetHead::SetLevel(int32_t lv) {
  // A peak level of 0 (no row) marks nothing.
  const bool peak = peakLevel > 0 && lv > peakLevel;
  // Above the peak level only the excess is shown, beside the peak image. With a peak level of
  // 100, level 105 shows 5 and level 100 still shows 100. A result of 0 leaves the text empty.
  const int32_t shown = peak ? lv - peakLevel : lv;
  if (_oImgPeak) SetActive(_oImgPeak->gameObject(), peak);
  SetText(_targetLevel.Get(), shown == 0 ? std::string() : std::to_string(shown));
}

void TargetHead::SetUpBoss(uint32_t barCount, bool hideHpVal, uint32_t anger) {
  // At least one bar, because the maximum HP is divided by this count.
  nDefaultHpCount = std::max(1u, barCount);
  // Zero makes the next CalcAndShowBossHp work out the bar size again for this boss's maximum.
  perHpMaxValue = 0;
  bHideHpVal = hideHpVal;
  // Must be set before the SetTargetHp call below, which uses it to choose the boss bars.
  isBossTarget = true;
  if (_oBossHpValue) SetActive(_oBossHpValue->gameObject(), !bHideHpVal);
  std::string name = sName;
  // A level of 0 shows the name alone. Otherwise the language entry is a format that takes name
  // and level, and a malformed one is logged and the bare name kept.
  if (nLevel != 0) {
    const LangDataDefine* lang = DataManager::langDataProvider ? DataManager::langDataProvider->GetLangFile(8) : nullptr;
    const std::string* text = lang ? lang->Item(4) : nullptr;
    try {
      if (text) name = Format(*text, sName, nLevel);
      else Debug::LogError("TargetHead: language file 8 has no entry 4; the boss shows its name alone");
    } catch (const std::exception& e) {
      Debug::LogError("TargetHead: language file 8 entry 4: " + ExceptionText(e));
    }
  }
  SetText(_targetBossName.Get(), name);
  // A new boss shows its current HP at once: isSameTarget is still false during this call, so the
  // bars jump to the value. Setting it afterwards lets later changes drain. Without an actor or
  // battle module the flag stays false.
  if (!isSameTarget)
    if (CustomActor* a = ActorMgr::GetActor(globalId))
      if (BattleModule* b = a->battleModule.Get()) {
        SetTargetHp(b->CurrentHP(), b->MaxHP());
        isSameTarget = true;
      }
  SetActive(oPanelAnger.Get(), anger > 0);
  if (anger > 0) SetText(oTextAnger.Get(), std::to_string(anger));
}

// ----- HP and shield -----

void TargetHead::SetTargetHp(int64_t nCurHp, int64_t nMaxHp) {
  // An ordinary target closes the panel as soon as its HP is 0, while a boss first plays the drain
  // and closes at its end.
  if (isBossTarget) {
    if (_BossHpProgress) CalcAndShowBossHp(nCurHp, nMaxHp);
  } else if (_targetHpProgress) {
    if (nCurHp != 0) {
      _targetHpProgress->SetValue(Share(nCurHp, nMaxHp));
    } else {
      _targetHpProgress->SetValue(0);
      ClearTargetInfo();
    }
    if (_targetHpProgressText) {
      if (!bHideHpVal) SetPair(_targetHpProgressText.Get(), nCurHp, nMaxHp);
      ShowText(_targetHpProgressText.Get(), !bHideHpVal);
    }
  }
  // Kept for ClearTargetInfoEx, which has to play a boss's death without being given a maximum.
  lastMaxHpValue = nMaxHp;
}

void TargetHead::SetTargetHuDun(int64_t nCurHuDun, int64_t nMaxHuDun) {
  if (isBossTarget || !_targetHuDunProgress) return;
  // Zero values are sorted out first because Share would turn an empty shield into a minimum bar.
  // A shield of 50 out of 200 fills a quarter.
  _targetHuDunProgress->SetValue(nCurHuDun != 0 && nMaxHuDun != 0 ? Share(nCurHuDun, nMaxHuDun) : 0.f);
  if (!_targetHuDunProgressText) return;
  const bool show = nMaxHuDun != 0 && !bHideHpVal;
  if (show) SetPair(_targetHuDunProgressText.Get(), nCurHuDun, nMaxHuDun);
  ShowText(_targetHuDunProgressText.Get(), show);
}

void TargetHead::ShowBossValue(int64_t cur, int64_t max) {
  if (!bHideHpVal) SetPair(_oBossHpValue.Get(), cur, max);
}

// Turns HP into a number of bars left and the fill of the top one, then either jumps there or
// builds a sequence that drains down to it.
void TargetHead::CalcAndShowBossHp(int64_t cur, int64_t max) {
  try {
    if (perHpMaxValue == 0) {
      const double q = static_cast<double>(max) / static_cast<double>(nDefaultHpCount);
      // The extra 1 makes the bars together cover the whole maximum. 1002 HP in 4 bars gives 251
      // each; with 250 a remainder of 2 would need a fifth bar.
      int64_t p = static_cast<int64_t>(std::trunc(q)) + 1;
      if (p <= 0) {
        const GlobalDataProvider* g = DataManager::globalDataProvider.get();
        const GlobalInfo* row = g ? g->GetGlobalInfo("nPerHpDefValue") : nullptr;
        p = row ? row->IntegerValue : 0;
      }
      perHpMaxValue = p;
    }
    // Capped by the maximum so that a single bar can be full: 1000 HP in one bar gives a size of
    // 1001, which would never fill completely.
    const int64_t w = std::min(perHpMaxValue, max);
    // No bar size (a maximum of 0, or none that makes sense): the display stays.
    if (w <= 0) return;
    cur = std::max<int64_t>(cur, 0);
    // Rounds up, so a bar that has just been started counts as one. With bars of 251, 600 HP is
    // two full bars and 98 more: 3 bars, the top one about 0.39 full.
    int64_t f = cur / w + (cur % w > 0 ? 1 : 0);
    // HP above the maximum must not show more bars than the boss has.
    f = std::min<int64_t>(f, nDefaultHpCount);
    // An exact multiple means a full top bar and not an empty one: 502 HP in bars of 251 is 2 bars
    // with the top one full.
    const int64_t h = cur == 0 ? 0 : (cur % w == 0 ? w : cur % w);
    const float part = static_cast<float>(static_cast<double>(h) / static_cast<double>(w));

    // The image behind stands for the next bar, so it is shown only while more than one bar is
    // left.
    SetActive(_bossHpBackObj.Get(), lastHpCount > 1);
    // A new target or a rise in HP is shown without animation; only a loss is drained. A new
    // target that is already at 0 closes the panel.
    if (!isSameTarget || cur > lastHpValue) {
      // A drain still running would undo what is shown now.
      StopTween();
      if (cur == 0) {
        ClearTargetInfo();
        return;
      }
      lastHpCount = static_cast<int32_t>(f);
      lastHpValue = cur;
      if (f <= 1) SetActive(_bossHpBackObj.Get(), false);
      SetBossHpImg(lastHpCount);
      _BossHpProgress->SetValue(std::max(part, kMinBar));
      if (_HpCountNumText) _HpCountNumText->setNumber(f);
      ShowBossValue(cur, max);
      return;
    }
    // The drain below only counts down, so a count above the one shown has nothing to play.
    if (f > lastHpCount) return;
    if (lastHpCount <= 1) SetActive(_bossHpBackObj.Get(), false);
    StopTween();
    mTween = Tweens::NewSequence();
    SetBossHpImg(lastHpCount);

    // The tweens' functions hold the panel alone (it kills them when it goes), which the
    // function objects keep without an allocation: a hit comes every frame in a fight.
    auto barTo = [this](float end, float time) -> Ref<Tween> {
      return Tweens::To([this] { return Alive(_BossHpProgress) ? _BossHpProgress->value() : 0.f; },
                        [this](float v) {
                          if (Alive(_BossHpProgress)) _BossHpProgress->SetValue(v);
                        },
                        end, time);
    };
    // The shown number moves in 64 bits; the tween drives its share of the way.
    numberFrom_ = lastHpValue;
    // Starts from the number on display, which a stopped tween may have left between two values,
    // so the count goes on without a jump.
    numberTo_ = cur;
    numberMax_ = max;
    auto numberTo = [this](float time) -> Ref<Tween> {
      return Tweens::To([] { return 0.f; },
                        [this](float k) {
                          // Moving from 1000 to 400, a share of 0.5 shows 700. lastHpValue follows
                          // the animation, so the next update is compared with what the player
                          // sees.
                          lastHpValue = numberFrom_ + std::llround(static_cast<double>(numberTo_ - numberFrom_) * k);
                          ShowBossValue(lastHpValue, numberMax_);
                        },
                        1, time);
    };
    const int32_t from = lastHpCount;
    // A loss within the top bar needs one tween. Inserting the number's tween at 0 runs it beside
    // the bar instead of after it.
    if (f == from) {
      mTween->Append(barTo(part, kBarTime));
      mTween->Insert(0, numberTo(kBarTime));
    } else {
      if (_HpCountNumText) _HpCountNumText->setNumber(from);
      // Each bar that is lost is emptied and then replaced by the next, and the last one stops at
      // its share. From 3 bars to 1, bars 3 and 2 drain to 0 and bar 1 drains to part.
      for (int64_t i = from; i >= f; --i) {
        if (i > f) {
          mTween->Append(barTo(0, kDrainTime));
          mTween->AppendCallback([this] { DrainOneBar(); });
        } else {
          mTween->Append(barTo(part, kDrainTime));
        }
      }
      // The number takes as long as all the stages together: from 3 bars to 1 that is three times
      // kDrainTime.
      mTween->Insert(0, numberTo(kDrainTime * static_cast<float>(from - f + 1)));
    }
    // At 0 HP the panel closes only after the last bar has drained.
    if (cur == 0)
      mTween->AppendCallback([this] {
        lastHpCount = 0;
        ClearTargetInfo();
      });
  } catch (const std::exception& e) {
    Debug::LogError("CalcAndShowBossHp error:" + ExceptionText(e) + " ");
  }
}

// Runs between two stages of a drain. The count goes down first because the images and the number
// are taken from it; the slider then returns to full as the next bar.
void TargetHead::DrainOneBar() {
  --lastHpCount;
  SetBossHpImg(lastHpCount);
  if (_HpCountNumText) _HpCountNumText->setNumber(lastHpCount);
  if (Alive(_BossHpProgress)) _BossHpProgress->SetValue(1);
  if (lastHpCount <= 1) SetActive(_bossHpBackObj.Get(), false);
}

// Takes 1 to 4. Sprites are fetched on first use and kept; one that could not be found is looked
// up again the next time.
Sprite* TargetHead::BarSprite(int32_t i) {
  Ref<Sprite>& s = barSprites_[i - 1];
  if (!s && getSprite) s = getSprite(kBossBarBundle, "bosshp" + std::to_string(i));
  return s.Get();
}

void TargetHead::SetBossHpImg(int32_t n) {
  if (n <= 0) return;
  // The four bar pictures repeat. With 5 bars left the front shows picture 1 and the back picture
  // 4; with 4 left they are 4 and 3.
  auto index = [](int32_t k) { return k % 4 == 0 ? 4 : k % 4; };
  auto put = [](Image* img, Sprite* s) {
    if (img && img->sprite.Get() != s) img->sprite = Ref<Sprite>(s);
  };
  put(_bossHpFill.Get(), BarSprite(index(n)));
  // For the last bar index(0) would give picture 4, so picture 1 is used.
  put(_bossHpBack.Get(), BarSprite(n == 1 ? 1 : index(n - 1)));
}

// ----- closing and clicks -----

void TargetHead::ClearTargetInfo() {
  // Returning when the panel is already hidden means the script hears of each closing only once.
  if (!Alive(_oTargetHeadPanel) || !_oTargetHeadPanel->activeSelf()) return;
  // Only the panel is hidden. globalId stays, so selecting the same target again still counts as
  // the same one.
  _oTargetHeadPanel->SetActive(false);
  Util::PCallMethod("CBattleModule", "TargetHeadChange", Util::ScriptArgs{Box(false)});
}

// A dying boss is sent to 0 HP so that its bars drain before the panel closes; other cases close
// it at once.
void TargetHead::ClearTargetInfoEx(bool boDie) {
  if (boDie && isBossTarget)
    SetTargetHp(0, lastMaxHpValue);
  else
    ClearTargetInfo();
}

bool TargetHead::IsTargetHeadVisible() const { return Alive(_oTargetHeadPanel) && _oTargetHeadPanel->activeSelf(); }

void TargetHead::OnClickPanel() {
  // Only players react to a click. The script gets the icon's position, or zero without an icon,
  // and then the target's values; the order of these arguments is part of the call.
  if (actorType != ActorType::ePlayer) return;
  const Vector3 at = Alive(_targetIcon) ? _targetIcon->transform()->position() : Vector3();
  Util::PCallMethod("", "ClickSelecteTarget",
                    Util::ScriptArgs{Box(at.x), Box(at.y), Box(at.z), Box(globalId), Box(sName), Box(nLevel), Box(nJob)});
}

// ----- photos -----

Ref<PhotoControl::DownPicSuccess> TargetHead::PhotoCallback() {
  // Holds the panel while the photo is awaited; the same target withdraws it.
  return PhotoControl::MakeCallback(
      this, [this](Ref<Texture2D> pic) { SetSprite(std::move(pic)); }, Ref<Object>(this));
}

void TargetHead::WithdrawPhoto() {
  // A non-empty fileName means that a photo is still awaited. Existing is used so that withdrawing
  // does not need to set up the photo control.
  if (fileName.empty()) return;
  if (PhotoControl* photos = PhotoControl::Existing()) photos->RemoveToDownLoadingDic(fileName, PhotoCallback());
  fileName.clear();
}

void TargetHead::UpdateTargetHeadIcon(const std::string& charId, int32_t picIndex) {
  // The request may come after the panel was closed or the selection changed to a monster, and is
  // then ignored.
  if (!IsTargetHeadVisible() || actorType != ActorType::ePlayer || globalId == 0) return;
  PhotoControl* photos = PhotoControl::Instance();
  if (!photos) return;
  WithdrawPhoto();
  // The name is kept so that WithdrawPhoto can cancel this request.
  fileName = photos->GetPlayerPic(charId, picIndex, PhotoCallback());
}

void TargetHead::SetSprite(Ref<Texture2D> pic) {
  // Without a picture the job icon stays. Either way the request is over, so the name is cleared
  // below.
  if (Alive(_targetIcon) && pic) {
    const Rect whole(0, 0, static_cast<float>(pic->width()), static_cast<float>(pic->height()));
    _targetIcon->sprite = MakeRef<Sprite>(pic->name(), pic, whole, Vector2(0.5f, 0.5f));
  }
  fileName.clear();
}

// The slider and lastHpValue stay where the tween had brought them, and the next update starts
// from there.
void TargetHead::StopTween() {
  if (mTween) mTween->Kill();
  mTween.Reset();
}

void TargetHead::Dispose() {
  // A photo still on its way finds no panel to show on.
  WithdrawPhoto();
  if (resHelper) ResHelper::Put(std::move(resHelper));
  resHelper.Reset();
  DropListeners();
  isBossTarget = false;
  StopTween();
  // The tweens are stopped before this because their callbacks use the number and the widgets
  // released here. Icon loads still running find _targetIcon gone and drop their result.
  _HpCountNumText.Reset();
  for (auto* r : {&_oTargetHeadPanel, &oOldGrp, &oBossGrp, &oBtnClose, &_bossHpBackObj, &_oNumGrp, &oPanelAnger})
    r->Reset();
  for (auto* r : {&_targetHpProgress, &_targetHuDunProgress, &_BossHpProgress}) r->Reset();
  for (auto* r : {&_targetHpProgressText, &_targetHuDunProgressText, &_targetName, &_targetLevel, &_targetBossName,
                  &_oBossHpValue, &oTextAnger})
    r->Reset();
  for (auto* r : {&_oImgPeak, &_targetIcon, &_bossHpBack, &_bossHpFill}) r->Reset();
}

void TargetHead::SetText(Text* t, const std::string& text) {
  // An unchanged string is not assigned again, which spares the label a needless update.
  if (Alive(t) && t->text != text) t->text = text;
}

void TargetHead::SetPair(Text* t, int64_t a, int64_t b) {
  // "{0}/{1}" written in place: the numbers change every frame of a fight.
  char buf[48];
  // The longest 64-bit number has 20 characters with its sign, so two of them and the slash take
  // 41 of the 48 bytes.
  char* end = std::to_chars(buf, buf + 20, a).ptr;
  *end++ = '/';
  end = std::to_chars(end, buf + sizeof buf, b).ptr;
  // The buffer has no terminating zero, so the length has to go with it. Comparing through the
  // view builds no string when the text is unchanged.
  const std::string_view text(buf, static_cast<size_t>(end - buf));
  if (Alive(t) && t->text != text) t->text.assign(text);
}

void TargetHead::ShowText(Text* t, bool on) {
  if (Alive(t)) SetActive(t->gameObject(), on);
}

}  // namespace OvyraExtend
