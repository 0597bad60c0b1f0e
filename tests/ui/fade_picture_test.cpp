// The fade's plot picture, loaded through the resource manager on the first picture-mode
// request and shown only while picture mode still holds.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "resources/ResourceManager.h"
#include "tests/resources/bundle_fixture.h"
#include "ui/FadeComponent.h"

namespace fade_picture_test {

using namespace bundle_fixture;
using namespace OvyraExtend;
using OvyraEngine::GameObject;

class FadePicture : public ResourceManagerFixture {};

TEST_F(FadePicture, LoadedOnceAndShownWhilePictureModeHolds) {
  Start({{FadeComponent::kPicturePath, Png(32, 18), Place::Cache}});
  FadeComponent* fade = FadeComponent::GetInstance();
  GameObject* pic = fade->PictureObject();
  fade->SetUseBlack(false);
  // Asking for the picture only starts the load; the sprite arrives some frames later, so the test
  // steps frames until it is there.
  EXPECT_FALSE(pic->activeSelf());  // hidden while it loads
  ASSERT_TRUE(FrameUntil([&] { return fade->imagePic()->sprite.Get() != nullptr; }));
  EXPECT_TRUE(pic->activeSelf());
  EXPECT_EQ(fade->imagePic()->sprite->rect(), OvyraEngine::Rect(0, 0, 32, 18));
  EXPECT_EQ(fade->imagePic()->sprite->pivot(), OvyraEngine::Vector2(0.5f, 0.5f));
  // The picture object takes the size of the loaded image, 32 by 18, and is not stretched to some
  // fixed size.
  EXPECT_EQ(static_cast<OvyraEngine::RectTransform*>(pic->transform())->sizeDelta(), OvyraEngine::Vector2(32, 18));
  fade->SetUseBlack(true);
  EXPECT_FALSE(pic->activeSelf());
  fade->SetUseBlack(false);  // the sprite is there: at once
  EXPECT_TRUE(pic->activeSelf());
  // Picture mode was asked for twice, but the second request found the sprite in place and caused
  // no further load.
  EXPECT_EQ(Count(FadeComponent::kPicturePath), 1);
}

TEST_F(FadePicture, BlackAgainBeforeTheLoadEndsKeepsThePictureHidden) {
  Start({{FadeComponent::kPicturePath, Png(4, 4), Place::Cache}});
  FadeComponent* fade = FadeComponent::GetInstance();
  fade->SetUseBlack(false);
  // No frame runs between the two calls, so the load is still open when black mode returns. It
  // ends normally and stores the sprite; whether to show it is decided by the mode at that moment.
  fade->SetUseBlack(true);
  ASSERT_TRUE(FrameUntil([&] { return fade->imagePic()->sprite.Get() != nullptr; }));
  EXPECT_FALSE(fade->PictureObject()->activeSelf());
}

TEST_F(FadePicture, AMissingPictureLeavesTheScreenBlackAndIsAskedForAgain) {
  Start({});
  FadeComponent* fade = FadeComponent::GetInstance();
  fade->SetUseBlack(false);
  // The sprite will never arrive, so the wait watches the log message instead.
  ASSERT_TRUE(FrameUntil([&] { return log.Contains("did not load"); }));
  EXPECT_FALSE(fade->PictureObject()->activeSelf());
  fade->SetUseBlack(false);
  // A failed load is not remembered as final: the second request tries again and logs a second
  // message.
  ASSERT_TRUE(FrameUntil([&] { return log.CountContaining("did not load") == 2; }));
}

}  // namespace fade_picture_test
