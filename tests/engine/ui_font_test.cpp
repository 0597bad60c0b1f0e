// The dynamic font: glyph metrics per size and style, the atlas that grows and tells its
// texts, the built-in "Arial.ttf" over the stand-in face, and a plain named font that keeps
// counting requested characters.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"

using namespace OvyraEngine;

namespace ui_font_test {

class UIFont : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Font::ResetBuiltin();
    font = Font::GetBuiltin("Arial.ttf");
    ASSERT_TRUE(font) << Font::builtinFontFile;
    rebuilds = 0;
    listener = Font::textureRebuilt().Add([this](Font* f) {
      if (f == font.Get()) ++rebuilds;
    });
  }
  void TearDown() override {
    Font::textureRebuilt().Remove(listener);
    Font::ResetBuiltin();
  }
  Ref<Font> font;
  int rebuilds = 0;
  Event<Font*>::Id listener{};
};

TEST_F(UIFont, MetricsFollowSizeAndStyle) {
  EXPECT_TRUE(font->dynamic());
  EXPECT_EQ(Font::GetBuiltin("Arial.ttf"), font);
  EXPECT_FALSE(Font::GetBuiltin("Other.ttf"));

  CharacterInfo a;
  EXPECT_FALSE(font->GetCharacterInfo('a', a, 28));  // not requested yet
  font->RequestCharactersInTexture("a _", 28);
  ASSERT_TRUE(font->GetCharacterInfo('a', a, 28));
  EXPECT_EQ(a.index, U'a');
  EXPECT_GT(a.advance, 10);
  EXPECT_LT(a.advance, 28);
  EXPECT_LT(a.minX, a.maxX);
  EXPECT_LE(a.minY, 0);
  EXPECT_GT(a.maxY, 10);
  EXPECT_LT(a.uvBottomLeft.x, a.uvTopRight.x);
  EXPECT_LT(a.uvBottomLeft.y, a.uvTopRight.y);
  EXPECT_EQ(a.uvTopLeft, Vector2(a.uvBottomLeft.x, a.uvTopRight.y));
  EXPECT_EQ(a.uvBottomRight, Vector2(a.uvTopRight.x, a.uvBottomLeft.y));

  // A space has an advance but no box; "_" sits below the baseline.
  CharacterInfo space, under;
  ASSERT_TRUE(font->GetCharacterInfo(' ', space, 28));
  EXPECT_GT(space.advance, 0);
  EXPECT_EQ(space.minX, space.maxX);
  ASSERT_TRUE(font->GetCharacterInfo('_', under, 28));
  EXPECT_LT(under.minY, 0);

  // Twice the size, about twice the advance; each style is its own glyph.
  CharacterInfo big, bold, italic;
  font->RequestCharactersInTexture("a", 56);
  font->RequestCharactersInTexture("a", 28, Font::Bold);
  font->RequestCharactersInTexture("a", 28, Font::Italic);
  ASSERT_TRUE(font->GetCharacterInfo('a', big, 56));
  EXPECT_NEAR(big.advance, 2 * a.advance, 2);
  ASSERT_TRUE(font->GetCharacterInfo('a', bold, 28, Font::Bold));
  EXPECT_GT(bold.advance, a.advance);
  EXPECT_GT(bold.maxX - bold.minX, a.maxX - a.minX);
  ASSERT_TRUE(font->GetCharacterInfo('a', italic, 28, Font::Italic));
  EXPECT_EQ(italic.advance, a.advance);
  EXPECT_GT(italic.maxX, a.maxX);
  EXPECT_FALSE(font->GetCharacterInfo('a', bold, 28, Font::BoldAndItalic));

  // Sizes below 1 read as 1; a character the face lacks still gets the face's box.
  font->RequestCharactersInTexture("x", 0);
  CharacterInfo tiny;
  EXPECT_TRUE(font->GetCharacterInfo('x', tiny, 1));
  font->RequestCharactersInTexture(U"\U000F0000", 20);
  EXPECT_TRUE(font->GetCharacterInfo(U'\U000F0000', tiny, 20));
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(UIFont, TheAtlasGrowsMovesEveryGlyphAndTellsOnce) {
  EXPECT_EQ(font->atlasWidth(), 256);
  ASSERT_TRUE(font->material());
  Texture2D* first = font->material()->mainTexture();
  ASSERT_TRUE(first);
  font->RequestCharactersInTexture("A", 40);
  CharacterInfo before;
  ASSERT_TRUE(font->GetCharacterInfo('A', before, 40));
  // Enough large glyphs to overflow 256 x 256 in one request.
  std::string many;
  for (char c = 'B'; c <= 'Z'; ++c) many.push_back(c);
  font->RequestCharactersInTexture(many, 80);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(font->atlasRebuilds(), 1);
  EXPECT_EQ(font->atlasWidth(), 512);
  EXPECT_NE(font->material()->mainTexture(), first);
  EXPECT_EQ(font->material()->mainTexture()->width(), 512);
  CharacterInfo after;
  ASSERT_TRUE(font->GetCharacterInfo('A', after, 40));
  EXPECT_EQ(after.advance, before.advance);
  EXPECT_FLOAT_EQ(after.uvTopRight.x, before.uvTopRight.x / 2);  // same pixels, twice the atlas
  // Every glyph keeps its own place: no two overlap.
  CharacterInfo b, c;
  ASSERT_TRUE(font->GetCharacterInfo('B', b, 80));
  ASSERT_TRUE(font->GetCharacterInfo('C', c, 80));
  const bool apart = b.uvTopRight.x <= c.uvBottomLeft.x || c.uvTopRight.x <= b.uvBottomLeft.x ||
                     b.uvTopRight.y <= c.uvBottomLeft.y || c.uvTopRight.y <= b.uvBottomLeft.y;
  EXPECT_TRUE(apart);
  // Asking again for what is there changes nothing.
  font->RequestCharactersInTexture(many, 80);
  EXPECT_EQ(rebuilds, 1);
}

TEST(UIFontPlain, AFontWithoutAFaceRebuildsWhenCharactersAreAdded) {
  Ref<Font> plain = MakeRef<Font>("body");
  int rebuilt = 0;
  auto id = Font::textureRebuilt().Add([&](Font* f) {
    if (f == plain.Get()) ++rebuilt;
  });
  plain->RequestCharactersInTexture("ab\n");
  plain->RequestCharactersInTexture("ba", 30, Font::Bold);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(plain->glyphCount(), 2u);
  CharacterInfo info;
  EXPECT_FALSE(plain->GetCharacterInfo('a', info, 30));
  Font::textureRebuilt().Remove(id);

  Debug::SetEcho(false);
  EXPECT_FALSE(Font::FromFile("none", "/nonexistent/font.ttf"));
}

}  // namespace ui_font_test
