#pragma once
// The few UI elements the start-up screens need. Headless: they keep their values.
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/RenderTexture.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/UIControls.h"

namespace OvyraEngine {

// The root of a UI tree; a nested one sorts its subtree on its own.
class Canvas final : public Behaviour {
  OVYRA_TYPE(Canvas)
 public:
  enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  bool overrideSorting = false;
  int sortingOrder = 0;
  // Screen-space-camera mode: the camera that draws the canvas, at this distance.
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  // Every canvas that exists, for the pointer hits. One list, filled again by each call.
  static const std::vector<Canvas*>& All();

 protected:
  void Awake() override;
  void OnDestroy() override;
  Ref<Component> Clone() const override;
};

class Slider final : public Behaviour {
  OVYRA_TYPE(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  float value() const { return value_; }
  // Kept within minValue..maxValue.
  void SetValue(float v);

 protected:
  Ref<Component> Clone() const override;

 private:
  float value_ = 0;
};

class Text final : public Behaviour {
  OVYRA_TYPE(Text)
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 14;
  bool raycastTarget = true;
  Ref<Font> font;
  // Told that the font's glyph texture changed: the text regenerates its glyphs.
  void FontTextureChanged() { ++fontTextureChanges_; }
  int fontTextureChanges() const { return fontTextureChanges_; }
  // Every live text, in creation order.
  static const std::vector<Text*>& All();
  ~Text() override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  Ref<Component> Clone() const override;

 private:
  int fontTextureChanges_ = 0;
};

// A graphic that only answers pointer hits; what it draws, if anything, is its subclass's.
class RaycastGraphic : public Behaviour {
  OVYRA_TYPE(RaycastGraphic)
 public:
  bool raycastTarget = true;
};

class RawImage final : public Behaviour {
  OVYRA_TYPE(RawImage)
 public:
  Ref<Texture2D> texture;
  // A render texture shown in place of `texture`.
  Ref<RenderTexture> renderTexture;
  Ref<Material> material;  // null: the default UI material
  Color color = Color::white();
  // Whether pointer hits on the screen land on it.
  bool raycastTarget = true;

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
