// The listener stands on the local player and turns with the main camera's yaw only.
#include "engine/Camera.h"
#include "fx/SoundManager.h"
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

using SoundListener = ActorFixture;

// Sets up one scene with a local player, a tagged main camera and a sound manager, and compares
// the listener's transform with both, first after a full engine frame and then after a direct
// UpdateNow.
TEST_F(SoundListener, FollowsTheLocalPlayerAndTheCamerasYaw) {
  // Set before Make, so that the actor with id 1 becomes ActorMgr::localPlayer, as the second
  // assertion confirms.
  ActorMgr::localPlayerId = 1;
  auto* local = Make<LocalPlayer>(1, ActorType::ePlayer);
  ASSERT_TRUE(local);
  ASSERT_EQ(ActorMgr::localPlayer.Get(), local);
  Ref<GameObject> host = GameObject::Create("SoundManager");
  Ref<SoundManager> sounds = host->AddComponent<SoundManager>();
  Ref<GameObject> cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  // Pitch 40 and roll 10 are not zero, so the zero checks on x and z would catch a listener that
  // copied the whole rotation.
  cam->transform()->SetEulerAngles(Vector3(40, 90, 10));
  local->SetPosition(Vector3(12, 0, 7));
  Frame();
  Transform* listener = sounds->listenerRoot()->transform();
  EXPECT_EQ(listener->position(), local->GetPositon());
  EXPECT_NEAR(listener->eulerAngles().x, 0, 1e-3f);
  EXPECT_NEAR(listener->eulerAngles().y, 90, 1e-3f);
  EXPECT_NEAR(listener->eulerAngles().z, 0, 1e-3f);
  // The next update follows both.
  local->SetPosition(Vector3(20, 0, 7));
  cam->transform()->SetEulerAngles(Vector3(10, 180, 0));
  sounds->UpdateNow();
  EXPECT_EQ(listener->position(), local->GetPositon());
  EXPECT_NEAR(listener->eulerAngles().y, 180, 1e-3f);
}

}  // namespace
