// Rich-text layout of a 1,000-character chat text with 20 tags, beside the same characters
// laid out without markup through the same glyph cache; reported beside them, a bare loop
// over those glyphs (lookup, pen advance and one quad each) and the layout plus mesh that
// an atlas rebuild costs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "ui/richtext/QenRichText.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// 20 tags (10 pairs) among plain words, 1,000 characters in all.
std::string ChatText() {
  std::string s;
  const char* pairs[][2] = {{"<color=FF0000FF>", "</color>"}, {"<b>", "</b>"}, {"<u>", "</u>"},
                            {"<url=item1>", "</url>"},          {"<i>", "</i>"}};
  int tags = 0;
  while (s.size() < 1000) {
    if (tags < 20 && s.size() % 90 < 10) {
      s += pairs[(tags / 2) % 5][tags % 2];
      ++tags;
    }
    s += "word ";
  }
  s.resize(1000);
  return s;
}

struct Fixture {
  Ref<GameObject> go;
  Ref<QenRichText> text;
  Ref<Font> font;
  Fixture() {
    Debug::SetEcho(false);
    Engine::Reset();
    font = Font::GetBuiltin("Arial.ttf");
    go = GameObject::Create("chat");
    static_cast<RectTransform*>(go->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(600, 2000));
    text = go->AddComponent<QenRichText>();
    text->SetFont(font.Get());
    QenRichText::Init();
  }
  ~Fixture() {
    text->SetFont(nullptr);
    Engine::Reset();
  }
};

void BM_RichTextLayout1000Chars20Tags(benchmark::State& state) {
  Fixture f;
  f.text->SetText(ChatText());
  for (auto _ : state) {
    f.text->UpdateLines();
    benchmark::DoNotOptimize(f.text->lines().data());
  }
  if (f.text->lines().empty()) state.SkipWithError("nothing laid out");
}
BENCHMARK(BM_RichTextLayout1000Chars20Tags);

// The visible characters of the chat text, its tags left out.
std::u32string PlainChars(QenRichText& text) {
  text.SetText(ChatText());
  const std::u32string& parsed = text.parsedText();
  std::u32string plain;
  for (size_t i = 0; i < parsed.size(); ++i) {
    const int m = text.strMask()[i];
    if (m) {
      i += static_cast<size_t>(m % 100) - 1;
      continue;
    }
    if (parsed[i] != U'\n') plain.push_back(parsed[i]);
  }
  return plain;
}

void BM_RichTextLayoutWithoutMarkup(benchmark::State& state) {
  Fixture f;
  f.text->SetText(EncodeUtf8(PlainChars(*f.text)));
  for (auto _ : state) {
    f.text->UpdateLines();
    benchmark::DoNotOptimize(f.text->lines().data());
  }
}
BENCHMARK(BM_RichTextLayoutWithoutMarkup);

// Request and read each glyph, advance the pen, one quad each.
void BM_PlainGlyphLayout1000Chars(benchmark::State& state) {
  Fixture f;
  const std::u32string plain = PlainChars(*f.text);
  std::vector<UIVertex> quads;
  for (auto _ : state) {
    quads.clear();
    float pen = 0;
    for (char32_t c : plain) {
      f.font->RequestCharactersInTexture(std::u32string_view(&c, 1), 28, 0);
      CharacterInfo info;
      f.font->GetCharacterInfo(c, info, 28, 0);
      if (c != U' ') {
        UIVertex v;
        v.position = Vector3(pen + static_cast<float>(info.minX), static_cast<float>(info.maxY), 0);
        v.uv0 = info.uvTopLeft;
        for (int k = 0; k < 4; ++k) quads.push_back(v);
      }
      pen += static_cast<float>(info.advance) + 8;
      if (pen > 600) pen = 0;
    }
    benchmark::DoNotOptimize(quads.data());
  }
}
BENCHMARK(BM_PlainGlyphLayout1000Chars);

// What a rich text pays after the atlas moved its glyphs: the layout and the mesh again.
void BM_RichTextAtlasRebuild(benchmark::State& state) {
  Fixture f;
  f.text->SetText(ChatText());
  for (auto _ : state) {
    f.text->UpdateLines();
    f.text->Rebuild();
    benchmark::DoNotOptimize(f.text->mesh().positions.data());
  }
}
BENCHMARK(BM_RichTextAtlasRebuild);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_RichTextLayout1000Chars20Tags", "BM_RichTextLayoutWithoutMarkup", 1.5, 500})
