// Templates carry the scene's camera, light, listener and UI roots; a field of the wrong kind
// keeps the component's default; a raw image shows a texture of its template's bundle.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Template.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngBytes.h"

using namespace OvyraEngine;

namespace {

TEST(SceneComponentTemplates, CameraLightListenerAndUIRoots) {
  Engine::Reset();
  // Makes the UI component types known to templates before the text below names Canvas, RawImage
  // and EventSystem.
  RegisterUITemplateComponents();
  // Two values are wrong on purpose, a text as intensity and 9 as renderMode. The good fields next
  // to them must still arrive, such as type 1 on the light and sortingOrder 3 on the canvas.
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
  // The number 1 in the template selects the directional kind.
  EXPECT_EQ(light->type, LightType::Directional);
  EXPECT_FLOAT_EQ(light->intensity, 1);  // a text is no intensity
  Ref<Canvas> canvas = root->transform()->Find("Canvas")->gameObject()->GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);  // 9 names no mode
  EXPECT_EQ(canvas->sortingOrder, 3);
  // Find takes a path, so a grandchild is reached through its parent's name and a slash.
  EXPECT_FALSE(root->transform()->Find("Canvas/BackLayer")->gameObject()->GetComponent<RawImage>()->raycastTarget);
  // The event system becomes the current one through instantiation alone; no frame has run yet.
  EXPECT_TRUE(EventSystem::current());
  Engine::Reset();
}

// A raw image names a texture of its template's own bundle: copies show it after the
// bundle is closed; a name the bundle lacks is logged and shows none; a template made
// outside a bundle has no textures.
TEST(SceneComponentTemplates, ARawImageShowsTheTextureOfItsTemplatesBundle) {
  Engine::Reset();
  RegisterUITemplateComponents();
  // The sides differ, so the width check further down cannot pass on a height.
  const std::string png = test_support::PngBytes(64, 32);
  BundleWriter w;
  w.Add(BundleAssetKind::Texture, "fade", std::vector<uint8_t>(png.begin(), png.end()));
  const char* fade = R"({"children": [{"name": "Img", "components": [{"type": "RawImage", "fields": {"texture": "fade"}}]}]})";
  w.Add(BundleAssetKind::Template, "ShadowFade", std::string(fade));
  // Names a texture the bundle does not hold. The raycastTarget beside it shows later that a bad
  // texture name does not stop the other fields from being applied.
  w.Add(BundleAssetKind::Template, "Lost",
        std::string(R"({"components": [{"type": "RawImage", "fields": {"texture": "none", "raycastTarget": false}}]})"));
  auto b = AssetBundle::LoadFromMemory(w.Build(), "common");
  ASSERT_TRUE(b);
  // Loaded separately so it can be compared by identity: the template must show this same texture
  // object, not a second one made from the same bytes.
  Ref<Texture2D> tex = b->LoadAsset<Texture2D>("fade");
  Ref<Template> shown = b->LoadAsset<Template>("ShadowFade");
  // The capture has to start before this template loads, because the missing texture is reported
  // while loading and not when a copy is made.
  OvyraTest::LogCapture log;
  Ref<Template> lost = b->LoadAsset<Template>("Lost");
  ASSERT_TRUE(tex && shown && lost);
  EXPECT_TRUE(log.Contains("template Lost: its bundle holds no texture none"));
  // Closes the bundle but leaves the assets loaded from it alive, so the copies made below depend
  // only on what the templates already hold.
  b->Unload(false);

  Ref<GameObject> copy = shown->Instantiate();
  Ref<RawImage> img = copy->transform()->Find("Img")->gameObject()->GetComponent<RawImage>();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->texture, tex);
  EXPECT_EQ(img->texture->width(), 64);
  // This template has its RawImage on the root object, so no child lookup is needed.
  Ref<RawImage> none = lost->Instantiate()->GetComponent<RawImage>();
  ASSERT_TRUE(none) << "the rest of the component is built";
  EXPECT_FALSE(none->texture);
  EXPECT_FALSE(none->raycastTarget);
  // The same text as the ShadowFade template, but parsed without a bundle: the name "fade" has
  // nowhere to be looked up, and the image is built without a texture.
  Ref<Template> loose = Template::Parse("loose", fade);
  EXPECT_FALSE(loose->Instantiate()->transform()->Find("Img")->gameObject()->GetComponent<RawImage>()->texture);
  Engine::Reset();
}

}  // namespace
