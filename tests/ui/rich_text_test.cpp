// The rich-text component over the built-in font: line layout (wrapping, breaks, overflow,
// truncation, colours and gradients, styles and sizes, wires, links, inline assets,
// alignment), the mesh with outlines, the rebuild after the atlas grows, the reference
// height of inline assets, and pointer input (link clicks, plain clicks, long presses).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIControls.h"
#include "tests/support/LogCapture.h"
#include "ui/richtext/QenRichText.h"

namespace rich_text_test {

using namespace OvyraEngine;
using namespace OvyraExtend;
using RT = QenRichText;

class RichText : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    Font::ResetBuiltin();
    font = Font::GetBuiltin("Arial.ttf");
    ASSERT_TRUE(font);
    RT::assetDelegate.Reset();
    go = GameObject::Create("rich");
    rect = static_cast<RectTransform*>(go->AddComponent<RectTransform>().Get());
    rect->SetSizeDelta(Vector2(200, 100));
    rect->SetPivot(Vector2(0, 1));
    text = go->AddComponent<QenRichText>();
    text->SetFont(font.Get());
  }
  void TearDown() override {
    RT::assetDelegate.Reset();
    Engine::Reset();
    text->SetFont(nullptr);
    Font::ResetBuiltin();
  }
  int Advance(char32_t c, int size = 28, int style = 0) {
    font->RequestCharactersInTexture(std::u32string(1, c), size, style);
    CharacterInfo info;
    EXPECT_TRUE(font->GetCharacterInfo(c, info, size, style));
    return info.advance;
  }
  // The glyph records of a line (wires left out).
  static std::vector<const RT::CharData*> Glyphs(const RT::LineData& l) {
    std::vector<const RT::CharData*> out;
    for (auto& d : l.charDatas)
      if (d->cType == RT::CharType::Normal) out.push_back(d.get());
    return out;
  }
  size_t AllGlyphs() const {
    size_t n = 0;
    for (auto& line : text->lines()) n += Glyphs(*line).size();
    return n;
  }
  static Ref<Sprite> MakeSprite(const char* name, float w, float h) {
    return MakeRef<Sprite>(name, MakeRef<Texture2D>(name, static_cast<int>(w), static_cast<int>(h), std::vector<uint8_t>{}),
                           Rect(0, 0, w, h), Vector2(0.5f, 0.5f));
  }

  Ref<Font> font;
  Ref<GameObject> go;
  RectTransform* rect = nullptr;
  Ref<QenRichText> text;
};

TEST_F(RichText, LinesBreakAtTheWrapWidthAtNewlinesAndNowhereElse) {
  text->SetText("");
  EXPECT_TRUE(text->lines().empty());
  EXPECT_FLOAT_EQ(text->preferredHeight(), 0);

  text->SetText("a");
  ASSERT_EQ(text->lines().size(), 1u);
  EXPECT_GE(text->lines()[0]->height, 40);
  EXPECT_FLOAT_EQ(text->preferredWidth(), static_cast<float>(Advance('a')));
  EXPECT_FLOAT_EQ(text->preferredHeight(), text->lines()[0]->height);

  struct Case {
    const char* in;
    bool customWrap;
    float wrap;
    RT::HorizontalWrapMode mode;
    size_t lines;
    std::vector<size_t> glyphs;  // per line
  };
  const Case cases[] = {
      {"x<r>y", false, 0, RT::HorizontalWrapMode::Wrap, 2, {1, 1}},
      {"x\n", false, 0, RT::HorizontalWrapMode::Wrap, 2, {1, 0}},
      // A single character wider than the wrap width leaves an empty line before it.
      {"W", true, 5, RT::HorizontalWrapMode::Wrap, 2, {0, 1}},
      {"aaaaaaaaaaaaaaaaaaaa", true, 100, RT::HorizontalWrapMode::Overflow, 1, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    text->SetIsCustomWidthToNewLine(c.customWrap);
    text->SetCustomWidthToNewLine(c.wrap);
    text->SetHorizontalOverflow(c.mode);
    text->SetText(c.in);
    ASSERT_EQ(text->lines().size(), c.lines);
    for (size_t l = 0; l < c.lines; ++l) {
      EXPECT_EQ(Glyphs(*text->lines()[l]).size(), c.glyphs[l]) << l;
      EXPECT_GE(text->lines()[l]->height, 40);
    }
  }
  // Overflow: the preferred width is the widest line, whatever the rect.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 20 * Advance('a') + 19 * 8.0f);

  // A word wider than the wrap width: the character that reaches it starts the next line.
  text->SetHorizontalOverflow(RT::HorizontalWrapMode::Wrap);
  const float step = static_cast<float>(Advance('m')) + 8;
  int fit = 0;  // characters whose accumulated width, less one spacing, stays below 100
  while ((fit + 1) * step - 8 < 100) ++fit;
  text->SetText(std::string(static_cast<size_t>(fit + 2), 'm'));
  ASSERT_EQ(text->lines().size(), 2u);
  EXPECT_EQ(Glyphs(*text->lines()[0]).size(), static_cast<size_t>(fit));
  EXPECT_EQ(Glyphs(*text->lines()[1]).size(), 2u);
  CharacterInfo m;
  font->GetCharacterInfo('m', m, 28);
  const RT::LineData& second = *text->lines()[1];
  EXPECT_FLOAT_EQ(Glyphs(second)[0]->vertices0.position.x, second.x + m.minX);
  EXPECT_FLOAT_EQ(text->lines()[0]->width, fit * step - 8);
}

TEST_F(RichText, TruncationAlignmentAndThePreferredHeight) {
  // Lines of 40 in a rect 100 high: the third (total 120) and all later ones are dropped.
  text->SetText("a\nb\nc\nd");
  ASSERT_EQ(text->lines().size(), 2u);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 120);
  EXPECT_FLOAT_EQ(text->lines()[0]->y, 0);  // pivot at the top: T = 0
  EXPECT_FLOAT_EQ(text->lines()[1]->y, -40);
  text->SetVerticalOverflow(RT::VerticalWrapMode::Overflow);
  EXPECT_EQ(text->lines().size(), 4u);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 160);

  // Middle and lower alignments move short text down; text taller than the rect starts at
  // the top. Centred columns use the rect width.
  rect->SetPivot(Vector2(0.5f, 0.5f));
  struct Case {
    const char* in;
    RT::TextAnchor a;
    float y0;
  };
  const Case cases[] = {
      {"a", RT::TextAnchor::UpperLeft, 50},    {"a", RT::TextAnchor::MiddleCenter, 20},
      {"a", RT::TextAnchor::LowerRight, -10},   {"a\nb\nc", RT::TextAnchor::MiddleCenter, 50},
      {"a\nb\nc", RT::TextAnchor::LowerLeft, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    text->SetAlignment(c.a);
    text->SetText(c.in);
    ASSERT_FALSE(text->lines().empty());
    EXPECT_FLOAT_EQ(text->lines()[0]->y, c.y0) << static_cast<int>(c.a);
    const float w = text->lines()[0]->width;
    const int col = static_cast<int>(c.a) % 3;
    EXPECT_FLOAT_EQ(text->lines()[0]->x, col == 0 ? -100 : col == 1 ? (200 - w) / 2 - 100 : 200 - w - 100);
  }
}

TEST_F(RichText, ColoursGradientsStylesAndSizes) {
  const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), black(0, 0, 0, 255);
  auto same = [](Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  text->SetText("<color=FF0000FF>r<color=00FF00FF>g</color>r</color>k");
  ASSERT_EQ(text->lines().size(), 1u);
  auto g = Glyphs(*text->lines()[0]);
  ASSERT_EQ(g.size(), 4u);
  EXPECT_TRUE(same(g[0]->vertices0.color, red));
  EXPECT_TRUE(same(g[1]->vertices0.color, green));
  EXPECT_TRUE(same(g[2]->vertices0.color, red));
  EXPECT_TRUE(same(g[3]->vertices0.color, black));
  EXPECT_TRUE(text->colors().empty());

  // Top to bottom gradient from one 16-digit tag; the short forms of "#".
  struct Case {
    const char* in;
    Color32 top, bottom;
  };
  const Case cases[] = {
      {"<color=FF0000FF0000FFFF>x</color>", red, blue},
      {"<color=#00FF00>x", green, green},
      {"<color=#0000FFFF>x", blue, blue},
      {"<color=#FF0000FF0000FFFF>x", red, blue},
      {"<color=FF00>x", black, black},      // other lengths are consumed without a change
      {"<color=GG0000FF>x", black, black},  // so are digits that are not hex
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    text->SetText(c.in);
    auto x = Glyphs(*text->lines()[0]);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_TRUE(same(x[0]->vertices0.color, c.top));
    EXPECT_TRUE(same(x[0]->vertices1.color, c.top));
    EXPECT_TRUE(same(x[0]->vertices2.color, c.bottom));
    EXPECT_TRUE(same(x[0]->vertices3.color, c.bottom));
  }

  // Styles nest; sizes are glyphs of their own, and a size that is no number shows as text.
  CharacterInfo info;
  text->SetText("<b><i>x</b>y");
  EXPECT_TRUE(font->GetCharacterInfo('x', info, 28, Font::BoldAndItalic));
  EXPECT_TRUE(font->GetCharacterInfo('y', info, 28, Font::Italic));
  EXPECT_FALSE(font->GetCharacterInfo('y', info, 28, Font::Normal));
  text->SetText("<size=40>A</size>b");
  EXPECT_TRUE(font->GetCharacterInfo('A', info, 40));
  EXPECT_TRUE(font->GetCharacterInfo('b', info, 28));
  EXPECT_FALSE(font->GetCharacterInfo('b', info, 40));
  text->SetText("<size=big>");
  EXPECT_EQ(AllGlyphs(), 10u);
  // A line cannot grow glyphs beyond 128 or below 1.
  text->SetText("<size=100000>Q<size=-5>R");
  EXPECT_TRUE(font->GetCharacterInfo('Q', info, 128));
  EXPECT_TRUE(font->GetCharacterInfo('R', info, 1));
}

TEST_F(RichText, WiresAndLinkRectangles) {
  const float sp = 8;
  text->SetText("<url=item1>sword</url>");
  ASSERT_EQ(text->lines().size(), 1u);
  const RT::LineData& l = *text->lines()[0];
  ASSERT_EQ(l.linkDatas.size(), 1u);
  const RT::LinkData& k = *l.linkDatas[0];
  float end = 0;
  for (char c : std::string("sword")) end += static_cast<float>(Advance(static_cast<char32_t>(c))) + sp;
  EXPECT_EQ(k.arg, "item1");
  EXPECT_FLOAT_EQ(k.xMin, l.x);
  EXPECT_FLOAT_EQ(k.xMax, l.x + end - sp);
  EXPECT_FLOAT_EQ(k.yMax - k.yMin, l.charMaxHeight);
  EXPECT_FLOAT_EQ(k.yMin, l.y - l.height);

  // After the link the text colour is back, even inside an outer colour.
  text->SetText("<color=FF0000FF><url=a>s</url>t</color>");
  auto g = Glyphs(*text->lines()[0]);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[1]->vertices0.color.r, 0);

  // An underline across a break: one wire on each line, the second from 0.
  text->SetIsCustomWidthToNewLine(true);
  text->SetCustomWidthToNewLine(100);
  text->SetText("<u>mmmmmmmmm</u>");
  ASSERT_EQ(text->lines().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const RT::LineData& line = *text->lines()[i];
    int wires = 0;
    for (auto& d : line.charDatas)
      if (d->cType == RT::CharType::UnderWire) {
        ++wires;
        if (i == 1) {
          EXPECT_FLOAT_EQ(d->vertices0.position.x, line.x);
        }
      }
    EXPECT_EQ(wires, 1) << i;
  }
  // A link across the break gives a rectangle on each line with the same argument.
  text->SetText("<url=long>mmmmmmmmm</url>");
  ASSERT_EQ(text->lines().size(), 2u);
  ASSERT_EQ(text->lines()[1]->linkDatas.size(), 1u);
  EXPECT_EQ(text->lines()[1]->linkDatas[0]->arg, "long");
  EXPECT_FLOAT_EQ(text->lines()[1]->linkDatas[0]->xMin, text->lines()[1]->x);
  // Closing tags with nothing open show as text.
  text->SetVerticalOverflow(RT::VerticalWrapMode::Overflow);
  text->SetText("</u></d></url>");
  EXPECT_EQ(AllGlyphs(), 14u);
}

TEST_F(RichText, MeshHasFiveQuadsPerOutlinedGlyphAndOnePerWire) {
  text->SetText("<u>ab</u>");
  text->Rebuild();
  EXPECT_EQ(text->mesh().currentVertCount(), 3 * 4);
  text->SetIsNeedOutLine(true);
  text->SetOutLineColor(Color32(9, 8, 7, 255));
  text->Rebuild();
  const VertexHelper& vh = text->mesh();
  ASSERT_EQ(vh.currentVertCount(), (5 + 5 + 1) * 4);
  ASSERT_EQ(vh.currentIndexCount(), 11 * 6);
  // Outline copies first, moved by (1, 1), (1, -1), (-1, -1), (-1, 1), then the glyph.
  const Vector3 glyph = vh.positions[16];
  const Vector2 offs[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(vh.positions[static_cast<size_t>(4 * k)], glyph + Vector3(offs[k].x, offs[k].y, 0)) << k;
    EXPECT_EQ(vh.colors[static_cast<size_t>(4 * k)].r, 9);
    EXPECT_EQ(vh.uv0[static_cast<size_t>(4 * k)], vh.uv0[16]);
  }
  for (int q = 0; q < 11; ++q) {
    const auto t = static_cast<size_t>(6 * q);
    EXPECT_EQ(vh.indices[t], 4 * q);
    EXPECT_EQ(vh.indices[t + 2], 4 * q + 2);
    EXPECT_EQ(vh.indices[t + 5], 4 * q + 3);
  }
  EXPECT_EQ(text->mainTexture(), font->material()->mainTexture());
}

TEST_F(RichText, AnAtlasRebuildLaysTheTextOutOnceMore) {
  Ref<GameObject> other = GameObject::Create("other");
  other->AddComponent<RectTransform>()->SetSizeDelta(Vector2(200, 100));
  Ref<QenRichText> second = other->AddComponent<QenRichText>();
  text->SetText("hello");
  second->SetText("world");
  Engine::Frame(0.02f);  // both start and lay out
  Engine::Frame(0.02f);
  const int before = text->layoutCount(), beforeOther = second->layoutCount();
  const int rebuilds = font->atlasRebuilds();
  std::string many;
  for (char32_t c = U'\u4e00'; c < U'\u4e00' + 80; ++c) AppendUtf8(many, c);
  font->RequestCharactersInTexture(many, 100);
  ASSERT_GT(font->atlasRebuilds(), rebuilds);
  Engine::Frame(0.02f);
  EXPECT_EQ(text->layoutCount(), before + 1);
  EXPECT_EQ(second->layoutCount(), beforeOther + 1);
  Engine::Frame(0.02f);
  Engine::Frame(0.02f);
  EXPECT_EQ(text->layoutCount(), before + 1);
  // The fresh layout samples the moved glyphs.
  CharacterInfo h;
  ASSERT_TRUE(font->GetCharacterInfo('h', h, 28));
  EXPECT_EQ(Glyphs(*text->lines()[0])[0]->vertices0.uv0, h.uvTopLeft);
}

TEST_F(RichText, InlineAssetsArePreloadedScaledAndPlacedTheFrameAfterTheMesh) {
  OvyraTest::LogCapture log;
  // Before its image can be loaded the emote tag shows as text, and the miss is logged.
  text->SetText("<emote=5>");
  EXPECT_EQ(AllGlyphs(), 9u);
  EXPECT_TRUE(text->assetDataDict().empty());
  bool logged = false;
  for (const auto& line : log.Texts())
    logged |= line.find("===============QenRichText.LoadAsset asset not exit!!! 资源不存在！！！："
                        "Assets/QenRichText/Atlas/i5.png") != std::string::npos;
  EXPECT_TRUE(logged);

  std::vector<std::string> asked;
  Ref<Sprite> emote = MakeSprite("i5", 64, 48);
  RT::assetDelegate = MakeDelegate<Callables::AssetDelegate>([&](std::string path, const Type* type) -> Ref<EngineObject> {
    asked.push_back(path);
    const bool prefab = path.find(".prefab") != std::string::npos;
    EXPECT_EQ(type, prefab ? GameObject::StaticType() : Sprite::StaticType()) << path;
    return path == "Assets/QenRichText/Atlas/i5.png" || path == "ui,icon,20,10" ? Ref<EngineObject>(emote) : nullptr;
  });
  text->SetText("a<emote=5>b");
  ASSERT_EQ(text->lines().size(), 1u);
  const RT::LineData& l = *text->lines()[0];
  EXPECT_EQ(Glyphs(l).size(), 2u);
  ASSERT_EQ(l.assetDatas.size(), 1u);
  EXPECT_FLOAT_EQ(l.height, 48);
  const RT::AssetData& a = *l.assetDatas[0];
  EXPECT_FLOAT_EQ(a.width, 64);
  EXPECT_FLOAT_EQ(a.x, l.x + Advance('a') + 8 + 32);  // the centre
  EXPECT_FLOAT_EQ(a.y, l.y - 48 + 24);
  EXPECT_EQ(asked, std::vector<std::string>{"Assets/QenRichText/Atlas/i5.png"});

  // The objects come the frame after the mesh, raycast off, and go with the next layout.
  text->Rebuild();
  Engine::Frame(0.02f);
  auto marks = go->GetComponentsInChildren<QenAssetIdentify>(true);
  ASSERT_EQ(marks.size(), 1u);
  Ref<Image> img = marks[0]->gameObject()->GetComponent<Image>();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->sprite, emote);
  EXPECT_FALSE(img->raycastTarget);
  auto* art = static_cast<RectTransform*>(marks[0]->transform());
  EXPECT_EQ(art->sizeDelta(), Vector2(64, 48));
  EXPECT_EQ(art->pivot(), Vector2(0.5f, 0.5f));
  text->SetText("none");
  Engine::Frame(0.02f);
  Engine::Frame(0.02f);
  EXPECT_TRUE(go->GetComponentsInChildren<QenAssetIdentify>(true).empty());

  // "res=" sizes come from the tag; a reference child fixes the height: 64 x 32 -> 60 x 30.
  text->SetText("<res=ui,icon,20,10>");
  ASSERT_EQ(text->lines()[0]->assetDatas.size(), 1u);
  EXPECT_FLOAT_EQ(text->lines()[0]->assetDatas[0]->width, 20);
  EXPECT_FLOAT_EQ(text->lines()[0]->assetDatas[0]->height, 10);
  text->SetText("<res=ui,icon,99999,99999>");  // not preloaded under that name: text
  EXPECT_TRUE(text->lines()[0]->assetDatas.empty());
  Ref<GameObject> ref = GameObject::Create("QenRichTextRefHeightGo");
  static_cast<RectTransform*>(ref->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(10, 30));
  ref->transform()->SetParent(go->transform(), false);
  emote = MakeSprite("i5", 64, 32);
  text->SetText("<emote=5>");
  ASSERT_EQ(text->assetDataDict().size(), 1u);
  EXPECT_FLOAT_EQ(text->assetDataDict().begin()->second.width, 60);
  EXPECT_FLOAT_EQ(text->assetDataDict().begin()->second.height, 30);
  // A sprite of height 0 keeps its size rather than dividing by it.
  emote = MakeSprite("i5", 64, 0);
  text->SetText("<emote=5> ");
  EXPECT_FLOAT_EQ(text->assetDataDict().begin()->second.width, 64);
  EXPECT_FLOAT_EQ(text->assetDataDict().begin()->second.height, 0);

  // Animated emotes need an object template; the installed loader gives sprites only.
  asked.clear();
  text->SetText("<emote=512>");
  EXPECT_EQ(asked, std::vector<std::string>{"Assets/QenRichText/Prefabs/i512.prefab"});
  EXPECT_TRUE(text->assetDataDict().empty());
}

TEST_F(RichText, ClicksLongPressesAndLinks) {
  Ref<GameObject> camGo = GameObject::Create("UICamera");
  camGo->AddComponent<Camera>();
  text->SetText("<url=item1>sword</url> plain");
  std::vector<std::string> trace;
  text->onLinkClick = MakeDelegate<Callables::StringDelegate>([&](std::string arg) { trace.push_back("link " + arg); });
  text->onClick = MakeDelegate<Callables::ClickDelegate>([&] { trace.push_back("click"); });
  text->onLongPress = MakeDelegate<Callables::LongPressDelegate>([&] { trace.push_back("long"); });
  const RT::LinkData& k = *text->lines()[0]->linkDatas[0];
  Ref<PointerEventData> onLink = MakeRef<PointerEventData>();
  onLink->position = Vector2((k.xMin + k.xMax) / 2, (k.yMin + k.yMax) / 2);
  Ref<PointerEventData> beside = MakeRef<PointerEventData>();
  beside->position = Vector2(k.xMax + 30, (k.yMin + k.yMax) / 2);

  auto press = [&](float seconds, PointerEventData* at) {
    ExecuteEvents::Execute(go.Get(), at, &IPointerDownHandler::OnPointerDown);
    for (float t = 0; t < seconds; t += 0.1f) Engine::Frame(0.1f);
    ExecuteEvents::Execute(go.Get(), at, &IPointerUpHandler::OnPointerUp);
    ExecuteEvents::Execute(go.Get(), at, &IPointerClickHandler::OnPointerClick);
  };
  press(1.5f, onLink.Get());
  EXPECT_EQ(trace, std::vector<std::string>{"long"});
  trace.clear();
  press(0.5f, onLink.Get());
  press(0.5f, beside.Get());
  EXPECT_EQ(trace, (std::vector<std::string>{"link item1", "click"}));

  // While dragging, without a link handler, or without links, no click is taken.
  trace.clear();
  ExecuteEvents::Execute(go.Get(), onLink.Get(), &IBeginDragHandler::OnBeginDrag);
  press(0.1f, onLink.Get());
  ExecuteEvents::Execute(go.Get(), onLink.Get(), &IEndDragHandler::OnEndDrag);
  text->onLinkClick.Reset();
  press(0.1f, beside.Get());
  text->onLinkClick = MakeDelegate<Callables::StringDelegate>([&](std::string arg) { trace.push_back("link " + arg); });
  text->SetText("no links");
  press(0.1f, beside.Get());
  EXPECT_TRUE(trace.empty());
  // Without the UI camera object clicks are ignored.
  text->SetText("<url=x>s</url>");
  EngineObject::DestroyImmediate(camGo.Get());
  press(0.1f, onLink.Get());
  EXPECT_TRUE(trace.empty());
}

}  // namespace rich_text_test
