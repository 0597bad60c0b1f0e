/*
 * Turns a marked-up UTF-8 string into placed glyph quads, underline and strike wires, inline
 * images or prefabs, and clickable link rectangles. ParseText fills tables indexed by character
 * and loads the assets they name; UpdateLines then discards the old lines and Layout builds new
 * ones, so a parse has to come before the layout that reads it. OnPopulateMesh copies the lines'
 * quads into the mesh and raises a flag, and the next Update answers it by creating child objects
 * for the inline assets. The font, path formats, asset loader and record pools are shared by all
 * rich texts and belong to the owner thread. Lines hold pen-relative coordinates until OnFinish
 * shifts them into the rectangle's local space, which is also the space clicks are tested in.
 */
#include "ui/richtext/QenRichText.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/Utf8.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/OwnerThread.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(QenAssetIdentify, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(QenRichText, MaskableGraphic, "", kGameModule, kTypeNone)

Ref<Component> QenAssetIdentify::Clone() const { return Ref<Component>(new QenAssetIdentify()); }

namespace {

using P = QenRichTextParser;

Color32 ToColor32(const Color& c) { return Color32(c); }
// The text colour keeps 8 bits a channel, cut rather than rounded: 0.5 reads 127/255.
Color32 TruncatedColor32(const Color& c) {
  // NaN and values below 0 give 0.
  auto channel = [](float v) { return static_cast<uint8_t>((v > 0 ? (v < 1 ? v : 1.0f) : 0.0f) * 255.0f); };
  return Color32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Hex digits of a colour argument; false when any is not a hex digit.
bool Hex(std::string_view s, size_t at, uint8_t& out) {
  if (at + 2 > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + d;
  }
  out = static_cast<uint8_t>(v);
  return true;
}

// RRGGBB[AA] from `at`; alpha 255 when withAlpha is false.
bool ReadColor(std::string_view s, size_t at, bool withAlpha, Color& out) {
  uint8_t r, g, b, a = 255;
  if (!Hex(s, at, r) || !Hex(s, at + 2, g) || !Hex(s, at + 4, b)) return false;
  if (withAlpha && !Hex(s, at + 6, a)) return false;
  out = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  return true;
}

// A whole decimal integer (optional sign), nothing else.
bool ReadInt(std::string_view s, int& out) {
  // At most ten characters are taken, so v cannot overflow long long while digits are added. A
  // lone sign is refused below.
  if (s.empty() || s.size() > 10) return false;
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = static_cast<int>(s[0] == '-' ? -v : v);
  return true;
}

bool ReadFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  // strtof needs a terminated string and a view has no terminator, hence the copy.
  std::string t(s);
  char* end = nullptr;
  const float v = std::strtof(t.c_str(), &end);
  // Comparing end with the end of the copy refuses trailing text such as "12px", and isfinite
  // refuses "inf", "nan" and values too large for a float.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Empty fields are kept, so "a,,b" gives three and an empty string gives one, and callers can rely
// on field positions. The views point into s, which must outlive them.
std::vector<std::string_view> SplitCommas(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t comma = s.find(',', start);
    out.push_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

UIVertex Vert(float x, float y, Color32 c, Vector2 uv) {
  UIVertex v;
  v.position = Vector3(x, y, 0);
  v.color = c;
  v.uv0 = uv;
  return v;
}

constexpr char32_t kWireGlyph = U'\u2587';  // its solid inside draws the wires
constexpr float kLongPressSeconds = 1.0f;

}  // namespace

// ---- records

void QenRichText::LineData::AddCharData(char32_t c, const CharacterInfo& info, float x0, float x1, Color32 top,
                                        Color32 bottom) {
  // Both extents start from 0 in a released line, so the baseline is always inside them. Glyphs
  // spanning -4 to 18 give a charMaxHeight of 22, and the line's height grows only if it was
  // smaller than that.
  charMinY = std::min(charMinY, static_cast<float>(info.minY));
  charMaxY = std::max(charMaxY, static_cast<float>(info.maxY));
  charMaxHeight = std::max(charMaxHeight, charMaxY - charMinY);
  height = std::max(height, charMaxHeight);
  if (c == U'\n') return;
  std::unique_ptr<CharData> d = DataPool<CharData>::Get();
  d->cType = CharType::Normal;
  const float maxY = static_cast<float>(info.maxY), minY = static_cast<float>(info.minY);
  // Corners run top left, top right, bottom right, bottom left, the order the mesh triangles count
  // on. Their y is measured from the baseline until OnFinish adds the line's offset.
  d->vertices0 = Vert(x0, maxY, top, info.uvTopLeft);
  d->vertices1 = Vert(x1, maxY, top, info.uvTopRight);
  d->vertices2 = Vert(x1, minY, bottom, info.uvBottomRight);
  d->vertices3 = Vert(x0, minY, bottom, info.uvBottomLeft);
  for (UIVertex* v : {&d->vertices0, &d->vertices1, &d->vertices2, &d->vertices3}) v->position.z = z;
  charDatas.push_back(std::move(d));
}

bool QenRichText::LineData::AddWireData(const WireData& wire) {
  // A span that holds no glyph ends before it begins when the spacing is positive: opened at 64
  // with spacing 2, it would end at 62. The false return tells splitUnderline that nothing was
  // drawn.
  if (wire.beginX > wire.endX) return false;
  CharacterInfo under, solid;
  Font* f = QenRichText::m_Font.Get();
  const int size = qenRichText ? qenRichText->m_FontSize : 28;
  if (f) {
    // These are lookups only; Layout has already requested both glyphs at this size.
    f->GetCharacterInfo(U'_', under, size);
    f->GetCharacterInfo(kWireGlyph, solid, size);
  }
  const float t = static_cast<float>(under.maxY / 2 - under.minY / 2);
  // Only the solid inside of the glyph is sampled.
  const float du = (solid.uvTopRight.x - solid.uvBottomLeft.x) / 4, dv = (solid.uvTopRight.y - solid.uvBottomLeft.y) / 4;
  std::unique_ptr<CharData> d = DataPool<CharData>::Get();
  d->cType = wire.wireType == WireType::UnderWire ? CharType::UnderWire : CharType::DeleteWire;
  // Each corner moves a quarter of the glyph's UV box inward, so the quad samples the middle half:
  // u from 0.2 to 0.6 shrinks to 0.3 to 0.5. The quad stands on y 0 with thickness t until
  // OnFinish moves it.
  d->vertices0 = Vert(wire.beginX, t, wire.uColor, solid.uvTopLeft + Vector2(du, -dv));
  d->vertices1 = Vert(wire.endX, t, wire.uColor, solid.uvTopRight + Vector2(-du, -dv));
  d->vertices2 = Vert(wire.endX, 0, wire.uColor, solid.uvBottomRight + Vector2(-du, dv));
  d->vertices3 = Vert(wire.beginX, 0, wire.uColor, solid.uvBottomLeft + Vector2(du, dv));
  charDatas.push_back(std::move(d));
  return true;
}

void QenRichText::LineData::AddAssetData(std::unique_ptr<AssetData> asset, float emoteX) {
  // This is the left edge for now; OnFinish turns it into the centre. An asset taller than the
  // line raises the line's height, so the lines below move down.
  asset->x = emoteX;
  height = std::max(height, asset->height);
  assetDatas.push_back(std::move(asset));
}

void QenRichText::LineData::AddLinkData(std::unique_ptr<LinkData> link, float endX) {
  // The vertical range stays open until OnFinish, because the line's height and position are not
  // settled while characters are still being added.
  link->xMax = endX;
  linkDatas.push_back(std::move(link));
}

void QenRichText::LineData::OnFinish() {
  // Needs the final x, y and height, and must run once per layout because it adds to the stored
  // coordinates. With y 100 and height 30 the bottom b is 70; a charMinY of -6 puts the baseline
  // at 76, so the lowest descender touches 70. An underline then starts at 69, and with a
  // charMaxHeight of 24 a strike starts at 82.
  const float b = y - height;
  for (auto& d : charDatas) {
    // A wire keeps its kind: the mesh draws outlines behind glyphs only.
    const float off = d->cType == CharType::Normal      ? b + std::fabs(charMinY)
                      : d->cType == CharType::UnderWire ? b - 1
                                                        : b + charMaxHeight / 2;
    for (UIVertex* v : {&d->vertices0, &d->vertices1, &d->vertices2, &d->vertices3}) {
      v->position.x += x;
      v->position.y += off;
    }
  }
  for (auto& a : assetDatas) {
    // Update gives the objects a centred pivot, so the position stored is a centre: line x 10, pen
    // 20 and width 16 give 38.
    a->x = x + a->x + a->width / 2;
    a->y = b + a->height / 2;
  }
  for (auto& l : linkDatas) {
    l->xMin += x;
    l->xMax += x;
    // The clickable band covers the height of the line's glyphs, not the full line height, which
    // an inline image or the line height setting may have raised.
    l->yMin = b;
    l->yMax = b + charMaxHeight;
  }
}

void QenRichText::LineData::Release() {
  // Hands the line's records back to their pools and zeroes its numbers, but leaves the line
  // itself to the caller, who must call this before putting the line in its own pool. Otherwise
  // the next user would inherit old extents and records.
  for (auto& d : charDatas) {
    d->cType = CharType::Normal;
    DataPool<CharData>::Put(std::move(d));
  }
  // Overwriting with a fresh record clears the asset reference and path, so a pooled record does
  // not carry them into its next use.
  for (auto& a : assetDatas) {
    *a = AssetData{};
    DataPool<AssetData>::Put(std::move(a));
  }
  for (auto& l : linkDatas) {
    *l = LinkData{};
    DataPool<LinkData>::Put(std::move(l));
  }
  charDatas.clear();
  assetDatas.clear();
  linkDatas.clear();
  x = y = z = width = height = charMaxHeight = charMinY = charMaxY = 0;
}

// The constant exists for its initializer, which registers the callback during static
// initialization. A new static of this class that can change at run time needs a line here too, or
// its value outlives a reset.
const bool QenRichText::kResetRegistered = ProcessState::OnReset("rich text statics", ProcessState::Layer::World, [] {
  emotePngPathFormat = "Assets/QenRichText/Atlas/i{0}.png";
  animEmotePrefabPathFormat = "Assets/QenRichText/Prefabs/i{0}.prefab";
  editorMode = true;
  assetDelegate.Reset();
  initialized = false;
  m_Font.Reset();
  DataPool<LineData>::Clear();
  DataPool<CharData>::Clear();
  DataPool<AssetData>::Clear();
  DataPool<LinkData>::Clear();
  DataPool<LineData>::SetLimit(0);
  DataPool<CharData>::SetLimit(0);
  DataPool<AssetData>::SetLimit(0);
  DataPool<LinkData>::SetLimit(0);
});

bool QenRichText::IsEmotePathFormat(std::string_view f) {
  // The first {0} is the only place where braces may stand. "i{0}.png" passes; "{0}_{0}" fails on
  // the second pair and "{1}" fails because no {0} is found.
  const size_t at = f.find("{0}");
  if (at == std::string_view::npos) return false;
  for (size_t i = 0; i < f.size(); ++i)
    if ((f[i] == '{' || f[i] == '}') && (i < at || i >= at + 3)) return false;
  return true;
}

namespace {
void SetPathFormat(std::string& to, const std::string& f) {
  // The check comes before the assignment, so a refused format throws and leaves the old one in
  // force. Texts already parsed are not parsed again.
  OVYRA_ASSERT_OWNER_THREAD("QenRichText's emote path formats");
  if (!QenRichText::IsEmotePathFormat(f))
    throw ArgumentException("QenRichText: an emote path format names the emote number once, as {0}: " + f);
  to = f;
}
}  // namespace

void QenRichText::SetEmotePngPathFormat(const std::string& f) { SetPathFormat(emotePngPathFormat, f); }
void QenRichText::SetAnimEmotePrefabPathFormat(const std::string& f) { SetPathFormat(animEmotePrefabPathFormat, f); }

void QenRichText::SetEditorMode(bool v) {
  OVYRA_ASSERT_OWNER_THREAD("QenRichText.editorMode");
  editorMode = v;
}

void QenRichText::SetAssetDelegate(const Ref<Callables::AssetDelegate>& d) {
  OVYRA_ASSERT_OWNER_THREAD("QenRichText.assetDelegate");
  // Applies to loads from now on; assets a text has already stored stay until its next
  // PreLoadAsset.
  assetDelegate = d;
}

void QenRichText::Init() {
  OVYRA_ASSERT_OWNER_THREAD("QenRichText's data pools");
  DataPool<LineData>::Init(5);
  DataPool<CharData>::Init(20);
  DataPool<AssetData>::Init(5);
  DataPool<LinkData>::Init(5);
  initialized = true;
}

// ---- properties

void QenRichText::SetFont(Font* f) {
  OVYRA_ASSERT_OWNER_THREAD("QenRichText's font");  // one font for every rich text
  m_Font = Ref<Font>(f);
  // Only this text is laid out at once; the others take up the new font at their own next layout.
  UpdateLines();
}
void QenRichText::SetColor(Color c) {
  m_TColor = TruncatedColor32(c);
  ParseText();
  UpdateLines();
}
void QenRichText::SetText(const std::string& t) {
  m_Text = t;
  ParseText();
  UpdateLines();
}
void QenRichText::SetFontSize(int v) {
  // Sizes below 1 become 1, so glyphs are never requested at zero or negative size through this
  // setting.
  m_FontSize = std::max(v, 1);
  UpdateLines();
}
void QenRichText::SetLineHeght(float v) {
  m_LineHeght = v;
  UpdateLines();
}
void QenRichText::SetLineSpacing(float v) {
  m_LineSpacing = v;
  UpdateLines();
}
void QenRichText::SetOffCharX(float v) {
  m_OffCharX = v;
  UpdateLines();
}
void QenRichText::SetMaxChars(int v) {
  // Negative limits become 0, which keeps the cast to size_t in ParseText from turning them into a
  // huge count.
  m_MaxChars = std::max(v, 0);
  ParseText();
  UpdateLines();
}
void QenRichText::SetIsAutoAdaptiveWidthHeight(bool v) {
  m_IsAutoAdaptiveWidthHeight = v;
  UpdateLines();
}
void QenRichText::SetIsCustomWidthToNewLine(bool v) {
  m_IsCustomWidthToNewLine = v;
  UpdateLines();
}
void QenRichText::SetCustomWidthToNewLine(float v) {
  m_CustomWidthToNewLine = v;
  UpdateLines();
}
void QenRichText::SetIsNeedOutLine(bool v) {
  m_IsNeedOutLine = v;
  UpdateLines();
}
void QenRichText::SetOutLineColor(Color32 v) {
  m_OutLineColor = v;
  // The colour is read only while outlines are on, so otherwise storing it is enough.
  if (m_IsNeedOutLine) UpdateLines();
}
void QenRichText::SetHorizontalOverflow(HorizontalWrapMode v) {
  m_HorizontalOverflow = v;
  UpdateLines();
}
void QenRichText::SetVerticalOverflow(VerticalWrapMode v) {
  m_VerticalOverflow = v;
  UpdateLines();
}
void QenRichText::SetEnableRichText(bool v) {
  m_EnableRichText = v;
  // The flag is an input of the parser, so a new layout alone would still use the old tags.
  ParseText();
  UpdateLines();
}
void QenRichText::SetAlignment(TextAnchor v) {
  m_Alignment = v;
  UpdateLines();
}

QenRichTextParser& QenRichText::txtParser() {
  // Created on first use and kept, one per text; Init runs once, before the first Parse.
  if (!m_TxtParser) {
    m_TxtParser = std::make_unique<QenRichTextParser>();
    m_TxtParser->Init();
  }
  return *m_TxtParser;
}

Texture2D* QenRichText::mainTexture() const {
  // The font atlas comes first because the glyph UVs point into it. The text's own material and
  // then the white texture are used only when the font offers none.
  if (m_Font && m_Font->material())
    if (Texture2D* t = m_Font->material()->mainTexture()) return t;
  if (material)
    if (Texture2D* t = material->mainTexture()) return t;
  return WhiteTexture();
}

// ---- parse and layout

void QenRichText::ParseText() {
  // Clearing the characters is enough for empty text: Layout reads the mask, lengths and arguments
  // only by an index into m_ParsedText.
  if (m_Text.empty()) {
    m_ParsedText.clear();
    return;
  }
  std::u32string chars = DecodeUtf8(m_Text);
  // The limit counts decoded code points before parsing, markup included, so tags use up part of
  // it. Cutting after decoding means a multi-byte character is never split.
  if (chars.size() > static_cast<size_t>(m_MaxChars)) chars.resize(static_cast<size_t>(m_MaxChars));
  QenRichTextParser& p = txtParser();
  m_ParsedText = p.Parse(std::move(chars), m_StrMask, m_ParamDict, m_PreLoadAssetDic, m_EnableRichText);
  m_TagLen = p.tagLengths();
  // Has to finish before the next Layout, which takes the inline assets and their sizes from the
  // dictionary filled here.
  PreLoadAsset();
}

float QenRichText::RectWidth() const {
  const RectTransform* rt = RectTransform::Of(transform());
  return rt ? rt->rect().width : 0;
}

void QenRichText::UpdateLines() {
  // Old lines go back to the pool before new ones are drawn from it. Without a font the text ends
  // up with no lines and a preferred size of zero.
  for (auto& l : m_Lines) {
    l->Release();
    DataPool<LineData>::Put(std::move(l));
  }
  m_Lines.clear();
  m_Colors.clear();
  m_PreferredWidth = m_PreferredHeight = 0;
  if (!m_Font) return;
  Layout();
}

void QenRichText::Layout() {
  ++layouts_;
  const RectTransform* rt = RectTransform::Of(transform());
  const Rect r = rt ? rt->rect() : Rect();
  const Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
  const float W = r.width, H = r.height;
  const float wrapWidth = m_IsCustomWidthToNewLine ? m_CustomWidthToNewLine : W;
  Font* font = m_Font.Get();
  // AddWireData only looks these two glyphs up, at this same size and style, so they must be in
  // the atlas before the first wire is added.
  font->RequestCharactersInTexture(U"\u2587_", m_FontSize, Font::Normal);
  Color top = m_TColor, bottom = m_TColor;
  const Color textColor = m_TColor;
  const float spacing = m_OffCharX;
  const bool wrap = m_HorizontalOverflow == HorizontalWrapMode::Wrap;
  const bool truncate = m_VerticalOverflow == VerticalWrapMode::Truncate;
  float totalH = 0;

  if (!m_ParsedText.empty()) {
    int glyphSize = m_FontSize;
    int style = Font::Normal;
    auto newLine = [this] {
      std::unique_ptr<LineData> l = DataPool<LineData>::Get();
      l->qenRichText = this;
      // The configured line height is a minimum; taller glyphs and assets raise it from here.
      l->height = m_LineHeght;
      return l;
    };
    std::unique_ptr<LineData> line = newLine();
    // penX is where the next item is placed, while accW is the width the line would have including
    // the current item, trailing spacing included. The break test uses accW before the item is
    // placed.
    float penX = 0, accW = 0;
    std::optional<WireData> under, strike;
    std::unique_ptr<LinkData> link;
    // Called when the colour changes inside an underline, so each stretch keeps its own colour.
    // With penX 64 and spacing 2 the old piece ends at 62 and the next begins at 62, leaving no
    // gap; if the old piece was empty and refused, the next begins at 64.
    auto splitUnderline = [&] {
      if (!under) return;
      under->endX = penX - spacing;
      const bool accepted = line->AddWireData(*under);
      WireData next;
      next.wireType = WireType::UnderWire;
      next.uColor = ToColor32(top);
      next.beginX = accepted ? penX - spacing : penX;
      under = next;
    };
    auto pushColor = [&](const Color& t, const Color& b) {
      top = t;
      bottom = b;
      // Only the top colour is stacked, so after a pop both ends of the glyph take that single
      // colour.
      m_Colors.push_back(top);
    };
    // The 32-bit forms of the current colours, converted once per change, not per glyph.
    Color lastTop = top, lastBottom = bottom;
    Color32 top32 = ToColor32(top), bottom32 = ToColor32(bottom);
    const size_t n = m_ParsedText.size();
    bool truncated = false;
    for (size_t i = 0; i < n && !truncated; ++i) {
      // A mask shorter than the text reads as 0, an ordinary character.
      const int m = i < m_StrMask.size() ? m_StrMask[i] : 0;
      const int code = P::CodeOf(m);
      const int L = m && i < m_TagLen.size() ? m_TagLen[i] : 0;
      bool hasArg = false;
      std::string_view arg;
      if (m) {
        if (const auto it = m_ParamDict.find(static_cast<int>(i)); it != m_ParamDict.end()) {
          hasArg = true;
          // A view into the dictionary's string, valid for the whole loop because nothing here
          // changes m_ParamDict.
          arg = it->second;
        }
      }
      // A case clears this when its tag cannot apply, such as an end with no beginning or a size
      // that is no number; the tag's characters are then laid out as plain text. Asset tags reach
      // the default case and are handled in the character step, since they take up width.
      bool consumed = code != 0;
      switch (code) {
        case 0: break;
        case P::RICHTEXT_COLOR_BASE:
          if (!hasArg) {
            consumed = false;
            break;
          }
          if (L == P::FIXED_LEN_COLOR_MORPH_BLOCK) {
            Color t, b;
            // Digits 0 to 7 are the top colour and 8 to 15 the bottom one; both must parse before
            // either is pushed.
            if (ReadColor(arg, 0, true, t) && ReadColor(arg, 8, true, b)) pushColor(t, b);
          } else if (L == P::FIXED_LEN_COLOR_BLOCK) {
            Color t;
            if (ReadColor(arg, 0, true, t)) pushColor(t, t);
          }
          splitUnderline();
          break;
        case P::RICHTEXT_COLOR_BASE2:
          if (!hasArg) {
            consumed = false;
            break;
          }
          // The tag's length tells the forms apart: two colours with alpha, one with alpha, or one
          // without, which is drawn opaque.
          if (L == P::FIXED_LEN_COLOR_MORPH_BLOCK2) {
            Color t, b;
            if (ReadColor(arg, 0, true, t) && ReadColor(arg, 8, true, b)) pushColor(t, b);
          } else if (L == P::FIXED_LEN_COLOR_BLOCK3) {
            Color t;
            if (ReadColor(arg, 0, true, t)) pushColor(t, t);
          } else if (L == P::FIXED_LEN_COLOR_BLOCK2) {
            Color t;
            if (ReadColor(arg, 0, false, t)) pushColor(t, t);
          }
          splitUnderline();
          break;
        case P::RICHTEXT_LINK_BASE:
          link = DataPool<LinkData>::Get();
          link->arg = std::string(arg);
          link->xMin = penX;
          break;
        case P::RICHTEXT_UNDER_LINE_BASE: {
          WireData w;
          w.wireType = WireType::UnderWire;
          w.beginX = penX;
          w.uColor = ToColor32(top);
          under = w;
          break;
        }
        case P::RICHTEXT_LINK_END:
          if (!link) {
            consumed = false;
            break;
          }
          line->AddLinkData(std::move(link), penX - spacing);
          top = bottom = textColor;
          break;
        case P::RICHTEXT_COLOR_END:
          // An end tag on an empty stack is harmless and simply gives the base text colour.
          if (!m_Colors.empty()) m_Colors.pop_back();
          top = bottom = m_Colors.empty() ? textColor : m_Colors.back();
          splitUnderline();
          break;
        case P::RICHTEXT_UNDER_LINE_END:
          if (!under) {
            consumed = false;
            break;
          }
          under->endX = penX - spacing;
          line->AddWireData(*under);
          under.reset();
          break;
        // The style is one value, not a stack: bold opened inside italic gives BoldAndItalic, and
        // its end leaves Italic.
        case P::RICHTEXT_BOLD_BASE: style = style == Font::Italic ? Font::BoldAndItalic : Font::Bold; break;
        case P::RICHTEXT_BOLD_END: style = style == Font::BoldAndItalic ? Font::Italic : Font::Normal; break;
        case P::RICHTEXT_ITALIC_BASE: style = style == Font::Bold ? Font::BoldAndItalic : Font::Italic; break;
        case P::RICHTEXT_ITALIC_END:
          style = style == Font::Bold || style == Font::BoldAndItalic ? Font::Bold : Font::Normal;
          break;
        case P::RICHTEXT_SIZE_BASE: {
          int v = 0;
          if (!ReadInt(arg, v)) {
            consumed = false;
            break;
          }
          // The clamp limits what markup can ask of the font atlas. Sizes do not nest, so the end
          // tag returns to m_FontSize whatever came before.
          glyphSize = std::clamp(v, kMinGlyphSize, kMaxGlyphSize);
          break;
        }
        case P::RICHTEXT_SIZE_END: glyphSize = m_FontSize; break;
        case P::RICHTEXT_DELETE_LINE_BASE: {
          WireData w;
          w.wireType = WireType::DeleteWire;
          w.beginX = penX;
          // A strike takes the base text colour and, unlike an underline, is not split at colour
          // changes.
          w.uColor = m_TColor;
          strike = w;
          break;
        }
        case P::RICHTEXT_DELETE_LINE_END:
          if (!strike) {
            consumed = false;
            break;
          }
          strike->endX = penX - spacing;
          line->AddWireData(*strike);
          strike.reset();
          break;
        default: consumed = false; break;
      }
      if (consumed && L > 0) {
        // The loop's own increment supplies the last step: a tag of 8 characters at 5 sets i to
        // 12, and the next pass starts at 13.
        i += static_cast<size_t>(L) - 1;
        continue;
      }

      // The character step.
      const char32_t c = m_ParsedText[i];
      CharacterInfo info;
      // A glyph already in the atlas needs no request: one lookup instead of two.
      if (c != U'\n' && !font->GetCharacterInfo(c, info, glyphSize, style)) {
        const char32_t one[1] = {c};
        font->RequestCharactersInTexture(std::u32string_view(one, 1), glyphSize, style);
        font->GetCharacterInfo(c, info, glyphSize, style);
      }
      std::unique_ptr<AssetData> asset;
      if (code == P::RICHTEXT_RES_PATH_BASE && hasArg) {
        // The whole argument, commas included, is the key. A miss leaves asset empty, and the
        // tag's characters are then drawn as text.
        if (auto it = m_AssetDataDict.find(std::string(arg)); it != m_AssetDataDict.end()) {
          asset = DataPool<AssetData>::Get();
          *asset = it->second;
          asset->aType = P::RICHTEXT_RES_PATH_BASE;
          const std::vector<std::string_view> fields = SplitCommas(arg);
          float v = 0;
          // The third and fourth fields replace the loaded size, so "a,b,40,20" gives 40 by 20; a
          // missing or unreadable field keeps it. The record is a copy, so the dictionary's size
          // is not touched.
          if (fields.size() > 2 && ReadFloat(fields[2], v)) asset->width = v;
          if (fields.size() > 3 && ReadFloat(fields[3], v)) asset->height = v;
          // A line cannot ask for an image larger than the wrap width.
          const float limit = std::max(wrapWidth, 1.0f);
          // The floor of 1 in limit keeps clamp's bounds in order when the wrap width is 0 or
          // negative. At a wrap width of 100, a 250 by 40 image becomes 100 by 40; each side is
          // cut on its own.
          asset->width = std::clamp(asset->width, 0.0f, limit);
          asset->height = std::clamp(asset->height, 0.0f, limit);
        }
      } else if (code == P::RICHTEXT_EMOTE_BASE && hasArg) {
        int e = 0;
        if (P::ReadEmoteNumber(arg, e)) {
          const bool anim = e >= P::ANIM_EMOTE_IDX_BEGIN && e <= P::ANIM_EMOTE_IDX_END;
          // The path is built again here and must equal the key stored by PreLoadAsset, or the
          // emote is not found.
          const std::string path = P::EmotePath(anim ? animEmotePrefabPathFormat : emotePngPathFormat, std::to_string(e));
          if (auto it = m_AssetDataDict.find(path); it != m_AssetDataDict.end()) {
            asset = DataPool<AssetData>::Get();
            *asset = it->second;
            asset->aType = anim ? P::RICHTEXT_ANIM_EMOTE_BASE : P::RICHTEXT_EMOTE_BASE;
          }
        }
      }
      float stepW = asset ? asset->width : static_cast<float>(info.advance);
      const bool blank = c == U' ' || c == U'\t';
      float stepSpacing = spacing;
      accW += stepW + spacing;
      bool broke = false;
      // With wrap width 100, spacing 2 and advances of 30, accW runs 32, 64, 96, 128. The fourth
      // item gives 126 without its trailing spacing and breaks. An item that exactly reaches the
      // wrap width also breaks.
      if ((wrap && accW - spacing >= wrapWidth) || c == U'\n') {
        broke = true;
        // Takes off the item that moves down and the spacing before it: 128 - 32 - 2 = 94, which
        // is three advances and two gaps.
        line->width = std::max(0.0f, accW - (stepW + spacing) - spacing);
        // Open wires and links are closed on this line and reopened at 0 for the next. This must
        // happen before penX is reset and before the line is moved into m_Lines.
        if (under) {
          under->endX = penX - spacing;
          line->AddWireData(*under);
          under->beginX = 0;
        }
        if (strike) {
          strike->endX = penX - spacing;
          line->AddWireData(*strike);
          strike->beginX = 0;
        }
        if (link) {
          // The argument is copied first because AddLinkData takes the record away; both halves of
          // a wrapped link then report the same argument.
          std::string a = link->arg;
          line->AddLinkData(std::move(link), penX - spacing);
          link = DataPool<LinkData>::Get();
          link->arg = std::move(a);
          link->xMin = 0;
        }
        totalH += line->height;
        // A line that does not fit is dropped whole, along with everything after it. At height 50,
        // with lines of 20 and spacing 5, the running totals are 20, 45 and 70, so two lines
        // remain.
        if (truncate && totalH > H) {
          line->Release();
          DataPool<LineData>::Put(std::move(line));
          if (link) DataPool<LinkData>::Put(std::move(link));
          if (asset) DataPool<AssetData>::Put(std::move(asset));
          truncated = true;
          break;
        }
        m_PreferredWidth = std::max(m_PreferredWidth, line->width);
        if (c == U'\n') {
          // A newline takes no room, so the next line starts at 0. On a wrap the current item
          // becomes the first of the new line and already counts towards its width.
          stepW = 0;
          stepSpacing = 0;
          accW = 0;
        } else {
          accW = stepW + spacing;
        }
        totalH += m_LineSpacing;
        m_Lines.push_back(std::move(line));
        penX = 0;
        // No line is opened after the last character, so line can be null from here on; the check
        // below depends on that.
        if (i + 1 < n) line = newLine();
      }
      if (!line) {
        if (asset) DataPool<AssetData>::Put(std::move(asset));
        continue;
      }
      if (asset) {
        line->AddAssetData(std::move(asset), penX);
        // Skips the rest of the tag, as the consumed tags above do; the loop adds the final step.
        if (L > 0) i += static_cast<size_t>(L) - 1;
      } else if (!blank && c != U'\n') {
        if (!Same(top, lastTop)) top32 = ToColor32(lastTop = top);
        if (!Same(bottom, lastBottom)) bottom32 = ToColor32(lastBottom = bottom);
        line->AddCharData(c, info, penX + static_cast<float>(info.minX), penX + static_cast<float>(info.maxX), top32,
                          bottom32);
      }
      if (!(broke && c == U'\n')) penX += stepSpacing + stepW;
    }
    // A line reaches m_Lines only when a break closes it. One still open here goes back to its
    // pool, so characters after the last break are not drawn.
    if (line) {
      line->Release();
      DataPool<LineData>::Put(std::move(line));
    }
    if (link) DataPool<LinkData>::Put(std::move(link));
  }

  // Finishing: preferred height, the first line's top, each line's left edge.
  m_PreferredHeight = std::max(0.0f, totalH - m_LineSpacing);
  const float T = H * (1 - pivot.y);
  const int a = static_cast<int>(m_Alignment);
  float y = T;
  // Values 3 to 5 centre the block and 6 and above set it at the bottom. With H 100 and pivot 0.5,
  // T is 50, and text 40 high starts at 20 or -10. The min holds text taller than the rectangle at
  // its top edge, so it spills downwards only.
  if (a >= 3 && a <= 5) y = std::min(T, T - (H - m_PreferredHeight) / 2);
  if (a >= 6) y = std::min(T, T - (H - m_PreferredHeight));
  for (auto& l : m_Lines) {
    const int col = a % 3;
    l->x = col == 0 ? -W * pivot.x : col == 1 ? (W - l->width) / 2 - W * pivot.x : (W - l->width) - W * pivot.x;
    l->y = y;
    l->OnFinish();
    y -= l->height + m_LineSpacing;
  }
  SetVerticesDirty();
}

// ---- mesh

void QenRichText::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  static const Vector2 kOutline[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  auto quad = [&vh](const CharData& d, Vector2 off, const Color32* color) {
    UIVertex q[4] = {d.vertices0, d.vertices1, d.vertices2, d.vertices3};
    for (UIVertex& v : q) {
      v.position.x += off.x;
      v.position.y += off.y;
      if (color) v.color = *color;
    }
    // The index of the quad's first vertex, taken before the four are added; both triangles count
    // from it.
    const int s = vh.currentVertCount();
    for (const UIVertex& v : q) vh.AddVert(v);
    vh.AddTriangle(s, s + 1, s + 2);
    vh.AddTriangle(s, s + 2, s + 3);
  };
  for (auto& l : m_Lines)
    for (auto& d : l->charDatas) {
      // The four shifted copies go in before the glyph so that it is drawn over them. An outlined
      // glyph therefore costs 5 quads, or 20 vertices, while wires get one.
      if (d->cType == CharType::Normal && m_IsNeedOutLine)
        for (const Vector2& off : kOutline) quad(*d, off, &m_OutLineColor);
      quad(*d, Vector2(0, 0), nullptr);
    }
  // Tells the next Update that the layout has reached the mesh and the inline objects must be made
  // again.
  m_IsPopulateMeshDone = true;
}

// ---- assets

Ref<EngineObject> QenRichText::LoadAsset(const std::string& assetPath, const Type* assetType) {
  Ref<EngineObject> obj;
  // A loader that fails or answers something that is no asset answers none, and the text
  // carries on without that asset.
  if (Ref<Callables::AssetDelegate> loader = assetDelegate) {
    // The local loader reference keeps the delegate alive through the call even if the callback
    // replaces assetDelegate.
    try {
      obj = loader->Invoke(assetPath, assetType);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("QenRichText: the asset loader failed: ") + e.what());
    }
  }
  if (!obj) Debug::Log("===============QenRichText.LoadAsset asset not exit!!! 资源不存在！！！：" + assetPath);
  return obj;
}

void QenRichText::PreLoadAsset() {
  // Rebuilt from nothing on each parse. An asset that fails to load or has the wrong type gets no
  // entry, so Layout finds nothing for it.
  m_AssetDataDict.clear();
  const RectTransform* ref = nullptr;
  if (Transform* t = transform())
    for (Transform* c : t->children())
      if (c->gameObject()->name() == m_RefHeightGoName)
        if ((ref = RectTransform::Of(c))) break;
  for (const auto& [path, kind] : m_PreLoadAssetDic) {
    Ref<EngineObject> obj;
    Vector2 size;
    if (kind == P::RICHTEXT_ANIM_EMOTE_BASE) {
      obj = LoadAsset(path, GameObject::StaticType());
      auto* go = dynamic_cast<GameObject*>(obj.Get());
      const RectTransform* r = go ? RectTransform::Of(go->transform()) : nullptr;
      if (!r) continue;
      size = r->rect().size();
    } else if (kind == P::RICHTEXT_EMOTE_BASE || kind == P::RICHTEXT_RES_PATH_BASE) {
      obj = LoadAsset(path, Sprite::StaticType());
      auto* sprite = dynamic_cast<Sprite*>(obj.Get());
      if (!sprite) continue;
      size = sprite->rect().size();
    } else {
      continue;
    }
    if (m_AssetDataDict.count(path)) continue;
    if (ref) {
      const float refH = ref->rect().height;
      if (size.y != 0) {
        // Width first, while size.y still holds the original height: a 64 by 32 image with a
        // reference height of 24 becomes 48 by 24. The zero test above keeps this from dividing by
        // zero.
        size.x = size.x * (refH / size.y);
        size.y = refH;
      } else {
        static LogOnce<> zeroHeight("rich text zero-height asset", ProcessState::Layer::World);
        if (zeroHeight.First()) Debug::LogWarning("QenRichText: an inline asset of height 0 keeps its size: " + path);
      }
    }
    AssetData d;
    d.assetPath = path;
    d.aType = kind;
    d.obj = obj;
    d.width = size.x;
    d.height = size.y;
    m_AssetDataDict.emplace(path, std::move(d));
  }
}

void QenRichText::ClearAssetGo() {
  GameObject* self = gameObject();
  if (!Alive(self)) return;
  // Finds the objects made by Update through the marker component it puts on each. The text's own
  // object is skipped even when marked, so other children and the text itself survive.
  std::vector<Ref<QenAssetIdentify>> marks = self->GetComponentsInChildren<QenAssetIdentify>(true);
  for (auto& m : marks) {
    GameObject* go = m->gameObject();
    if (!go || go == self) continue;
    EngineObject::Destroy(go);
  }
}

void QenRichText::FontTextureRebuilt(Font* changedFont) {
  // A rebuilt atlas makes the UVs stored in the lines stale. Only flags are set, since a glyph
  // request inside Layout can itself cause a rebuild. Both are needed: Update returns early unless
  // m_IsPopulateMeshDone is set.
  if (m_Font && changedFont == m_Font.Get()) {
    m_IsFontTextureDirty = true;
    m_IsPopulateMeshDone = true;
  }
}

// ---- lifecycle

void QenRichText::Start() {
  // The fallback becomes the font of all rich texts, as m_Font is shared.
  if (!m_Font) m_Font = Font::GetBuiltin("Arial.ttf");
  // Guards against a second listener; OnDestroy could remove only the last one stored.
  if (!subscribed_) {
    fontListener_ = Font::textureRebuilt().Add(this, [w = this](Font* f) { w->FontTextureRebuilt(f); });
    subscribed_ = true;
  }
  ParseText();
  UpdateLines();
}

void QenRichText::Update() {
  // The latch makes the callback fire once per press, and only when the press lasts longer than
  // the limit; the next OnPointerDown clears it.
  if (m_IsPointerDown && !m_IsLongPress && Time::time() - m_CurrentPressTime > kLongPressSeconds) {
    m_IsLongPress = true;
    if (Ref<Callables::LongPressDelegate> f = onLongPress) f->Invoke();
  }
  if (!m_IsPopulateMeshDone) return;
  m_IsPopulateMeshDone = false;
  // The previous objects go first, or each mesh rebuild would add another set on top.
  ClearAssetGo();
  GameObject* self = gameObject();
  for (auto& l : m_Lines)
    for (auto& a : l->assetDatas) {
      Ref<GameObject> go;
      if (a->aType == P::RICHTEXT_ANIM_EMOTE_BASE) {
        auto* tpl = dynamic_cast<GameObject*>(a->obj.Get());
        if (!Alive(tpl)) continue;
        go = EngineObject::Instantiate(tpl, nullptr);
        // Both branches must leave a RectTransform on the object, because the static_cast below
        // relies on it.
        if (!RectTransform::Of(go->transform())) go->AddComponent<RectTransform>();
      } else {
        go = GameObject::Create("QenAsset");
        go->AddComponent<RectTransform>();
        Ref<Image> img = go->AddComponent<Image>();
        img->sprite = Ref<Sprite>(dynamic_cast<Sprite*>(a->obj.Get()));
        // Keeps the image from catching pointer hits, so a click on it can still reach the text
        // and its links.
        img->raycastTarget = false;
      }
      go->AddComponent<QenAssetIdentify>();
      go->transform()->SetParent(self->transform(), false);
      auto* rt = static_cast<RectTransform*>(go->transform());
      // Matches the centre coordinates that OnFinish stored; another pivot would shift each asset
      // by part of its size.
      rt->SetPivot(Vector2(0.5f, 0.5f));
      rt->SetAnchorMin(Vector2(0, 1));
      rt->SetAnchorMax(Vector2(0, 1));
      rt->SetLocalScale(Vector3(1, 1, 1));
      rt->SetLocalPosition(Vector3(a->x, a->y, l->z));
      rt->SetSizeDelta(Vector2(a->width, a->height));
    }
  if (m_IsAutoAdaptiveWidthHeight) {
    if (auto* rt = const_cast<RectTransform*>(RectTransform::Of(transform()))) {
      const bool hOver = m_HorizontalOverflow == HorizontalWrapMode::Overflow;
      const bool vOver = m_VerticalOverflow == VerticalWrapMode::Overflow;
      Vector2 size = rt->sizeDelta();
      // Only an overflowing axis follows the text. With wrapping across and overflow down, the
      // width stays as set and the height becomes the preferred height.
      if (hOver) size.x = m_PreferredWidth;
      if (vOver) size.y = m_PreferredHeight;
      if (hOver || vOver) rt->SetSizeDelta(size);
    }
  }
  if (m_IsFontTextureDirty) {
    m_IsFontTextureDirty = false;
    // Asks for new glyph positions and UVs, and through SetVerticesDirty for another mesh pass,
    // which brings the inline objects up to date in a later Update.
    UpdateLines();
  }
}

void QenRichText::OnDestroy() {
  // The listener captures this object, so it must be removed before the object goes away.
  if (subscribed_) Font::textureRebuilt().Remove(fontListener_);
  subscribed_ = false;
  ClearAssetGo();
  for (auto& l : m_Lines) {
    l->Release();
    DataPool<LineData>::Put(std::move(l));
  }
  m_Lines.clear();
  m_AssetDataDict.clear();
  onLinkClick.Reset();
  onClick.Reset();
  onLongPress.Reset();
}

// ---- pointer input

void QenRichText::OnPointerDown(PointerEventData*) {
  m_CurrentPressTime = Time::time();
  m_IsPointerDown = true;
  m_IsLongPress = false;
}
void QenRichText::OnPointerUp(PointerEventData*) { m_IsPointerDown = false; }
// Leaving the text ends the press, so no long press can fire until a new pointer down.
void QenRichText::OnPointerExit(PointerEventData*) { m_IsPointerDown = false; }
void QenRichText::OnBeginDrag(PointerEventData*) { m_IsDrag = true; }
void QenRichText::OnEndDrag(PointerEventData*) { m_IsDrag = false; }

void QenRichText::OnPointerClick(PointerEventData* eventData) {
  // A press that already counted as long, or one being dragged, is not a click. Without
  // onLinkClick nothing fires, not even onClick.
  if (m_IsLongPress || !eventData || !onLinkClick || m_IsDrag) return;
  Ref<GameObject> camGo = GameObject::Find("UICamera");
  Ref<Camera> cam = camGo ? camGo->GetComponent<Camera>() : nullptr;
  if (!Alive(cam)) return;
  auto* rt = const_cast<RectTransform*>(RectTransform::Of(transform()));
  if (!rt) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, eventData->position, cam.Get(), local)) return;
  bool anyLink = false;
  for (auto& l : m_Lines)
    for (auto& k : l->linkDatas) {
      anyLink = true;
      // The right and top edges are excluded, so a point on the border of two touching rectangles
      // belongs to one of them. The first match ends the search.
      if (local.x >= k->xMin && local.x < k->xMax && local.y >= k->yMin && local.y < k->yMax) {
        const std::string arg = k->arg;  // the handler may change the text
        if (Ref<Callables::StringDelegate> f = onLinkClick) f->Invoke(arg);
        // Returning at once also matters because the handler may have rebuilt m_Lines, which both
        // loops are walking.
        return;
      }
    }
  // Reached only when no link was hit; onClick fires only if the text holds at least one link.
  if (Ref<Callables::ClickDelegate> f = onClick; anyLink && f) f->Invoke();
}

// ---- copies

void QenRichText::CopyTo(QenRichText& t) const {
  // Fields are written directly, not through the setters, so no parse or layout runs on the copy;
  // its own Start does that. Lines, loaded assets, delegates and pointer state are not carried
  // over, so a new setting must be added here to survive cloning.
  MaskableGraphic::CopyTo(t);
  t.m_Text = m_Text;
  t.m_FontSize = m_FontSize;
  t.m_LineHeght = m_LineHeght;
  t.m_LineSpacing = m_LineSpacing;
  t.m_OffCharX = m_OffCharX;
  t.m_MaxChars = m_MaxChars;
  t.m_IsCustomWidthToNewLine = m_IsCustomWidthToNewLine;
  t.m_CustomWidthToNewLine = m_CustomWidthToNewLine;
  t.m_IsNeedOutLine = m_IsNeedOutLine;
  t.m_OutLineColor = m_OutLineColor;
  t.m_TColor = m_TColor;
  t.m_IsAutoAdaptiveWidthHeight = m_IsAutoAdaptiveWidthHeight;
  t.m_HorizontalOverflow = m_HorizontalOverflow;
  t.m_VerticalOverflow = m_VerticalOverflow;
  t.m_Alignment = m_Alignment;
  t.m_EnableRichText = m_EnableRichText;
  t.m_RefHeightGoName = m_RefHeightGoName;
}

Ref<Component> QenRichText::Clone() const {
  Ref<QenRichText> t(new QenRichText());
  CopyTo(*t);
  return t;
}

// ---- the script-facing form

OVYRA_TYPE_IMPL(LuaRichText, QenRichText, "", kGameModule, kTypeNone)

LuaRichText::LuaRichText() {
  // The forwarders stay beside what scripts add, and go when a script assigns the field.
  onLinkClick = MakeDelegate<Callables::StringDelegate>([this](std::string arg) { LinkDelegate(arg); }, this);
  // Since the constructor fills onLinkClick, the test in OnPointerClick passes even when a script
  // sets only clickFunc.
  onClick = MakeDelegate<Callables::ClickDelegate>([this] { ClickDelegate(); }, this);
  onLongPress = MakeDelegate<Callables::LongPressDelegate>([this] { LongPressDelegate(); }, this);
}

void LuaRichText::LinkDelegate(const std::string& arg) {
  // func is read at call time, so scripts may set or change it after construction. The local
  // reference keeps the function alive if the handler replaces it during the call.
  if (Ref<Callables::StringDelegate> f = func) f->Invoke(arg);
}
void LuaRichText::ClickDelegate() {
  if (Ref<Callables::ClickDelegate> f = clickFunc) f->Invoke();
}
void LuaRichText::LongPressDelegate() {
  if (Ref<Callables::LongPressDelegate> f = longPressFunc) f->Invoke();
}

void LuaRichText::DropReferences() {
  // Script functions are released before the base class drops its own references.
  func.Reset();
  clickFunc.Reset();
  longPressFunc.Reset();
  QenRichText::DropReferences();
}

Ref<Component> LuaRichText::Clone() const {
  // The constructor binds the forwarders to the new object, so the copy's events reach its own
  // script functions and not those of the source.
  Ref<LuaRichText> t(new LuaRichText());
  CopyTo(*t);
  return t;
}

}  // namespace OvyraExtend
