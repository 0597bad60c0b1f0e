// The dynamic font: glyph metrics from FreeType, bold and italic made from the outline (the
// face is one regular file), and a glyph atlas packed in shelves. Headless: the atlas keeps
// where each glyph sits, no pixels are rendered.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Utf8.h"
#include "engine/ui/UIControls.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Font, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

namespace {
constexpr int kFirstAtlasSize = 256;
// Both sides double on growth, so from 256 the atlas can grow four times: 512, 1024, 2048, 4096.
constexpr int kMaxAtlasSize = 4096;
constexpr int kPadding = 1;  // around each glyph, so neighbours never bleed into each other

// The same character at another size or style is a separate glyph with its own place in the atlas.
struct Key {
  char32_t c;
  int size;
  int style;
  friend bool operator<(const Key& a, const Key& b) {
    return std::tie(a.c, a.size, a.style) < std::tie(b.c, b.size, b.style);
  }
};

struct Glyph {
  CharacterInfo info;
  int x = 0, y = 0;  // bottom-left corner in the atlas, padding included
  int w = 0, h = 0;  // padding included
  size_t order = 0;  // when it was first requested: repacking keeps that order
};
}  // namespace

// Owns the FreeType handles and the packing state. The shelf fields are the packer's cursor:
// shelfX is the next free column, shelfY the bottom of the open shelf and shelfH its tallest glyph
// so far.
struct Font::Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::map<Key, Glyph> glyphs;
  size_t nextOrder = 0;
  int width = kFirstAtlasSize, height = kFirstAtlasSize;
  int shelfX = 0, shelfY = 0, shelfH = 0;

  ~Face() {
    // The face goes first: closing the library also frees its faces, so the other order would free
    // this one twice.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }

  // Metrics of one character; false when FreeType cannot give it.
  bool Measure(char32_t c, int size, int style, CharacterInfo& info) {
    // Set on each call because one face serves all sizes, and the y_scale used below follows from
    // it.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    if (FT_Load_Char(face, c, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    FT_Pos advance = slot->advance.x;
    FT_BBox box{0, 0, 0, 0};
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
      if (style & Bold) {
        // A 24th of the em in 26.6 fixed point: at size 48 the em is 3072 units, so the strength
        // is 128, or 2 pixels. It widens the outline sideways only, and the advance grows by the
        // same amount.
        const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        advance += strength;
      }
      if (style & Italic) {
        // Moves x by about 0.21 of y, so a point 50 pixels above the baseline shifts about 10.6 to
        // the right. The advance is left alone.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
        FT_Outline_Transform(&slot->outline, &shear);
      }
      // Taken after bold and italic so that the box holds the changed outline. It bounds the
      // control points, so it may be larger than the ink but not smaller.
      FT_Outline_Get_CBox(&slot->outline, &box);
    } else if (style & Bold) {
      // A glyph without an outline, such as a space, still gets the bold advance; its box stays
      // zero.
      advance += FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    }
    info = {};
    info.index = c;
    info.size = size;
    info.style = style;
    // Rounds 26.6 to the nearest pixel: 650 units (10.16 pixels) give 682 >> 6 = 10, and 672
    // (10.5) give 11.
    info.advance = static_cast<int>((advance + 32) >> 6);
    // The box is rounded outwards so that partly covered pixels count: xMin -10 becomes -1 and
    // xMax 130 becomes 3.
    info.minX = static_cast<int>(std::floor(box.xMin / 64.0));
    info.maxX = static_cast<int>(std::ceil(box.xMax / 64.0));
    info.minY = static_cast<int>(std::floor(box.yMin / 64.0));
    info.maxY = static_cast<int>(std::ceil(box.yMax / 64.0));
    return true;
  }

  // Fills a shelf from left to right and opens the next one above its tallest glyph. In a 256 wide
  // atlas with shelfX at 250, a glyph 12 wide starts a new shelf. A failed call may already have
  // moved the cursor to a new shelf, so packing must restart through Repack.
  bool Place(Glyph& g) {
    if (g.w > width || g.h > height) return false;
    if (shelfX + g.w > width) {
      shelfY += shelfH;
      shelfX = 0;
      shelfH = 0;
    }
    if (shelfY + g.h > height) return false;
    g.x = shelfX;
    g.y = shelfY;
    shelfX += g.w;
    shelfH = std::max(shelfH, g.h);
    SetUVs(g);
    return true;
  }

  // The corners leave the padding out: a glyph at x 0 with w 12 in a 256 wide atlas spans u from
  // 1/256 to 11/256. They depend on the atlas size, so they go stale when it grows, until Place
  // runs again.
  void SetUVs(Glyph& g) const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float u0 = static_cast<float>(g.x + kPadding) / w, v0 = static_cast<float>(g.y + kPadding) / h;
    const float u1 = static_cast<float>(g.x + g.w - kPadding) / w, v1 = static_cast<float>(g.y + g.h - kPadding) / h;
    g.info.uvBottomLeft = Vector2(u0, v0);
    g.info.uvBottomRight = Vector2(u1, v0);
    g.info.uvTopRight = Vector2(u1, v1);
    g.info.uvTopLeft = Vector2(u0, v1);
  }

  // Packs every glyph again at the current size, in request order; false when they do not fit.
  bool Repack() {
    shelfX = shelfY = shelfH = 0;
    std::vector<Glyph*> all;
    all.reserve(glyphs.size());
    // Pointers into the map stay valid because nothing is inserted or erased while packing.
    for (auto& [k, g] : glyphs) all.push_back(&g);
    std::sort(all.begin(), all.end(), [](const Glyph* a, const Glyph* b) { return a->order < b->order; });
    for (Glyph* g : all)
      if (!Place(*g)) return false;
    return true;
  }
};

Font::Font(std::string name) { SetName(std::move(name)); }
Font::~Font() = default;

Event<Font*>& Font::textureRebuilt() {
  // Allocated once and not freed, so the event is still usable while other statics are destroyed
  // at exit.
  static auto* e = new Event<Font*>();
  return *e;
}

Ref<Font> Font::FromFile(std::string name, const std::string& path) {
  auto face = std::make_unique<Face>();
  // The checks run in order, and on failure the Face destructor releases whatever was opened. A
  // face without scalable outlines is refused, as bold and italic are made from the outline.
  if (FT_Init_FreeType(&face->lib) != 0 || FT_New_Face(face->lib, path.c_str(), 0, &face->face) != 0 ||
      !(face->face->face_flags & FT_FACE_FLAG_SCALABLE)) {
    Debug::LogError(Format("Font: '{0}' is not a font file", path));
    return nullptr;
  }
  Ref<Font> f = MakeRef<Font>(std::move(name));
  f->face_ = std::move(face);
  f->material_ = MakeRef<Material>();
  f->material_->SetName("Font Material");
  f->material_->SetMainTexture(MakeRef<Texture2D>("Font Texture", kFirstAtlasSize, kFirstAtlasSize,
                                                  std::vector<uint8_t>{}).Get());
  return f;
}

namespace {
Ref<Font>& Builtin() {
  static Ref<Font> font;
  return font;
}
}  // namespace

Ref<Font> Font::GetBuiltin(std::string_view name) {
  if (name != "Arial.ttf") return nullptr;
  Ref<Font>& f = Builtin();
  // A failed load leaves the reference null, so the next call tries the file again.
  if (!f) f = FromFile("Arial", builtinFontFile);
  return f;
}

void Font::ResetBuiltin() { Builtin().Reset(); }

int Font::atlasWidth() const { return face_ ? face_->width : 0; }
int Font::atlasHeight() const { return face_ ? face_->height : 0; }

void Font::RequestCharactersInTexture(std::string_view s) {
  if (face_) {
    RequestCharactersInTexture(s, 16, Normal);
    return;
  }
  // Without a face only the set of requested characters is kept, and the event fires when that set
  // grows.
  ++requests_;
  const size_t before = glyphs_.size();
  for (char32_t c : DecodeUtf8(s))
    if (c != '\n' && c != '\r') glyphs_.insert(c);
  if (glyphs_.size() != before) textureRebuilt().Invoke(this);
}

void Font::RequestCharactersInTexture(std::string_view chars, int size, int style) {
  RequestCharactersInTexture(DecodeUtf8(chars), size, style);
}

void Font::RequestCharactersInTexture(std::u32string_view chars, int size, int style) {
  if (!face_) {
    RequestCharactersInTexture(EncodeUtf8(chars));
    return;
  }
  ++requests_;
  size = std::max(size, 1);
  // GetCharacterInfo clamps size and masks style the same way; the two must agree or lookups miss
  // their keys.
  style &= BoldAndItalic;
  bool rebuilt = false;
  for (char32_t c : chars) {
    if (c == '\n' || c == '\r') continue;
    const Key key{c, size, style};
    if (face_->glyphs.count(key)) continue;
    Glyph g;
    // Nothing is stored for a character that cannot be measured, so a later request tries it
    // again.
    if (!face_->Measure(c, size, style, g.info)) continue;
    // With minX -1 and maxX 10 the cell is 11 + 2 = 13 wide.
    g.w = g.info.maxX - g.info.minX + 2 * kPadding;
    g.h = g.info.maxY - g.info.minY + 2 * kPadding;
    g.order = face_->nextOrder++;
    glyphs_.insert(c);
    // Stored before it is placed, so that a Repack below includes it.
    auto& placed = face_->glyphs[key] = g;
    if (face_->Place(placed)) continue;
    // Full: a larger atlas, everything packed again; at the largest size only this
    // request's glyphs are kept.
    rebuilt = true;
    bool fits = false;
    while (!fits && face_->width < kMaxAtlasSize) {
      face_->width *= 2;
      face_->height *= 2;
      fits = face_->Repack();
    }
    if (!fits) {
      std::map<Key, Glyph> keep;
      // Characters of this request that the outer loop has not reached are not in the map yet;
      // they are added in their own turn.
      for (char32_t k : chars)
        if (auto it = face_->glyphs.find(Key{k, size, style}); it != face_->glyphs.end()) keep.insert(*it);
      face_->glyphs = std::move(keep);
      if (!face_->Repack()) {
        Debug::LogError(Format("Font {0}: glyphs of size {1} do not fit the atlas", name(), size));
        face_->glyphs.erase(key);
        face_->Repack();
      }
    }
  }
  // Runs after the loop, so one request gives at most one new texture and one event however often
  // the atlas grew. The material is updated first, so listeners see the new texture. CharacterInfo
  // copies taken earlier hold old UVs and must be fetched again.
  if (rebuilt) {
    ++atlasRebuilds_;
    material_->SetMainTexture(
        MakeRef<Texture2D>("Font Texture", face_->width, face_->height, std::vector<uint8_t>{}).Get());
    textureRebuilt().Invoke(this);
  }
}

bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, int style) const {
  // Only looks up; a glyph must have been requested at this size and style before.
  if (!face_) return false;
  auto it = face_->glyphs.find(Key{ch, std::max(size, 1), style & BoldAndItalic});
  if (it == face_->glyphs.end()) return false;
  info = it->second.info;
  return true;
}

}  // namespace OvyraEngine
