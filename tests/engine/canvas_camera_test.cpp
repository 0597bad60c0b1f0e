// Plot interface pieces of the engine: a canvas drawn through a camera, its scaler and
// raycaster from a template, and an animation skipped by its first playing state.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"

using namespace OvyraEngine;

namespace {

TEST(CanvasCamera, TemplateCarriesScalerRaycasterAndPlaneDistance) {
  Engine::Reset();
  RegisterUITemplateComponents();
  const char* json = R"({"name": "Canvas", "components": [
      {"type": "Canvas", "fields": {"renderMode": 1, "planeDistance": 1.5, "sortingOrder": 10}},
      {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [1334, 750],
                                          "matchWidthOrHeight": 0, "referencePixelsPerUnit": 100}},
      {"type": "GraphicRaycaster"}]})";
  Ref<GameObject> root = Template::Parse("c", json)->Instantiate();
  ASSERT_TRUE(root);
  auto canvas = root->GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
  EXPECT_FLOAT_EQ(canvas->planeDistance, 1.5f);
  EXPECT_EQ(canvas->sortingOrder, 10);
  auto scaler = root->GetComponent<CanvasScaler>();
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->uiScaleMode, CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_FLOAT_EQ(scaler->referenceResolution.x, 1334);
  EXPECT_FLOAT_EQ(scaler->referenceResolution.y, 750);
  EXPECT_FLOAT_EQ(scaler->referencePixelsPerUnit, 100);

  // The raycaster finds the graphic under its canvas, and nothing once disabled.
  auto ray = root->GetComponent<GraphicRaycaster>();
  ASSERT_TRUE(ray);
  Ref<GameObject> hit = GameObject::Create("hit");
  Ref<RectTransform> rt = hit->AddComponent<RectTransform>();
  ASSERT_TRUE(rt);
  rt->SetParent(root->transform(), false);
  hit->AddComponent<RawImage>();
  rt->SetSizeDelta(Vector2(100, 100));
  rt->SetPosition(Vector3(50, 50, 0));
  PointerEventData at;
  at.position = Vector2(60, 60);
  std::vector<RaycastResult> hits;
  ray->Raycast(at, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->name(), "hit");
  hits.clear();
  ray->SetEnabled(false);
  ray->Raycast(at, hits);
  EXPECT_TRUE(hits.empty());

  // A copy keeps the settings.
  Ref<GameObject> copy = GameObject::Instantiate(root.Get());
  EXPECT_FLOAT_EQ(copy->GetComponent<Canvas>()->planeDistance, 1.5f);
  EXPECT_FLOAT_EQ(copy->GetComponent<CanvasScaler>()->referenceResolution.x, 1334);
  Engine::Reset();
}

// Setting the playing clip's normalised time to its length (in seconds) ends a clip of
// any length other than 1 on the next frame; a clip of length 1 would stop only at its end.
TEST(CanvasCamera, FirstPlayingStateSkipsTheAnimation) {
  Engine::Reset();
  const char* json = R"({"name": "Scene", "components": [{"type": "Animation", "fields": {
      "playAutomatically": true, "clips": [{"name": "a", "length": 4}, {"name": "b", "length": 2}]}}]})";
  Ref<GameObject> root = Template::Parse("s", json)->Instantiate();
  auto anim = root->GetComponent<Animation>();
  ASSERT_TRUE(anim);
  // Playing from the moment the copy is enabled.
  ASSERT_TRUE(anim->isPlaying());
  AnimationState* s = anim->FirstPlayingState();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "a");
  s->SetNormalizedTime(s->length());
  EXPECT_FLOAT_EQ(s->normalizedTime(), 4.0f);
  Engine::Frame(0.1f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(anim->FirstPlayingState(), nullptr);
  Engine::Reset();
}

}  // namespace
