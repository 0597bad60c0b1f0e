#pragma once
// Button and font of the start-up screens, headless: a button keeps its click listeners
// (Click() stands in for the pointer), a font the characters asked to be in its glyph
// texture. RegisterUITemplateComponents lets templates name "Button", "Text", "RawImage",
// "Canvas", "EventSystem" and "Slider".
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/core/Event.h"

namespace OvyraEngine {

class Font final : public EngineObject {
  OVYRA_TYPE(Font)
 public:
  explicit Font(std::string name = "Font");
  // Renders the characters of a UTF-8 text into the glyph texture.
  void RequestCharactersInTexture(std::string_view text);
  bool HasCharacter(char32_t c) const { return glyphs_.count(c) != 0; }
  size_t glyphCount() const { return glyphs_.size(); }
  int requestCount() const { return requests_; }
  // Raised when a request had to add characters: the glyph texture was rebuilt, and texts
  // drawn with the font must regenerate.
  static Event<Font*>& textureRebuilt();

 private:
  std::set<char32_t> glyphs_;
  int requests_ = 0;
};

class Button final : public Behaviour {
  OVYRA_TYPE(Button)
 public:
  // Listeners added or removed while the click runs take effect from the next click.
  class ClickedEvent {
   public:
    using Id = Event<>::Id;
    Id AddListener(std::function<void()> fn) { return event_.Add(std::move(fn)); }
    // Removable by its identity (its owner, or the callable it stands for).
    Id AddListener(const void* identity, std::function<void()> fn) { return event_.Add(identity, std::move(fn)); }
    bool RemoveListener(Id id) { return event_.Remove(id); }
    bool RemoveListener(const void* identity) { return event_.Remove(identity); }
    void RemoveAllListeners() { event_.Clear(); }
    size_t count() const { return event_.Count(); }
    void Invoke() const { event_.Invoke(); }

   private:
    Event<> event_;
  };

  ClickedEvent onClick;
  bool interactable = true;
  // A pointer click: runs the listeners when the button is usable.
  void Click();

 protected:
  Ref<Component> Clone() const override;
};

// Registers the elements with the template reader (idempotent).
void RegisterUITemplateComponents();

}  // namespace OvyraEngine
