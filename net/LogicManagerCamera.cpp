// The camera rig of the current map: zoom within limits, the damped depth glide and the
// hand-back from another camera.
#include <cmath>
#include <limits>

#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Util.h"
#include "engine/Audio.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Marks "at once" where a time is expected. NaN compares unequal even to itself, so it has to be
// tested with std::isnan and never with ==.
constexpr float kNow = std::numeric_limits<float>::quiet_NaN();

LogOnce<> gNoMainCamera("scenes without a main camera", ProcessState::Layer::Services);

// Passes false, so a missing follow camera gives null instead of being made; only
// TryCreateAndRefreshCamera passes true. Callers must handle null.
IFollowCamera* Follow() {
  return Alive(LogicManager::cameraRoot) ? LogicManager::World().FollowCamera(LogicManager::cameraRoot.Get(), false)
                                         : nullptr;
}

// Answers 0 without a live middle object, which callers cannot tell apart from a real depth of 0.
float MiddleZ() { return Alive(LogicManager::cameraMiddle) ? LogicManager::cameraMiddle->transform()->localPosition().z : 0; }

// The main camera under the middle object, found by its name.
Transform* RigCamera() {
  return Alive(LogicManager::cameraMiddle) ? LogicManager::cameraMiddle->transform()->Find("Main Camera") : nullptr;
}
}  // namespace

// Builds the chain root, middle, main camera, in which the root carries the rotation, the middle
// object the depth, and the camera itself has no local offset.
void LogicManager::CreateSceneCameraRoot() {
  Camera* main = Camera::main();
  if (!main) {
    // Scenes are expected to bring their camera; one without gets no rig.
    if (gNoMainCamera.First()) Debug::LogError("LogicManager: the scene has no main camera, no camera rig is made");
    return;
  }
  cameraRoot = GameObject::Create("CameraRoot");
  cameraMiddle = GameObject::Create("CameraMiddle");
  if (Ref<AudioListener> listener = main->gameObject()->GetComponent<AudioListener>())
    EngineObject::DestroyImmediate(listener.Get());
  Transform* middle = cameraMiddle->transform();
  middle->SetParent(cameraRoot->transform(), false);
  middle->SetLocalPosition(Vector3::zero());
  middle->SetLocalRotation(Quaternion::identity());
  Transform* cam = main->transform();
  cam->SetParent(middle, true);
  // The root takes over the camera's world rotation before the camera's local one is cleared. In
  // the reverse order the original view direction would be lost.
  cameraRoot->transform()->SetRotation(cam->rotation());
  cam->SetLocalRotation(Quaternion::identity());
  cam->SetLocalPosition(Vector3::zero());
  // Restores the depth of the last accepted zoom, so a rebuilt rig keeps it unless OnMateReady has
  // put it back to normal.
  SetMiddleCameraDistance(nLastMiddleCameraZ, kNow);
}

void LogicManager::TryCreateAndRefreshCamera(int32_t nSceneId) {
  if (!Alive(cameraRoot)) return;
  ILogicWorld& world = World();
  IFollowCamera* follow = world.FollowCamera(cameraRoot.Get(), false);
  if (!follow) {
    follow = world.FollowCamera(cameraRoot.Get(), true);
    // Zooms out only when the follow camera has just been made; an existing one keeps the player's
    // depth. The follow camera has to exist first, because Zoom also tilts it.
    if (world.SceneCameraTop(nSceneId)) ZoomMax();
  }
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const GlobalInfo* off = g ? g->GetGlobalInfo("nCameraRootOffy") : nullptr;
  // A non-zero DoubleValue wins over IntegerValue, and a missing entry gives an offset of 0.
  if (follow) follow->SetTargetRootOffY(off ? static_cast<float>(off->DoubleValue != 0 ? off->DoubleValue : off->IntegerValue) : 0);
}

void LogicManager::SetMiddleCameraDistance(float nDistance, float time) {
  // A depth that is no number would stay in the rig for good.
  if (!std::isfinite(nDistance)) return;
  if (std::isnan(time)) {
    // Only z is replaced, and x and y come from middleVec. Clearing the destination below also
    // stops a running glide from pulling the depth away again on the next frame.
    middleVec.z = nDistance;
    if (Alive(cameraMiddle)) cameraMiddle->transform()->SetLocalPosition(middleVec);
    destMiddleCameraZ = 0;
    destMiddleCameraZTime = 0;
    return;
  }
  // A destination of 0 means no glide is running, and nDistance is then the target itself. During
  // a glide the target is moved by nDistance minus the current depth instead. With a target of
  // -10, a depth of -12 and nDistance -14, the new target is -12.
  destMiddleCameraZ = destMiddleCameraZ != 0 ? destMiddleCameraZ - MiddleZ() + nDistance : nDistance;
  destMiddleCameraZTime = time;
}

// nDiffDistance replaces the earlier offset, so only the change between the two moves the depth.
// Going from offset 0 to 2 at rest at -15.5 glides to -13.5. During a glide to -10 the same change
// moves the target to -8, whatever depth has been reached.
void LogicManager::SetMiddleCameraDistanceDiff(float nDiffDistance) {
  const float z = MiddleZ();
  const float old = middleCameraDiff;
  middleCameraDiff = nDiffDistance;
  SetMiddleCameraDistance(z + nDiffDistance - old, 0.3f);
}

// Depths are negative, so the "max" distance is the lower bound. By default the range is -20 to
// -5, and an offset of 2 shifts it to -18 to -3. A step past a bound is refused, not clamped: from
// -15.5, a distance of -5 would give -20.5, so neither depth nor tilt changes.
void LogicManager::Zoom(float distance, float angle) {
  const float z = MiddleZ() + distance;
  // Written so that NaN is outside too.
  if (!(z >= midMaxCameraDistance + middleCameraDiff && z <= midMinCameraDistance + middleCameraDiff)) return;
  SetMiddleCameraDistance(z, kNow);
  nLastMiddleCameraZ = z;
  if (IFollowCamera* f = Follow()) f->Rotate(Vector3::right(), angle);
}

void LogicManager::ZoomMax() {
  const float d = midMaxCameraDistance + middleCameraDiff - MiddleZ();
  // Moving from -15.5 to -20 gives d = -4.5, so the camera is tilted by 4.5 as it moves out.
  Zoom(d, -d);
}

void LogicManager::UpdateMiddleCamera() {
  // A destination near 0 counts as no glide, so the rig stays where it is.
  if (std::fabs(destMiddleCameraZ) <= Util::Epsilon() || !Alive(cameraMiddle)) return;
  Transform* middle = cameraMiddle->transform();
  Vector3 p = middle->localPosition();
  const float dt = Time::deltaTime();
  const float inf = std::numeric_limits<float>::infinity();
  // SmoothDamp keeps its speed in destMiddleCameraVelocity between frames, which is why that is a
  // lasting field. x and y are drawn back to 0 while z heads for the target.
  p.x = Mathf::SmoothDamp(p.x, 0, destMiddleCameraVelocity.x, destMiddleCameraZTime, inf, dt);
  p.y = Mathf::SmoothDamp(p.y, 0, destMiddleCameraVelocity.y, destMiddleCameraZTime, inf, dt);
  p.z = Mathf::SmoothDamp(p.z, destMiddleCameraZ, destMiddleCameraVelocity.z, destMiddleCameraZTime, inf, dt);
  middle->SetLocalPosition(p);
  if (std::fabs(p.z - destMiddleCameraZ) <= Util::Epsilon()) {
    destMiddleCameraZ = 0;
    destMiddleCameraZTime = 0;
  }
}

Vector3 LogicManager::GetCameraEulerAngles() {
  return Alive(cameraRoot) ? cameraRoot->transform()->eulerAngles() : Vector3::zero();
}

void LogicManager::SetCameraFadeBack(Camera* from, float fRotTime) {
  if (!Alive(cameraRoot) || !from) return;
  Transform* root = cameraRoot->transform();
  // The rig's own angles are saved before the root takes the other camera's rotation, because they
  // are the target the follow camera is given to turn back to over fRotTime.
  const Vector3 r = root->eulerAngles();
  root->SetRotation(from->transform()->rotation());
  IFollowCamera* follow = Follow();
  if (follow) follow->SetTargetRot(r, fRotTime);
  if (Transform* cam = RigCamera()) {
    if (Ref<Camera> c = cam->gameObject()->GetComponent<Camera>()) c->fieldOfView = from->fieldOfView;
    // Moves the root by the gap between the two cameras, so the rig's camera lands exactly where
    // the other one is. With the rig's at (0, 0, -15) and the other at (3, 0, -10), the root moves
    // by (3, 0, 5). This must come after the rotation, which swings the camera round the root.
    root->SetPosition(root->position() + (from->transform()->position() - cam->position()));
  }
  if (follow) follow->ForceFollow();
}

// Works like SetCameraFadeBack, but the target angles are those of t itself, so there is no
// earlier view to turn back to, and the field of view is left alone.
void LogicManager::SetCameraTransformImmediate(Transform* t) {
  if (!Alive(cameraRoot) || !t) return;
  Transform* root = cameraRoot->transform();
  root->SetRotation(t->rotation());
  IFollowCamera* follow = Follow();
  if (follow) follow->SetTargetRot(t->eulerAngles(), kNow);
  if (Transform* cam = RigCamera()) root->SetPosition(root->position() + (t->position() - cam->position()));
  if (follow) follow->ForceFollow();
}

}  // namespace OvyraExtend
