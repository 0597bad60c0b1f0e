// Stand-ins for the path, jump, input and following steps the life cycle calls.
#include "control/LocalPlayer.h"

namespace OvyraExtend {

// Offers the walk to pathDriver and stores it as the pending request only when the answer is
// eSucess; without a driver the answer is eSucess at once. A refusal leaves any earlier request in
// place, and its callback can still run through ArrivePath.
LocalPlayer::PathToResult LocalPlayer::PathTo(int32_t sceneId, float x, float z, float tolerance,
                                             std::function<void()> arrived, bool cancelSkillTarget, bool allowMount,
                                             bool showPathEffect, bool stopAutoFight, bool checkAloneArea,
                                             int32_t reason, PathReasonValue reasonValue) {
  PathRequest r{sceneId,         x,          z,          tolerance,      std::move(arrived), cancelSkillTarget,
                allowMount,      showPathEffect, stopAutoFight, checkAloneArea, reason, reasonValue};
  const PathToResult answer = pathDriver ? pathDriver(r) : PathToResult::eSucess;
  // Moved only after the driver has answered, since the driver is handed r itself.
  if (answer == PathToResult::eSucess) pathRequest = std::move(r);
  return answer;
}

void LocalPlayer::ArrivePath() {
  if (!pathRequest) return;
  // The callback is taken out and the request cleared before it runs, so a callback that calls
  // PathTo again keeps its new request instead of having it wiped here.
  auto done = std::move(pathRequest->arrived);
  pathRequest.reset();
  if (done) done();
}

// Drops pathCallBack without running it. pathRequest is separate state and is not touched here.
void LocalPlayer::cancelPathing() {
  pathWayPoints.clear();
  pathTargetSceneId = 0;
  pathCallBack = nullptr;
}
void LocalPlayer::checkContinuePath() {}
bool LocalPlayer::continuePath(bool&, bool) { return false; }
bool LocalPlayer::continueWayPoint(bool) { return false; }
bool LocalPlayer::enterMoveStatement(bool) { return false; }
bool LocalPlayer::processFollowPlayer() { return false; }
bool LocalPlayer::processFollowActor() { return false; }
// Passing nullopt with type 0 clears the followed player, as the sit-down, gather and fish actions
// do.
void LocalPlayer::SetFollowPlayer(const std::optional<std::string>& playerName, uint32_t followType) {
  followPlayerName = playerName;
  followPlayerType = followType;
}
void LocalPlayer::SetFollowActor(uint32_t globalId) { followActorGlobalId = globalId; }
void LocalPlayer::SetTargetTip(float x, float z, bool keep) {
  targetTip = OvyraEngine::Vector2(x, z);
  bTargetTipKeep = keep;
}
void LocalPlayer::updateTargetTipPath() {}
void LocalPlayer::showAutoPathUIEffect() {}
void LocalPlayer::RemoveAutoPathUIEffect() {}
void LocalPlayer::RemoveFollowUIEffect() {}
void LocalPlayer::clearBigJumpEffect() {}
void LocalPlayer::BigJump(const std::vector<OvyraEngine::Vector3>&, const int32_t (&)[3], uint8_t) {}

}  // namespace OvyraExtend
