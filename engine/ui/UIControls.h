#pragma once
// Button and font of the start-up screens, headless: a button keeps its click listeners
// (Click() stands in for the pointer), a font the characters asked to be in its glyph
// texture. RegisterUITemplateComponents lets templates name "Button", "Text", "RawImage",
// "Canvas", "CanvasGroup", "EventSystem" and "Slider".
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/core/Event.h"

namespace OvyraEngine {

// What a font reports for a character at a size and style: the pen advance, the glyph box
// relative to the pen and the baseline, and the glyph's corners in the atlas.
struct CharacterInfo {
  char32_t index = 0;
  int size = 0;
  int style = 0;
  int advance = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  Vector2 uvBottomLeft, uvBottomRight, uvTopRight, uvTopLeft;
};

class Font final : public EngineObject {
  OVYRA_TYPE(Font)
 public:
  // Font styles: 0 normal, 1 bold, 2 italic, 3 bold and italic.
  enum Style : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
  explicit Font(std::string name = "Font");
  ~Font() override;
  // A dynamic font over a TrueType file: glyph metrics at any size and style, kept in a
  // glyph atlas. Null (with an error logged) when the file is no font.
  static Ref<Font> FromFile(std::string name, const std::string& path);
  // The engine's built-in font "Arial.ttf", whose face is the stand-in file; made once.
  // Null for any other name.
  static Ref<Font> GetBuiltin(std::string_view name);
  // The file behind the built-in font (the composition root points it at the shipped one).
  static inline std::string builtinFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static void ResetBuiltin();

  // Renders the characters of a UTF-8 text into the glyph texture.
  void RequestCharactersInTexture(std::string_view text);
  // The same at a size (pixels; below 1 reads as 1) and style (0-3). On a dynamic font
  // the glyphs go into the atlas; when the atlas has to grow, every glyph moves and
  // textureRebuilt is raised.
  void RequestCharactersInTexture(std::string_view chars, int size, int style = Normal);
  void RequestCharactersInTexture(std::u32string_view chars, int size, int style = Normal);
  // The glyph of a character that was requested at that size and style; false otherwise.
  bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, int style = Normal) const;
  bool dynamic() const { return face_ != nullptr; }
  // The atlas's material; its main texture is the atlas (dynamic fonts).
  Material* material() const { return material_.Get(); }
  int atlasWidth() const;
  int atlasHeight() const;
  int atlasRebuilds() const { return atlasRebuilds_; }
  bool HasCharacter(char32_t c) const { return glyphs_.count(c) != 0; }
  size_t glyphCount() const { return glyphs_.size(); }
  int requestCount() const { return requests_; }
  // Raised when the glyph texture was rebuilt: texts drawn with the font must lay out
  // again. A font without a face rebuilds whenever a request adds characters.
  static Event<Font*>& textureRebuilt();

 private:
  struct Face;
  std::set<char32_t> glyphs_;
  int requests_ = 0;
  std::unique_ptr<Face> face_;
  Ref<Material> material_;
  int atlasRebuilds_ = 0;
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
