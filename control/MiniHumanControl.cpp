/*
 * Runs the crowd battle: each frame lets both camps act, moves every soldier one step through a
 * grid of cells, and settles fights, breakthroughs and clone triggers. _dictHumans holds the
 * soldiers in play, _posDicHumans maps a cell key to the id of the one soldier holding it, and
 * _waitAddHumans keeps those whose cell was taken. The three maps must agree, so soldiers enter
 * through AddHuman or AddCloneHuman and leave through RemoveHuman or MiniHumanEnd.
 * InitMiniHumanGame sets up the camps and the cell size before bStart lets Step do its work.
 * Script requests that arrive during a frame wait in deferred_ until the soldiers are no longer
 * being walked.
 */
#include "control/MiniHumanControl.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "actors/ActorProviders.h"
#include "framework/DataManager.h"
#include "engine/core/ProcessState.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/LogicManager.h"
#include "scene/SceneDataProvider.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using MiniHuman::MiniHumanCampType;

OVYRA_TYPE_IMPL(MiniHumanControl, ScriptBehaviour, "", kGameModule, kTypeNone)

MiniHumanControl::~MiniHumanControl() = default;

// ----- cells -----

bool MiniHumanControl::TryPosKey(Vector3 p, float size, uint32_t& key) {
  // Written as a negation so that a NaN size is refused along with zero and negative ones.
  if (!(size > 0)) {
    key = 0;
    return false;
  }
  // The key packs both indices into one number: with size 0.5, a position of x 3.2 and z 1.7 gives
  // indices 6 and 3, so key 6003. Truncation goes toward zero, so a position less than one cell
  // below zero still counts as cell 0.
  double qx = std::trunc(static_cast<double>(p.x / size)), qz = std::trunc(static_cast<double>(p.z / size));
  bool ok = std::isfinite(qx) && std::isfinite(qz) && qx >= 0 && qz >= 0 && qz < kZCells && qx <= kMaxXCells;
  if (!(qx >= 0)) qx = 0;  // also NaN
  if (!(qz >= 0)) qz = 0;
  if (qx > kMaxXCells) qx = kMaxXCells;
  if (qz > kZCells - 1) qz = kZCells - 1;
  key = static_cast<uint32_t>(qx) * kZCells + static_cast<uint32_t>(qz);
  return ok;
}

// Steps on the separate indices, because plain arithmetic on the key would wrap between columns:
// from key 6000, one row down would be 5999, the last row of column 5. Here nz becomes -1 and the
// call returns false, leaving out untouched.
bool MiniHumanControl::NeighbourKey(uint32_t key, int32_t dx, int32_t dz, uint32_t& out) {
  const int64_t nx = static_cast<int64_t>(key / kZCells) + dx, nz = static_cast<int64_t>(key % kZCells) + dz;
  if (nx < 0 || nx > kMaxXCells || nz < 0 || nz >= kZCells) return false;
  out = static_cast<uint32_t>(nx) * kZCells + static_cast<uint32_t>(nz);
  return true;
}

bool MiniHumanControl::CheckIsBlock(Vector3 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return true;
  if (p.z > halfZMax || p.z < halfZMin) return true;
  // The two lists are read in pairs, so the shorter one sets the count. A point exactly on the
  // edge of a box is not blocked, as the comparisons are strict.
  const size_t n = std::min(posBlock.size(), halflen.size());
  for (size_t i = 0; i < n; ++i)
    if (std::fabs(p.x - posBlock[i].x) < halflen[i].x && std::fabs(p.z - posBlock[i].z) < halflen[i].z) return true;
  uint32_t k = 0;
  // With no cell size set the key range cannot be tested, and only the limits and boxes above
  // count.
  return cellSize > 0 && !TryPosKey(p, cellSize, k);
}

// Gives up the cell only if this soldier is its registered holder. nLastPosKey can name a cell
// that another soldier holds, and erasing that entry would let two soldiers stand in one place.
void MiniHumanControl::FreeCell(Human* h) {
  auto it = _posDicHumans.find(h->nLastPosKey);
  if (it != _posDicHumans.end() && it->second == h->globalId) _posDicHumans.erase(it);
}

// A soldier whose cell is taken or out of range goes to the waiting list instead. There it neither
// moves nor fights until UpdateHuman manages to place it through AddCloneHuman.
void MiniHumanControl::AddHuman(uint32_t id, Ref<Human> h) {
  uint32_t key = 0;
  const bool ok = TryPosKey(h->Pos(), h->nSize, key);
  h->nLastPosKey = key;
  if (ok && !_posDicHumans.count(key)) {
    _posDicHumans[key] = id;
    _dictHumans[id] = std::move(h);
  } else {
    _waitAddHumans[id] = std::move(h);
  }
}

// Places the soldier or refuses, without queueing it, so the caller decides what happens next.
// Since 0 means refusal, an id of 0 could not be told from a failure.
uint32_t MiniHumanControl::AddCloneHuman(uint32_t id, Ref<Human> h) {
  uint32_t key = 0;
  if (!TryPosKey(h->Pos(), h->nSize, key) || _posDicHumans.count(key)) return 0;
  h->nLastPosKey = key;
  _posDicHumans[key] = id;
  _dictHumans[id] = std::move(h);
  return id;
}

// Registers the cell stored in the soldier, so nLastPosKey must be current before the call. A cell
// that already has a holder is left to that holder.
void MiniHumanControl::AddHuman2Pos(uint32_t id, Human* h) {
  if (!_posDicHumans.count(h->nLastPosKey)) _posDicHumans[h->nLastPosKey] = id;
}

void MiniHumanControl::RemoveHuman(Human* h) {
  // Erasing the map entry may drop the last other reference, so this one keeps the soldier alive
  // until OnDestroy has run.
  Ref<Human> keep(h);
  FreeCell(h);
  _dictHumans.erase(h->globalId);
  h->OnDestroy();
}

// ----- reports -----

void MiniHumanControl::SetCallBack(tHumamCallType type, MiniHumanCampType camp, int64_t a, int64_t b, int64_t c) {
  if (!funcResult) return;
  // The script may start or tear down a game from inside the call and so replace funcResult; the
  // local reference keeps the running function alive.
  Ref<Korvalith::LuaFunction> f = funcResult;
  try {
    f->call({Box(static_cast<int32_t>(type)), Box(static_cast<int32_t>(camp)), Box(a), Box(b), Box(c)});
  } catch (const std::exception& e) {
    Debug::LogError(Format("MiniHuman result function failed: {0}", e.what()));
  }
}

// ----- the frame -----

void MiniHumanControl::Update() {
  if (bStart && bPlaying) Step(Time::time());
}

void MiniHumanControl::Step(float t) {
  if (!bStart || !bPlaying) return;
  updating_ = true;
  try {
    if (ourCamp) ourCamp->OnUpdate(t);
    if (enemyCamp) enemyCamp->OnUpdate(t);
    UpdateHuman(t);
    if (Alive(humanJoyControl)) humanJoyControl->UpdateControl();
  } catch (const std::exception& e) {
    // The end is reported while updating_ is still true. A replay or new start requested by the
    // script in reply is therefore deferred, and runs after the MiniHumanEnd below instead of
    // being wiped out by it.
    bStart = false;
    SetCallBack(tHumamCallType::eEnd, MiniHumanCampType::eNone, 0, 0, 0);
    Debug::LogError(e.what());
  }
  // Must be reset before MiniHumanEnd, which during a frame only clears bStart and leaves the
  // soldiers in place.
  updating_ = false;
  if (!bStart) MiniHumanEnd();
  // The list is moved to a local first, because a deferred call can reach deferred_ again, for
  // example through OnDestroy, which clears it.
  std::vector<std::function<void()>> later = std::move(deferred_);
  deferred_.clear();
  for (auto& fn : later) fn();
}

// The work may run before this returns or at the end of the frame, so callers must not count on
// its results, and whatever it captures has to live that long.
void MiniHumanControl::RunOrDefer(std::function<void()> fn) {
  if (updating_)
    deferred_.push_back(std::move(fn));
  else
    fn();
}

void MiniHumanControl::UpdateHuman(float t) {
  // Soldiers to remove or clone are only collected during the walk: RemoveHuman erases from
  // _dictHumans, which would invalidate the loop's iterator.
  tempDestroyHumans.clear();
  tempCloneHumans.clear();
  for (auto& [id, ref] : _dictHumans) {
    Human* h = ref.Get();
    MiniHumanCamp* other = Camp(h->eCampType == MiniHumanCampType::eOur ? MiniHumanCampType::eEnemy : MiniHumanCampType::eOur);
    if (h->CanAttackPoint()) {
      // A soldier at the attack point leaves the grid, so those behind it can move up. The mark
      // set below makes its breakthrough count once.
      FreeCell(h);
      h->AttackPoint(t);
      if (h->bSucess && !h->_bMarkDestroy) {
        h->_bMarkDestroy = true;
        if (other) other->AddHurt(h->humanLiveScore, 1);
      }
    } else {
      // Forward comes first, then the left cell, then the right one, and the first direction that
      // leads to a move or a fight ends the turn.
      uint32_t cell = 0;
      const bool aheadOk = NeighbourKey(h->nLastPosKey, h->nKeyCheckDir, 0, cell);
      if (MoveHumanBattle(h, t, cell, HumamMoveFoward::eFoward, aheadOk)) {
        // After a step or a won fight the soldier also takes on enemies beside it: from key 6003
        // it looks at 6002 and 6004. If the first of these beats it, DoHumanBattle ignores the
        // second because of the battle mark.
        if (!h->_bMarkDestroy && !h->_bMarkBattle)
          for (int32_t dz : {-1, 1}) {
            uint32_t side = 0;
            if (!NeighbourKey(h->nLastPosKey, 0, dz, side)) continue;
            auto held = _posDicHumans.find(side);
            if (held == _posDicHumans.end()) continue;
            auto o = _dictHumans.find(held->second);
            if (o != _dictHumans.end() && o->second->eCampType != h->eCampType)
              DoHumanBattle(h->nLastPosKey, held->second, h);
          }
      } else {
        uint32_t left = 0, right = 0;
        const bool leftOk = NeighbourKey(h->nLastPosKey, 0, -1, left);
        if (!MoveHumanBattle(h, t, left, HumamMoveFoward::eLeft, leftOk)) {
          const bool rightOk = NeighbourKey(h->nLastPosKey, 0, 1, right);
          MoveHumanBattle(h, t, right, HumamMoveFoward::eRight, rightOk);
        }
      }
    }
    if (h->_bMarkDestroy) tempDestroyHumans.push_back(ref);
    h->OnUpdate(t);
  }
  for (Ref<Human>& h : tempDestroyHumans) RemoveHuman(h.Get());
  tempDestroyHumans.clear();
  // Clone requests are dropped in a crowded frame, while waiting soldiers stay queued for a later
  // one. The limit is tested once, so a frame that starts admitting at exactly 100 can end above
  // it.
  if (_dictHumans.size() > kMaxHumans) {
    Debug::Log(Format("humanNum:{0}", _dictHumans.size()));
    tempCloneHumans.clear();
    return;
  }
  if (ourCamp)
    for (Ref<Human>& h : tempCloneHumans) {
      // Trigger data asks for the count; one trigger never makes more than a full field.
      const int32_t n = std::min<int32_t>(h->nTriggerCloneCount, static_cast<int32_t>(kMaxHumans));
      ourCamp->CloneHuman(n, h.Get());
    }
  tempCloneHumans.clear();
  for (auto it = _waitAddHumans.begin(); it != _waitAddHumans.end();) {
    // The soldier is passed as a copy of the reference, so a refused one is still in the waiting
    // list for the next try.
    if (AddCloneHuman(it->first, it->second) != 0)
      it = _waitAddHumans.erase(it);
    else
      ++it;
  }
}

// Returns true when the soldier moved or met an enemy, and false when the way is closed, which
// tells UpdateHuman to try another direction. The given cell is looked at for a holder; where the
// soldier really goes is worked out from the step.
bool MiniHumanControl::MoveHumanBattle(Human* h, float t, uint32_t cell, HumamMoveFoward dir, bool cellOk) {
  if (h->_bMarkDestroy || h->_bMarkBattle || !cellOk) return false;
  if (auto held = _posDicHumans.find(cell); held != _posDicHumans.end() && held->second != h->globalId) {
    auto o = _dictHumans.find(held->second);
    if (o != _dictHumans.end()) {
      // A comrade ahead blocks the way, whereas an enemy uses up the turn even if one of the two
      // is already marked and no blow falls.
      if (o->second->eCampType == h->eCampType) return false;
      DoHumanBattle(h->nLastPosKey, held->second, h);
      return true;
    }
  }
  const Vector3 step = h->GetCheckIsBlockPos(t, dir);
  if (CheckIsBlock(step)) return false;
  // The step is often shorter than a cell: with size 0.5, going from x 3.2 to 3.3 stays in column
  // 6, while 3.45 to 3.52 enters column 7. Only a change of cell needs a free target.
  uint32_t key = 0;
  if (!TryPosKey(step, h->nSize, key)) return false;
  const uint32_t old = h->nLastPosKey;
  if (key != old)
    if (auto held = _posDicHumans.find(key); held != _posDicHumans.end() && held->second != h->globalId) return false;
  h->FowardMoveHuman(t, step);
  if (key != old) {
    // The old cell is freed by its saved key, because FreeCell goes by nLastPosKey, and
    // AddHuman2Pos needs that field to hold the new key by now.
    if (auto was = _posDicHumans.find(old); was != _posDicHumans.end() && was->second == h->globalId)
      _posDicHumans.erase(was);
    AddHuman2Pos(h->globalId, h);
  }
  if (h->bSucess) {
    h->_bMarkDestroy = true;
    FreeCell(h);
    if (MiniHumanCamp* other =
            Camp(h->eCampType == MiniHumanCampType::eOur ? MiniHumanCampType::eEnemy : MiniHumanCampType::eOur))
      other->AddHurt(h->humanLiveScore, 1);
  } else if (int32_t n = UpdateTriggers(h, t); n > 0) {
    // The clones are made after the walk, once the number of soldiers has been checked, so none of
    // them turns up halfway through this frame's moves.
    h->nTriggerCloneCount = n;
    tempCloneHumans.push_back(Ref<Human>(h));
  }
  return true;
}

void MiniHumanControl::DoHumanBattle(uint32_t cell, uint32_t otherId, Human* h) {
  auto it = _dictHumans.find(otherId);
  if (it == _dictHumans.end()) return;
  Human* o = it->second.Get();
  // A soldier already beaten or due for removal takes no further part, so it cannot be beaten or
  // scored twice.
  if (h->_bMarkDestroy || h->_bMarkBattle || o->_bMarkDestroy || o->_bMarkBattle) return;
  const uint16_t m = h->humanLiveScore, os = o->humanLiveScore;
  auto freeMover = [&] {
    if (auto c = _posDicHumans.find(cell); c != _posDicHumans.end() && c->second == h->globalId) _posDicHumans.erase(c);
    FreeCell(h);
  };
  if (m == os) {
    h->MarkBattle();
    o->MarkBattle();
    freeMover();
    FreeCell(o);
    if (enemyCamp) enemyCamp->AddHurt(h->humanScore, 0);
  } else if (m > os) {
    // The stronger soldier stays with its score reduced through DivScore: a mover with 5 meeting a
    // 3 gets DivScore(3), and the other is marked and loses its cell.
    h->DivScore(os);
    o->MarkBattle();
    FreeCell(o);
    // The hit count is 0 because a fall in battle only adds score; soldiers that get through pass
    // 1. Our own losses report nothing in this branch.
    if (o->eCampType == MiniHumanCampType::eEnemy && enemyCamp) enemyCamp->AddHurt(o->humanScore, 0);
  } else {
    o->DivScore(m);
    h->MarkBattle();
    freeMover();
    if (h->eCampType == MiniHumanCampType::eEnemy && enemyCamp) enemyCamp->AddHurt(h->humanScore, 0);
  }
}

int32_t MiniHumanControl::UpdateTriggers(Human* h, float t) {
  if (h->eCampType != MiniHumanCampType::eOur || !sceneTriggers) return 0;
  const Vector3 p = h->Pos();
  const HumanTriggerObject* hit = nullptr;
  // Where triggers overlap, the first valid one in the list wins.
  for (const HumanTriggerObject& tr : *sceneTriggers)
    if (tr.IsValid() && tr.info.Contains(p)) {
      hit = &tr;
      break;
    }
  const int32_t id = hit ? hit->info.nId : 0;
  // The id stays with the soldier after it leaves, so the same trigger does not fire again for it
  // until another one has.
  if (id == h->nLastTriggerId) return 0;
  if (id == 0) {
    lastTriggerId = 0;
    return 0;
  }
  if (id == lastTriggerId) {
    // Limits how often one trigger fires for the whole camp: if trigger 7 fired at 10.0 and
    // lastTriggerId is still 7, a soldier inside it at 10.4 gets nothing. Its own id is not
    // stored, so it tries again and succeeds at 11.0.
    if (t - lastTriggerTime < 1.0f) return 0;
  } else {
    lastTriggerId = id;
  }
  lastTriggerTime = t;
  h->nLastTriggerId = id;
  if (hit->info.dataType != 5) return 3;
  // The throw leaves UpdateHuman in the middle of its walk, so that frame makes no removals and no
  // clones.
  if (hit->info.datas.size() < 2)
    throw Exception(Format("MiniHuman trigger {0}: clone trigger needs two data values", id));
  const std::string& s = hit->info.datas[1];
  int32_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The whole text has to be a number: "12" gives 12, but "12a" stops early and gives no clones.
  // The trigger still counts as used by this soldier.
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return n;
}

// ----- joystick -----

void MiniHumanControl::OnJoyStickStart() {
  if (ourCamp) ourCamp->SetAttackState(true);
}

void MiniHumanControl::OnJoyStickStop() {
  if (ourCamp) ourCamp->SetAttackState(false);
}

void MiniHumanControl::OnJoyStickMove(int32_t, Vector2 move) {
  if (!ourCamp) return;
  // The stick's y becomes z on the ground and is turned by the camera's rotation. Only the z part
  // is kept, so the camp slides across the lane and never along it: with an unrotated camera, a
  // move of (0.6, 0.8) shifts it by 0.8 in z.
  Vector3 v(move.x, 0, move.y);
  if (Alive(oCamera) && oCamera->transform()) v = oCamera->transform()->rotation() * v;
  ourCamp->MoveOurCampPos(Vector3(0, 0, v.z));
  if (Alive(oMyObj) && oMyObj->transform()) oMyObj->transform()->SetPosition(WordPos2UIPos(ourCamp->initPaoPos, vMyOff));
}

Vector3 MiniHumanControl::WordPos2UIPos(Vector3 pos, Vector3 offset) const {
  const Vector3 world = pos + offset;
  Camera* ui = LogicManager::UiCamera();
  if (!Alive(oCameraCom) || !Alive(ui)) return world;
  // Goes from the scene camera's screen point to the UI camera's world at depth 1, so the object
  // appears over the spot in the scene.
  const Vector3 screen = oCameraCom->WorldToScreenPoint(world);
  return ui->ScreenToWorldPoint(Vector3(screen.x, screen.y, 1));
}

void MiniHumanControl::PlaceUIObjects() {
  if (Alive(oMyObj) && oMyObj->transform() && ourCamp)
    oMyObj->transform()->SetPosition(WordPos2UIPos(ourCamp->initPaoPos, vMyOff));
  if (Alive(oEnemyObj) && oEnemyObj->transform() && enemyCamp) {
    const float h = enemyCamp->humanTank ? enemyCamp->humanTank->GetBodyHeight() : 0;
    oEnemyObj->transform()->SetPosition(WordPos2UIPos(enemyCamp->initPaoPos, Vector3(0, h, 0)));
  }
}

// ----- end, replay, tear-down -----

void MiniHumanControl::MiniHumanEnd() {
  if (updating_) {
    bStart = false;  // the frame ends the game once its own work is done
    return;
  }
  // The maps are emptied before any OnDestroy runs, so code called from there finds no
  // half-destroyed soldiers. The camps and the script function stay, which lets Replay start
  // again.
  std::map<uint32_t, Ref<Human>> humans = std::move(_dictHumans), waiting = std::move(_waitAddHumans);
  _dictHumans.clear();
  _waitAddHumans.clear();
  _posDicHumans.clear();
  for (auto& [id, h] : humans) h->OnDestroy();
  for (auto& [id, h] : waiting) h->OnDestroy();
  if (ourCamp) {
    ourCamp->bAttackState = false;
    ourCamp->nCreateBigHumanValue = 0;
  }
  bStart = false;
}

void MiniHumanControl::Replay() {
  RunOrDefer([this] {
    if (ourCamp) ourCamp->Replay();
    if (enemyCamp) enemyCamp->Replay();
    bStart = bPlaying = true;
  });
}

void MiniHumanControl::MiniHumanDestory() {
  // Deferred as one block, so MiniHumanEnd runs outside the frame and really clears the soldiers.
  RunOrDefer([this] {
    if (ourCamp) ourCamp->OnDestoryHumanCamp();
    if (enemyCamp) enemyCamp->OnDestoryHumanCamp();
    MiniHumanEnd();
  });
}

void MiniHumanControl::DestroySceneTriggers() {
  if (sceneTriggers) {
    for (HumanTriggerObject& tr : *sceneTriggers) tr.Destroy();
    sceneTriggers->clear();
  }
  lastTriggerId = -1;
  // From here on SetCallBack does nothing. OnDestory relies on this order: what the camps do while
  // being torn down no longer reaches the script.
  funcResult = nullptr;
  oCamera = nullptr;
  oCameraCom = nullptr;
  oEnemyObj = nullptr;
  oMyObj = nullptr;
}

void MiniHumanControl::OnDestory() {
  DestroySceneTriggers();
  if (ourCamp) ourCamp->OnDestoryHumanCamp();
  if (enemyCamp) enemyCamp->OnDestoryHumanCamp();
  ourCamp.reset();
  enemyCamp.reset();
  // The root is shared by all controllers and is cleared only if it still belongs to this one.
  if (miniHumanRoot == transform()) miniHumanRoot = nullptr;
}

void MiniHumanControl::OnDestroy() {
  // Destruction can come in mid-frame, and with the flag still set MiniHumanEnd would keep the
  // soldiers. The deferred calls are dropped because they use this object.
  updating_ = false;
  deferred_.clear();
  MiniHumanEnd();
  OnDestory();
}

// ----- script entry points -----

MiniHumanControl* MiniHumanControl::Find(bool create) {
  Ref<GameObject> root = GameObject::Find(kRootName);
  if (!Alive(root)) {
    Debug::LogError(Format("MiniHuman: no scene object \"{0}\"", kRootName));
    return nullptr;
  }
  if (Ref<MiniHumanControl> c = root->GetComponent<MiniHumanControl>(); Alive(c)) return c.Get();
  if (!create) {
    Debug::LogError(Format("MiniHuman: \"{0}\" has no game", kRootName));
    return nullptr;
  }
  Ref<MiniHumanControl> c = root->AddComponent<MiniHumanControl>();
  c->oCamera = GameObject::Find(kCameraPath);
  if (Alive(c->oCamera)) c->oCameraCom = c->oCamera->GetComponent<Camera>();
  miniHumanRoot = c->transform();
  c->ourCamp = std::make_unique<MiniHumanCamp>();
  c->enemyCamp = std::make_unique<MiniHumanCamp>();
  c->humanJoyControl = root->AddComponent<HumanJoyControl>();
  // The callbacks capture a plain pointer, since a counted reference would make the controller and
  // its joystick keep each other alive.
  MiniHumanControl* self = c.Get();
  c->humanJoyControl->OnJoyStickStart = [self] { self->OnJoyStickStart(); };
  c->humanJoyControl->OnJoyStickMove = [self](int32_t f, Vector2 d) { self->OnJoyStickMove(f, d); };
  c->humanJoyControl->OnJoyStickStop = [self] { self->OnJoyStickStop(); };
  return self;
}

void MiniHumanControl::InitMiniHumanGame(Ref<Korvalith::LuaFunction> funcResult, int32_t nSceneId, uint16_t nOurTank,
                                         uint16_t nOurMinModel, uint16_t nOurBigModel, float nMyCreateCD,
                                         uint16_t nCreateNumPerStep, uint16_t nEnemeyTank, uint16_t nEnemeyMinModel,
                                         uint16_t nEnemeyBigModel, float eEnemyCreteCD, uint16_t nEnemyCreateNumPerStep,
                                         uint16_t nEnemyBigCreteCD, uint32_t nWinScore, uint32_t nFailScore,
                                         uint32_t nSpeed, uint32_t nSize, uint32_t nBigHumanScore, GameObject* oEnemyObj,
                                         GameObject* oMyObj, uint16_t nCreateBigHumanCond, uint32_t nSpeedEnemy) {
  MiniHumanControl* c = Find(true);
  if (!c) return;
  // The start may be deferred to the end of the frame, so the objects are held by reference until
  // then.
  Ref<GameObject> enemyObj(oEnemyObj), myObj(oMyObj);
  c->RunOrDefer([=] {
    // Tested before anything is changed, so a refused start leaves a running game as it was.
    if (nSize == 0) {
      Debug::LogError("MiniHuman: soldier size 0, the game is not started");
      return;
    }
    if (!c->ourCamp) c->ourCamp = std::make_unique<MiniHumanCamp>();
    if (!c->enemyCamp) c->enemyCamp = std::make_unique<MiniHumanCamp>();
    miniHumanRoot = c->transform();
    if (c->bStart) c->MiniHumanEnd();
    c->nSceneId = nSceneId;
    c->funcResult = funcResult;
    c->oEnemyObj = enemyObj;
    c->oMyObj = myObj;
    if (!c->sceneTriggers) {
      c->sceneTriggers.emplace();
      if (auto* p = DataManager::npcDataProvider)
        if (const auto* rows = p->GetSceneTriggers(nSceneId))
          for (const TriggerInfo& r : *rows) c->sceneTriggers->emplace_back(r).Init();
    }
    posBlock.clear();
    halflen.clear();
    if (auto* scenes = DataManager::sceneDataProvider) scenes->GetSceneAreaAloneList(nSceneId, posBlock, halflen);
    // The old game has ended by now, so a failure here leaves bStart false and sends no eInit
    // report.
    if (!c->ourCamp->Init(c, MiniHumanCampType::eOur, 8) || !c->enemyCamp->Init(c, MiniHumanCampType::eEnemy, 2)) {
      Debug::LogError(Format("MiniHuman: scene {0} cannot hold the game", nSceneId));
      return;
    }
    MiniHumanCamp& our = *c->ourCamp;
    MiniHumanCamp& enemy = *c->enemyCamp;
    our.nCreateBigHumanCond = nCreateBigHumanCond;
    // The marching direction along x: with our gun at x 5 and the enemy's at 40, d is 1 and the
    // enemy gets -1. Speeds and size arrive in hundredths, so a speed of 300 becomes 3 and a size
    // of 50 becomes 0.5.
    const int32_t d = our.initPaoPos.x < enemy.initPaoPos.x ? 1 : -1;
    const float size = static_cast<float>(nSize) * 0.01f;
    // Must equal the soldier size given to both camps, as CheckIsBlock uses it while the cell keys
    // are built from each soldier's nSize.
    cellSize = size;
    const auto big = static_cast<uint16_t>(nBigHumanScore & 0xFFFFu);
    our.InitCampData(nOurTank, nOurMinModel, nOurBigModel, nMyCreateCD, nEnemyBigCreteCD, nCreateNumPerStep,
                     nFailScore, static_cast<float>(nSpeed) * 0.01f * static_cast<float>(d), size, d, big);
    enemy.InitCampData(nEnemeyTank, nEnemeyMinModel, nEnemeyBigModel, eEnemyCreteCD, nEnemyBigCreteCD,
                       nEnemyCreateNumPerStep, nWinScore, static_cast<float>(nSpeedEnemy) * 0.01f * static_cast<float>(-d),
                       size, -d, big);
    our.vSucessPos = enemy.initPaoPos;
    // With the enemy gun at x 40, a safe half width of 6 and direction -1, this gives 37, a point
    // in front of that gun. Both camps must have their data before these lines.
    our.nMovePointX = enemy.initPaoPos.x + enemy.nSafeHalfWidth * static_cast<float>(enemy.nKeyCheckDir) * 0.5f;
    enemy.nSucessX = our.initPaoPos.x;
    const float tankHeight = our.humanTank ? our.humanTank->GetBodyHeight() : 0;
    // Shifts our UI object against the marching direction: speed 3 and tank height 2 give -1.2.
    // PlaceUIObjects reads it, so it has to come first.
    c->vMyOff = Vector3(our.nSpeed * tankHeight * -0.2f, 0, 0);
    c->PlaceUIObjects();
    c->bStart = true;
    c->bPlaying = true;
    // Sent last, so a script reacting to it finds the game fully set up and running.
    c->SetCallBack(tHumamCallType::eInit, MiniHumanCampType::eNone, 0, 0, 0);
  });
}

void MiniHumanControl::SetMiniHumanGameState(int32_t stateType) {
  MiniHumanControl* c = Find(false);
  if (!c) return;
  switch (static_cast<HumamGameStateType>(stateType)) {
    case HumamGameStateType::eEnd:
      c->MiniHumanDestory();
      break;
    case HumamGameStateType::eReplay:
      c->Replay();
      break;
    case HumamGameStateType::ePause:
      // Pausing only stops Step from working; the soldiers and bStart stay, and eRestart resumes
      // from the same state.
      c->bPlaying = false;
      break;
    case HumamGameStateType::eRestart:
      c->bPlaying = true;
      break;
    default:
      break;
  }
}

static const bool kMiniHumanControlDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "mini human control", OvyraEngine::ProcessState::Layer::World, MiniHumanControl::nSceneHeight,
    MiniHumanControl::tempDestroyHumans, MiniHumanControl::tempCloneHumans, MiniHumanControl::miniHumanRoot,
    MiniHumanControl::posBlock, MiniHumanControl::halflen, MiniHumanControl::halfZMin, MiniHumanControl::halfZMax,
    MiniHumanControl::cellSize);
}  // namespace OvyraExtend
