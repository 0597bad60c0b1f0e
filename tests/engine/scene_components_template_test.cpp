// Templates carry the scene's camera, light, listener and UI roots; a field of the wrong kind
// keeps the component's default.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/bundle/Template.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"

using namespace OvyraEngine;

namespace {

TEST(SceneComponentTemplates, CameraLightListenerAndUIRoots) {
  Engine::Reset();
  RegisterUITemplateComponents();
  const char* json = R"({"name": "Scene", "children": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "fields": {"fieldOfView": 50, "cullingMask": 7}}, {"type": "AudioListener"}]},
    {"name": "Directional light", "components": [{"type": "Light", "fields": {"type": 1, "intensity": "bright"}}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"renderMode": 9, "sortingOrder": 3}}],
     "children": [{"name": "BackLayer", "components": [{"type": "RawImage", "fields": {"raycastTarget": false}}]}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})";
  Ref<Template> t = Template::Parse("scene", json);
  ASSERT_TRUE(t);
  Ref<GameObject> root = t->Instantiate();
  ASSERT_TRUE(root);
  Ref<Camera> cam = root->transform()->Find("Main Camera")->gameObject()->GetComponent<Camera>();
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
  EXPECT_EQ(cam->cullingMask, 7);
  EXPECT_TRUE(cam->gameObject()->GetComponent<AudioListener>());
  Ref<Light> light = root->transform()->Find("Directional light")->gameObject()->GetComponent<Light>();
  ASSERT_TRUE(light);
  EXPECT_EQ(light->type, LightType::Directional);
  EXPECT_FLOAT_EQ(light->intensity, 1);  // a text is no intensity
  Ref<Canvas> canvas = root->transform()->Find("Canvas")->gameObject()->GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);  // 9 names no mode
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_FALSE(root->transform()->Find("Canvas/BackLayer")->gameObject()->GetComponent<RawImage>()->raycastTarget);
  EXPECT_TRUE(EventSystem::current());
  Engine::Reset();
}

}  // namespace
