#pragma once
// The full-screen fade overlay: one scene object "Fade" under "TopCanvas/TopLayer", made
// early so the first scene switch can fade. Fade-ins are counted: the screen uncovers only
// when every fade-in has been matched by a fade-out.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace OvyraExtend {

class FadeComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(FadeComponent)
 public:
  using FadeAction = std::function<void()>;
  enum class State { Clear, FadingIn, Covered, FadingOut };

  static FadeComponent* instance() { return instance_; }
  // Creates the overlay when it does not exist yet.
  static void PreInit();
  static FadeComponent* GetInstance();

  // Counts one fade-in and covers the screen over `time`; a pending fade-out action runs at
  // once. A time not above 0 (or NaN) covers at once and completes on the next update.
  void FadeIn(float time, FadeAction action);
  // Nothing without a counted fade-in; uncovers only when none is left, clearing the caption.
  void FadeOut(float time, FadeAction action);
  void SetContent(const std::string& text) { m_content = text; }
  void ClearContent() { m_content.reset(); }
  // true: the black overlay; false: the plot picture overlay, loaded on first need.
  void SetUseBlack(bool black);

  int FadeInCount() const { return m_count; }
  float Alpha() const { return m_alpha; }
  State GetState() const { return m_state; }
  bool UseBlack() const { return m_use_black; }
  const std::optional<std::string>& Content() const { return m_content; }
  OvyraEngine::GameObject* PictureOverlay() const { return m_picture.Get(); }

 protected:
  void Awake() override { instance_ = this; }
  void Update() override;
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  void Begin(State state, float time);
  static void RunAll(std::vector<FadeAction>& actions);

  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline FadeComponent* instance_ = nullptr;
  int m_count = 0;
  float m_alpha = 0;
  float m_speed = 0;  // alpha per second; 0 completes on the next update
  State m_state = State::Clear;
  bool m_use_black = true;
  std::optional<std::string> m_content;
  std::vector<FadeAction> m_in_actions;
  std::vector<FadeAction> m_out_actions;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_picture;
};

}  // namespace OvyraExtend
