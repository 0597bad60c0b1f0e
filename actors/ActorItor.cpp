#include "actors/ActorItor.h"

#include <algorithm>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "skills/SkillModule.h"

namespace OvyraExtend {

using OvyraEngine::Vector3;

namespace {
using Opt = ActorMgr::CheckOption;

// Where the actors stand, for one query. Actor roots hang under the registry root, whose
// matrix is taken once per query rather than once per actor; the answer is the same.
class Positions {
 public:
  void Begin() {
    OvyraEngine::GameObject* root = ActorMgr::GetRoot();
    root_ = root ? root->transform() : nullptr;
    if (root_) toWorld_ = root_->localToWorldMatrix();
  }
  Vector3 Of(CustomActor* a) const {
    OvyraEngine::Transform* tf = a->TF;
    if (tf && root_ && tf->parent() == root_) return toWorld_.MultiplyPoint3x4(tf->localPosition());
    return a->GetPositon();
  }

 private:
  OvyraEngine::Transform* root_ = nullptr;
  OvyraEngine::Matrix4x4 toWorld_;
};
Positions positions;

// The sort key, read once per actor: kept actors (granted a slot at creation, within the
// keep distance) first, then by distance. A key order is the strict weak ordering std::sort
// needs, which comparing "kept" pairs both ways is not.
struct Keyed {
  bool away;
  float sqrDist;
  CustomActor* actor;
  bool operator<(const Keyed& o) const { return away != o.away ? o.away : sqrDist < o.sqrDist; }
};
std::vector<Keyed> keyed;

bool DistLess(CustomActor* a, CustomActor* b) { return a->SelectTargetDist < b->SelectTargetDist; }

bool TurnsLess(CustomActor* a, CustomActor* b) {
  if (a->SelectTargetTurns != b->SelectTargetTurns) return a->SelectTargetTurns < b->SelectTargetTurns;
  return a->SelectTargetDist < b->SelectTargetDist;
}

bool InReach(CustomActor* a, Vector3 c, float* dist) {
  float d = Vector3::Distance(positions.Of(a), c);
  *dist = d;
  return d <= SkillModule::MAX_SEARCH_TARGET_DISTANCE;
}

// The per-actor callbacks, made once.
const ActorMgr::ForEachActorDelegate& VisibilityVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    LocalPlayer* local = ActorMgr::localPlayer.Get();
    if (a == local) return false;
    if (a->actorType == ActorType::ePlayer) {
      uint32_t team = local->GetTeamId();
      if (team != 0 && static_cast<Player*>(a)->GetTeamId() == team) {
        if (!a->IsVisible()) a->SetVisible(true);
      } else {
        ActorItor::actorsForEach.push_back(a);
      }
    } else if ((a->actorType == ActorType::ePet || a->actorType == ActorType::eWujiang) && !a->IsLocalPlayerGroup()) {
      ActorItor::actorsForEach2.push_back(a);
    }
    return false;
  };
  return fn;
}

const ActorMgr::ForEachActorDelegate& NextTargetVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    float d = 0;
    if (!InReach(a, ActorItor::forEachPos, &d)) return false;
    int32_t kind = ActorItor::forEachTargetType;
    if (kind == 1 && a->actorType == ActorType::ePlayer) return false;
    if (kind == 2 && a->actorType == ActorType::eMonster) return false;
    LocalPlayer* local = ActorMgr::localPlayer.Get();
    if (!local || !local->CanAttack(a, true)) return false;
    a->SelectTargetDist = d;
    ActorItor::actorsForEach.push_back(a);
    return false;
  };
  return fn;
}

const ActorMgr::ForEachActorDelegate& NameVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    Player* p = dynamic_cast<Player*>(a);
    if (p && p->GetRealName() == ActorItor::forEachName) {
      ActorItor::_retPlayerOfGetPlayerByName = p;
      return true;
    }
    return false;
  };
  return fn;
}

const ActorMgr::ForEachActorDelegate& SkillNameVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    float d = 0;
    if (!InReach(a, ActorItor::forEachPos, &d)) return false;
    LocalPlayer* local = ActorMgr::localPlayer.Get();
    if (!local || !local->CanAttack(a, true) || a->actorName != ActorItor::forEachName) return false;
    a->SelectTargetDist = d;
    ActorItor::actorsForEach.push_back(a);
    return false;
  };
  return fn;
}

const ActorMgr::ForEachActorDelegate& TeamVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    auto* p = static_cast<Player*>(a);
    if (p->GetTeamId() == static_cast<uint32_t>(ActorItor::forEachTargetType) && ActorItor::_FETMPFunc) {
      Vector3 pos = a->GetPositon();
      ActorItor::_FETMPFunc(a->globalId(), pos.x, pos.z);
    }
    return false;
  };
  return fn;
}

const ActorMgr::ForEachActorDelegate& BarColourVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    a->SetHpBarColor();
    return false;
  };
  return fn;
}
}  // namespace

void ActorItor::SortActorsWithCenterPos(Vector3 center, std::vector<CustomActor*>* list) {
  std::vector<CustomActor*>& l = list ? *list : actorsForEach;
  forEachPos = center;
  const bool keep = static_cast<double>(nSqrMagnitudeDis) > 0.1;
  positions.Begin();
  keyed.clear();
  for (CustomActor* a : l) {
    float d = (positions.Of(a) - center).sqrMagnitude();
    keyed.push_back({keep && !(a->bInitVisible() && d <= nSqrMagnitudeDis), d, a});
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < l.size(); ++i) l[i] = keyed[i].actor;
  keyed.clear();
}

void ActorItor::SortActorsWithSelectTargetDist(std::vector<CustomActor*>* list) {
  std::vector<CustomActor*>& l = list ? *list : actorsForEach;
  std::sort(l.begin(), l.end(), DistLess);
}

void ActorItor::UpdatePlayerVisibility() {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local) return;
  actorsForEach.clear();
  actorsForEach2.clear();
  ActorMgr::ForEachActor(VisibilityVisit(), Opt::eAll);
  SortActorsWithCenterPos(local->GetPositon(), nullptr);
  ActorMgr::LeftViewPlayer = ActorMgr::MaxViewPlayer - static_cast<int32_t>(actorsForEach.size());
  for (size_t i = 0; i < actorsForEach.size(); ++i) {
    CustomActor* a = actorsForEach[i];
    if (static_cast<int64_t>(i) >= ActorMgr::MaxViewPlayer)
      a->SetVisible(false);
    else if (!a->IsVisible())
      a->SetVisible(true);
  }
  for (CustomActor* a : actorsForEach2) {
    CustomActor* owner = ActorMgr::GetActor(a->ownGlobalId);
    if (ActorMgr::bHidePet || (owner && !owner->IsVisible()))
      a->SetVisible(false);
    else if (!a->IsVisible())
      a->SetVisible(true);
  }
  actorsForEach.clear();
  actorsForEach2.clear();
}

CustomActor* ActorItor::GetNextTarget(Vector3 pos, bool useNearest, int32_t targetType) {
  forEachPos = pos;
  forEachTargetType = targetType;
  _GetNextTargetUseNearest = useNearest;
  actorsForEach.clear();
  positions.Begin();
  ActorMgr::ForEachActor(NextTargetVisit(), Opt::ePlayerMon);
  if (actorsForEach.empty() && forEachTargetType != 0) {
    forEachTargetType = 0;
    ActorMgr::ForEachActor(NextTargetVisit(), Opt::ePlayerMon);
  }
  if (actorsForEach.empty()) return nullptr;
  // Only the first of the order is answered.
  auto second = actorsForEach.begin() + 1;
  if (useNearest)
    std::partial_sort(actorsForEach.begin(), second, actorsForEach.end(), DistLess);
  else
    std::partial_sort(actorsForEach.begin(), second, actorsForEach.end(), TurnsLess);
  CustomActor* result = actorsForEach.front();
  if (!useNearest) result->SelectTargetTurns = ActorMgr::CurrentSelectTurns++;
  actorsForEach.clear();
  return result;
}

Player* ActorItor::GetPlayerByName(const std::string& name) {
  forEachName = name;
  _retPlayerOfGetPlayerByName = nullptr;
  ActorMgr::ForEachActor(NameVisit(), Opt::ePlayerMon);
  Player* r = _retPlayerOfGetPlayerByName;
  _retPlayerOfGetPlayerByName = nullptr;
  return r;
}

CustomActor* ActorItor::GetSkillTargetByName(const std::string& name, int32_t targetType) {
  if (name.empty()) return ActorMgr::GetSkillTarget(targetType);
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local) return nullptr;
  forEachName = name;
  forEachPos = local->GetPositon();
  actorsForEach.clear();
  positions.Begin();
  ActorMgr::ForEachActor(SkillNameVisit(), Opt::ePlayerMon);
  if (actorsForEach.empty()) return nullptr;
  SortActorsWithSelectTargetDist(nullptr);
  CustomActor* r = actorsForEach.front();
  actorsForEach.clear();
  return r;
}

void ActorItor::ForEachTeamMemPoint(const TeamMemPointFunc& fn) {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local || local->GetTeamId() == 0) return;
  forEachTargetType = static_cast<int32_t>(local->GetTeamId());
  _FETMPFunc = fn;
  ActorMgr::ForEachActor(TeamVisit(), Opt::ePlayer);
  _FETMPFunc = nullptr;
}

void ActorItor::UpdateAllActorHPBarColor() { ActorMgr::ForEachActor(BarColourVisit(), Opt::ePlayerMonEcsort); }

void ActorItor::Reset() {
  actorsForEach.clear();
  actorsForEach2.clear();
  forEachPos = Vector3();
  forEachName.clear();
  forEachTargetType = 0;
  nSqrMagnitudeA = nSqrMagnitudeB = nSqrMagnitudeDis = 0;
  _GetNextTargetUseNearest = false;
  _retPlayerOfGetPlayerByName = nullptr;
  _FETMPFunc = nullptr;
}

}  // namespace OvyraExtend
