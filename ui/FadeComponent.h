#pragma once
// The full-screen fade: one scene object "Fade" under "TopCanvas/TopLayer", black (or the plot
// picture) whose alpha runs to 1 (fade in, dark) or 0 (fade out, clear), with a text area on it
// in which timed lines grow character by character. Fade-ins are counted: only the fade-out
// that balances the last open fade-in clears the screen. The object is active only while the
// screen is dark or fading, and catches pointer input while it is.
//
// Timed text: lines split by "||||", each line's fields by "|||" (time, content, content
// time), empty pieces dropped; pipes at the edges of a piece belong to the separators beside
// them, so every parsed text can be written back. Times are plain decimals ("2.5", "-1");
// anything else reads as 0 (logged). The two characters backslash and n in a content are a
// line break.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"

namespace OvyraExtend {

class ResourceManager;

class FadeComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(FadeComponent)
 public:
  using FadeAction = std::function<void()>;
  // Derived from the fields, for callers that ask what the screen does.
  enum class State { Clear, FadingIn, Covered, FadingOut };

  struct ContentElement {
    float time = 0;          // seconds the line stays, from its start
    std::string content;     // line breaks as newlines
    float content_time = 0;  // seconds over which the line grows to its full length
    bool operator==(const ContentElement&) const = default;
  };

  static constexpr const char* kPicturePath = "icons/plot/1.jpg";

  static FadeComponent* instance() { return fadeComponent; }
  // Makes the fade when it does not exist yet.
  static void PreInit();
  static FadeComponent* GetInstance();

  // Counts one fade-in and darkens over `time`; a pending fade-out callback runs at once. A
  // time not above 0 (NaN included) is dark at once and completes on the next frame.
  void FadeIn(float time, FadeAction fadeAction);
  // Nothing without an open fade-in. One that leaves fade-ins open does nothing more, and its
  // callback is neither kept nor run; the balancing one clears the text and the screen.
  void FadeOut(float time, FadeAction fadeAction);
  // true: the black screen; false: the plot picture on it, loaded on first need.
  void SetUseBlack(bool useBlack);
  void SetAlpha(float alpha);

  // Starts the first line of the text now; a text of no line only replaces the list.
  void SetContent(const std::string& content);
  // Restarts the text at that line now; an index with no line is refused (logged).
  void SetContent(int32_t index);
  void ClearContent();

  static std::vector<ContentElement> ParseElements(std::string_view content);
  static std::string ElementsToString(const std::vector<ContentElement>& elements);

  int FadeInCount() const { return m_fadein_count; }
  // The alpha on screen.
  float Alpha() const { return m_alpha_shown; }
  State GetState() const;
  bool UseBlack() const { return useBlack; }
  // What the text area shows now.
  const std::string& ShownText() const;
  bool TextRunning() const { return m_growing_text.Get() != nullptr; }
  const std::vector<ContentElement>& Elements() const { return m_elements; }
  OvyraEngine::Image* image() const { return m_image.Get(); }
  OvyraEngine::Image* imagePic() const { return m_imagePic.Get(); }
  OvyraEngine::GameObject* PictureObject() const { return picObject.Get(); }
  OvyraEngine::Text* content() const { return m_content.Get(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override {
    if (fadeComponent == this) fadeComponent = nullptr;
  }

 private:
  static float Now();
  void StartFade(float dest, float time);
  void StartLine(int32_t index);
  void StepText();
  void LoadPicture();
  static void Combine(FadeAction& into, FadeAction add);

  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline FadeComponent* fadeComponent = nullptr;

  float m_cur_alpha = 0;
  float m_dest_alpha = 1;
  bool useBlack = true;
  OvyraEngine::Ref<OvyraEngine::Image> m_image;
  OvyraEngine::Ref<OvyraEngine::Image> m_imagePic;
  float m_start_time = 0;
  float m_time = 0;
  FadeAction m_fadeinAction;
  FadeAction m_fadeoutAction;
  int32_t m_fadein_count = 0;
  OvyraEngine::Ref<ResourceManager> resMgr;
  OvyraEngine::Ref<OvyraEngine::GameObject> picObject;
  OvyraEngine::Ref<OvyraEngine::Text> m_content;
  std::vector<ContentElement> m_elements;
  int32_t m_ele_index = 0;
  float m_ele_time_start = 0;
  OvyraEngine::Ref<OvyraEngine::Text> m_growing_text;

  float m_alpha_shown = 0;
  bool m_pic_loading = false;
};

}  // namespace OvyraExtend
