// Player jumps: the hop, the big-jump arcs and their chain, all in closed form from each
// arc's start time.
#include <cmath>

#include "skills/BattleModule.h"
#include "actors/Player.h"
#include "framework/Util.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"
#include "skills/AttrDataProvider.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Speeds of the jump table, in scene units a second.
float JumpSpeed() {
  const auto& cfg = AttrDataProvider::JumpCfg;
  // The table holds hundredths: 650 gives 6.5 units a second. Without a table the speed is 0, and
  // UsableTime then refuses the arc.
  return cfg ? static_cast<float>(cfg->nJumpSpeed) * 0.01f : 0.0f;
}
float BigJumpSpeed() {
  const auto& cfg = AttrDataProvider::JumpCfg;
  return cfg ? cfg->nBigJumpSpeed * 0.01f : 0.0f;
}

// An arc needs a positive, finite duration: a zero distance or speed would divide by zero,
// and the server can send both. Each reason is logged once.
LogOnce<std::string> gRefusedArcs("refused jump arcs", ProcessState::Layer::World);

bool UsableTime(float seconds, const char* what) {
  // A distance of 5 at speed 0 gives infinity, 0 at speed 0 gives NaN, and 0 at speed 6 gives 0.
  // None of them passes.
  if (std::isfinite(seconds) && seconds > 0) return true;
  if (gRefusedArcs.First(what)) Debug::LogError(std::string("refused a ") + what + " without distance or speed");
  return false;
}

constexpr auto kJump = CustomActor::ActionType::SkillJump;
}  // namespace

bool Player::IsJumping() { return !Util::IsZero(fJumpStart); }

// True only while an arc of a big jump moves the player; a hop leaves jumpMoveStartTime at 0.
bool Player::FlyModelFollowPos() { return jumpMoveStartTime != 0; }

void Player::onJumpStart() {
  if (Alive(footprintModel)) footprintModel->SetActive(false);
}

void Player::onJumpEnd() {
  // While the model is changed or changing, the footprint stays hidden after landing.
  if (bChangeModel || bChangeModelIng) return;
  if (Alive(footprintModel)) footprintModel->SetActive(true);
}

void Player::SelfJump(Vector3 start, Vector3 dest) {
  const float total = Vector3::Distance(start, dest) / JumpSpeed();
  if (!UsableTime(total, "hop")) return;
  // Done after the time check, so a refused hop leaves the player where it was.
  SetPosition(start);
  const float half = total / 2;
  fJumpA = fJumpAccelerator;
  fJumpT = half;
  // The hop is symmetric, with its peak at half time. With an accelerator of -20 and a total of 1
  // s, half is 0.5, the start speed is 10 and the peak is 2.5, the same as 10 * 0.5 - 10 * 0.25
  // from the rising formula.
  fJumpH = -0.5f * fJumpA * half * half;
  fJumpV = -fJumpA * fJumpT;
  fJumpDownTime = fJumpT;
  // In a hop processJump lifts only the model, while the battle module moves the player along the
  // ground. Big jumps set this to false, because there processJumpMove moves the whole player,
  // height included.
  jumpModelMove = true;
  fJumpStart = Time::time();
  SetDirection(dest - start, true);
  SetAction(kJump, 1, fJumpT, 0, false, false);
  onJumpStart();
  if (battleModule) battleModule->SkillMoveTo(dest, total, 0, 0, 0);
}

void Player::BigJump(float x, float y, float z, int32_t jumpUpIndex) {
  const Vector3 start = GetPositon();
  const float h0 = start.y;
  // A y of 0 asks for the ground height at the target. Without a grid, or when the grid answers
  // NaN, the start height is used.
  if (y == 0) {
    const auto& grid = LogicManager::MateScene;
    y = grid ? grid->GetPositionHeight(x, z, h0) : h0;
    if (std::isnan(y)) y = h0;
  }
  const Vector3 dest(x, y, z);
  // The duration comes from the ground distance alone: 12 units at speed 6 take 2 s, whatever the
  // height difference.
  const float m = Vector2::Distance(Vector2(start.x, start.z), Vector2(x, z)) / BigJumpSpeed();
  if (!UsableTime(m, "big jump")) return;
  const float dy = y - h0;
  fJumpV = dy >= 0 ? BigJumpV0 * 3 : BigJumpV0;
  // Solves dy = V * m + A * m * m / 2 for A, so the arc ends at the target height after m seconds.
  // With V = 9, m = 2 and dy = 0, A is -9; the peak comes at 1 s with a height of 4.5.
  fJumpA = (dy - m * fJumpV) * 2 / (m * m);
  // Without a downward acceleration the curve has no peak, so the whole move counts as rising at
  // first.
  if (fJumpA >= 0) {
    fJumpT = m;
    fJumpH = dy;
  } else {
    const float c = -fJumpV / fJumpA;
    fJumpT = c;
    fJumpH = c * fJumpV + 0.5f * fJumpA * c * c;
  }
  fJumpStart = Time::time();
  // If the peak would come at or after the landing, the last fifth is kept for the descending
  // action: 2 s become 1.6 up and 0.4 down.
  if (m <= fJumpT) fJumpT = m * 0.8f;
  fJumpDownTime = m - fJumpT;
  jumpModelMove = false;
  SetDirection(dest - start, true);
  SetAction(kJump, jumpUpIndex, fJumpT, 0, false, false);
  onJumpStart();
  // Sets jumpMoveStartTime, which the loops over the points read as the sign that this arc was
  // accepted.
  startJumpMove(dest, m);
  OnBigJumpOne(Vector3(start.x, h0, start.z), dest, bigJumpMaxIndex == bigJumpIndex, jumpUpIndex);
}

void Player::BigJump(const std::vector<Vector3>& points, const std::vector<int32_t>& jumpUpIndexes, uint8_t count) {
  // A chain that is under way is not replaced by a new one.
  if (points.empty() || count == 0 || jumpMoveStartTime != 0) return;
  StopMove(true);
  SetMountId(0);
  // The count never reaches past the points given.
  const size_t n = std::min<size_t>(count, points.size());
  bigJumpIndex = 0;
  // Cannot go below zero, since n is at least 1 here. With a count of at most 255 the last index
  // is at most 254, so the loop below can step past it without wrapping.
  bigJumpMaxIndex = static_cast<uint8_t>(n - 1);
  bigJumpVec.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
  tJumpUpIndex = jumpUpIndexes;
  // Missing up indexes are filled with 1 and surplus ones dropped, so each point has its own
  // entry.
  tJumpUpIndex.resize(n, 1);
  OnBigJump(bigJumpVec[0]);
  // A point that cannot be reached in positive time is passed over.
  for (; bigJumpIndex <= bigJumpMaxIndex; ++bigJumpIndex) {
    const Vector3& p = bigJumpVec[bigJumpIndex];
    BigJump(p.x, p.y, p.z, tJumpUpIndex[bigJumpIndex]);
    if (jumpMoveStartTime != 0) return;
  }
  bigJumpVec.clear();
  tJumpUpIndex.clear();
  // No arc started, so cancelJumpMove will not fire the end hook; it is called here to match
  // OnBigJump above.
  OnBigJumpEnd();
}

void Player::StopBigJump() {
  if (!IsJumping()) return;
  cancelJumpAction();
  cancelJumpMove();
  // Dropping the remaining points ends the chain, so no further arc can start from it.
  bigJumpVec.clear();
  tJumpUpIndex.clear();
}

void Player::startJumpMove(Vector3 dest, float seconds) {
  jumpMoveTime = seconds;
  jumpMoveStartPos = GetPositon();
  jumpMoveDestPos = dest;
  jumpMoveStartTime = Time::time();
}

void Player::cancelJumpMove() {
  // The hook fires only for a move that is running, and the start time is cleared below, so a
  // second call stays silent.
  if (jumpMoveStartTime != 0) OnBigJumpEnd();
  jumpMoveStartPos = Vector3();
  jumpMoveDestPos = Vector3();
  jumpMoveStartTime = 0;
  jumpMoveTime = 0;
}

void Player::cancelJumpAction() {
  // Makes repeated calls harmless: the model is reset and onJumpEnd called once for each jump.
  if (fJumpStart == 0) return;
  fJumpStart = 0;
  if (Alive(model)) {
    Transform* t = model->transform();
    Vector3 p = t->localPosition();
    t->SetLocalPosition(Vector3(p.x, 0, p.z));
  }
  if (Alive(modelShadow)) modelShadow->transform()->SetLocalPosition(Vector3());
  UpdateHeadTitlePos(false, 0);
  onJumpEnd();
}

void Player::processJump(float now) {
  if (!IsJumping() || (jumpModelMove && !Alive(model))) return;
  const float t = now - fJumpStart;
  if (t >= fJumpT + fJumpDownTime) {
    // The landing action is set only if the jump action still plays, so another action begun in
    // the air is not overridden.
    if (currentAction == kJump && currentActionParam != 3) SetAction(kJump, 3, 0, 0, false, false);
    cancelJumpAction();
    return;
  }
  float h = 0;
  if (t <= fJumpT) {
    if (!jumpModelMove) return;
    h = t * fJumpV + 0.5f * fJumpA * t * t;
  } else {
    if (currentAction == kJump && currentActionParam != 2) SetAction(kJump, 2, fJumpDownTime, 0, false, false);
    if (!jumpModelMove) return;
    const float f = t - fJumpT;
    // Falls from the peak with no starting speed. In the hop with acceleration -20 and peak 2.5, a
    // quarter second after the peak gives 2.5 - 0.625 = 1.875.
    h = fJumpH + 0.5f * fJumpA * f * f;
  }
  model->transform()->SetLocalPosition(Vector3(0, h, 0));
  // The shadow gets the opposite offset to balance the model's rise; cancelJumpAction sets both
  // back to 0.
  if (Alive(modelShadow)) modelShadow->transform()->SetLocalPosition(Vector3(0, -h, 0));
  UpdateHeadTitlePos(false, h);
}

void Player::processJumpMove(float now) {
  if (jumpMoveStartTime == 0) return;
  const float t = now - jumpMoveStartTime;
  // jumpMoveTime is positive here, because UsableTime let the arc start.
  const float f = t / jumpMoveTime;
  const Vector3& s = jumpMoveStartPos;
  const Vector3& d = jumpMoveDestPos;
  if (f < 1) {
    // The ground position moves evenly while the height follows the arc, so the two meet at the
    // target when the time is up.
    _SetPosition(Vector3(s.x + f * (d.x - s.x), s.y + t * fJumpV + 0.5f * fJumpA * t * t, s.z + f * (d.z - s.z)));
    return;
  }
  SetPosition(d);
  // Has to come before the next arc, which sets its own fJumpStart that this call would clear.
  cancelJumpAction();
  if (!bigJumpVec.empty()) {
    // The next arc starts a new jump move; the one that arrived ends without its end hook.
    jumpMoveStartTime = 0;
    while (++bigJumpIndex <= bigJumpMaxIndex && bigJumpIndex < bigJumpVec.size()) {
      const Vector3& p = bigJumpVec[bigJumpIndex];
      BigJump(p.x, p.y, p.z, tJumpUpIndex[bigJumpIndex]);
      if (jumpMoveStartTime != 0) return;
    }
    jumpMoveStartTime = now;  // still running, so the end hook fires once
    bigJumpVec.clear();
    tJumpUpIndex.clear();
  }
  cancelJumpMove();
  SetAction(kJump, 3, 0, 0, false, false);
}

}  // namespace OvyraExtend
