#pragma once
// Small widgets of the UI library: a ring chart cut into coloured segments, a sprite list
// played frame by frame on an image, and a mask that clips the particle effects below it.
#include <string_view>
#include <vector>

#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"
#include "engine/core/List.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace OvyraExtend {

struct RingData {
  float percent = 0;  // share of the arc left after the gaps: 1 is all of it
  OvyraEngine::Color ringColor;
  RingData() = default;
  RingData(float share, OvyraEngine::Color color) : percent(share), ringColor(color) {}
  // White scaled by share / 100 in all four channels.
  explicit RingData(float share);
  friend bool operator==(const RingData& a, const RingData& b) {
    return a.percent == b.percent && a.ringColor == b.ringColor;
  }
};

}  // namespace OvyraExtend

namespace OvyraEngine {
// Scripts hold a ring's segments as a list object (List<RingData>).
template <>
struct TypeOfT<OvyraExtend::RingData> {
  static const Type* Get();
};
}  // namespace OvyraEngine

namespace OvyraExtend {

class RingGraphic final : public OvyraEngine::MaskableGraphic {
  OVYRA_TYPE(RingGraphic)
 public:
  static constexpr float kDefaultSmooth = 50;
  using RingList = OvyraEngine::List<RingData>;

  RingGraphic() : rings(OvyraEngine::MakeRef<RingList>()) {}
  void Init(float outer, float inner, float interval);
  // Without a segment list (rings set to null) these fail with NullReferenceException.
  void Clear();
  void Join(float percent, OvyraEngine::Color color);
  // One segment per share, with the colour of the same index. Too few colours fail before
  // anything is joined.
  void Join(const std::vector<float>& percents, const std::vector<OvyraEngine::Color>& colors);
  void ResetAndJoin(const std::vector<float>& percents, const std::vector<OvyraEngine::Color>& colors);
  // The segments as a triangle stream, in whole steps of a full circle cut Smooth times
  // (a Smooth below 1 counts as 1); empty without segments.
  OvyraEngine::Ref<OvyraEngine::List<OvyraEngine::UIVertex>> DrawRing() const;
  static OvyraEngine::UIVertex GetUIVertex(OvyraEngine::Vector2 point, OvyraEngine::Color dataColor);

  // The segments in drawing order. Scripts may hand one ring's list to another, or set
  // null: nothing is drawn then.
  OvyraEngine::Ref<RingList> rings;
  float intervalAngle = 1.5f;
  float Smooth = kDefaultSmooth;
  float innerRadius = 25;
  float outerRadius = 3;

 protected:
  void OnPopulateMesh(OvyraEngine::VertexHelper& vh) override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;

 private:
  RingList& Segments() const;
};

class UISpriteAnimation final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(UISpriteAnimation)
 public:
  void Play();
  void PlayReverse();
  void Pause() { isPlaying_ = false; }
  void Resume() { isPlaying_ = true; }
  void Stop();
  void Rewind();
  // Frames are the atlas's sprites whose names begin with prefix (all for an empty one), in
  // atlas order; the current frame and the playing state stay. A missing sprite under a
  // prefix fails before the frames change.
  void SetAtlas(const std::vector<OvyraEngine::Ref<OvyraEngine::Sprite>>& atlas, std::string_view prefix);
  // A native atlas: an array whose elements are sprites; anything else counts as empty.
  static bool IsAtlas(const OvyraEngine::Object* atlas);
  static std::vector<OvyraEngine::Ref<OvyraEngine::Sprite>> SpritesOf(const OvyraEngine::Object* atlas);
  int frameCount() const { return static_cast<int>(spriteFrames.size()); }
  bool isPlaying() const { return isPlaying_; }
  int curFrame() const { return curFrame_; }

  OvyraEngine::Ref<OvyraEngine::Image> imageSource;
  float FPS = 10;
  bool forward = true;
  bool autoPlay = false;
  bool nativeSize = true;
  bool loop = true;
  std::vector<OvyraEngine::Ref<OvyraEngine::Sprite>> spriteFrames;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;

 private:
  void ShowFrame(int k);

  int curFrame_ = 0;
  float delta_ = 0;
  bool isPlaying_ = false;
};

class UIParticleMask final : public OvyraEngine::Mask {
  OVYRA_TYPE(UIParticleMask)
 public:
  void SetMask();
  void FindCamera();
  void FindMaterials();

  // World corners of the rect: bottom left, top left, top right, bottom right.
  OvyraEngine::Vector3 corners[4];
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> particleMaterials;
  OvyraEngine::Ref<OvyraEngine::Camera> camera;

 protected:
  void OnEnable() override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

// Template kinds of the game's UI pieces: "UIGradient" (`top`, `bottom`: hex colours). Once per
// process; the composition root calls it before any UI bundle's template is copied.
void RegisterUIWidgetTemplateComponents();

}  // namespace OvyraExtend
