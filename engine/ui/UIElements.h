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
  enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };
  std::string text;
  Color color = Color::white();
  int fontSize = 14;
  bool raycastTarget = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  Ref<Font> font;

  // The size the text asks for, measured without glyphs so that it is the same on every
  // machine and for every font: a character of the wide scripts (CJK, kana, Hangul,
  // full-width forms, emoji) advances fontSize, any other half of it; a line is
  // LineHeight() tall. Lines end at '\n' and, while wrapping on a rect of some width,
  // before a character that would pass that width (a line holds one character at least).
  // Width is the widest line, height the lines times the line height; an empty text
  // measures 0 × 0.
  float preferredWidth() const { return Measure().x; }
  float preferredHeight() const { return Measure().y; }
  Vector2 Measure() const;
  // The measure's line height: 1.2 × fontSize.
  float LineHeight() const { return 1.2f * static_cast<float>(fontSize > 0 ? fontSize : 0); }
  // The measure's advance of one code point at this size.
  float Advance(char32_t c) const;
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

// Fades and switches off a UI subtree as one: alpha multiplies what the subtree draws, a
// group that is not interactable turns off the buttons below it, and one that does not
// block raycasts lets pointer hits pass through the subtree.
class CanvasGroup final : public Behaviour {
  OVYRA_TYPE(CanvasGroup)
 public:
  float alpha() const { return alpha_; }
  // Kept within 0..1; NaN reads as 0.
  void SetAlpha(float a);
  bool interactable = true;
  bool blocksRaycasts = true;
  // Whether the groups on t's object and above let its buttons be pressed, and its
  // graphics take pointer hits.
  static bool InteractableAt(const Transform* t);
  static bool BlocksRaycastsAt(const Transform* t);

 protected:
  Ref<Component> Clone() const override;

 private:
  float alpha_ = 1;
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
