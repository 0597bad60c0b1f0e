// Letter spacing, the vertical gradient and word art over a text's vertex stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/glyph_quads.h"
#include "ui/TextMeshEffects.h"

namespace text_mesh_effects_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

using glyph_quads::Quads;

// Each test gets an empty Label object. The Text component is left out on purpose, since one test
// needs the object without it.
class MeshEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    go = GameObject::Create("Label");
  }
  void TearDown() override { Engine::Reset(); }
  void WithText(const std::string& s) { go->AddComponent<Text>()->text = s; }
  Ref<GameObject> go;
};

TEST_F(MeshEffects, SpacingMovesEachCharacterByItsPlaceInItsLine) {
  struct Case {
    const char* text;
    // The quads start 10 apart and are 8 wide. With a spacing of 5, each moves by 5 times its
    // place in its line: in "ab" and "cd" the d sits at 40 + 5 = 45. In "a", newline, newline,
    // "b", the second newline is alone on its line and stays at 20.
    std::vector<float> left;  // each quad's left edge after the effect
  } cases[] = {
      {"abc", {0, 15, 30}},
      {"ab\ncd", {0, 15, 30, 30, 45}},  // the newline has a quad of its own; c starts again
      {"a\n\nb", {0, 15, 20, 30}},
  };
  for (const Case& c : cases) {
    // Starts over with a new object, so that every case has exactly one Text and one TextSpacing
    // on it.
    SetUp();
    WithText(c.text);
    auto* fx = go->AddComponent<TextSpacing>().Get();
    fx->_textSpacing = 5;
    // One quad per character, newlines included, as the effect matches quads to characters by
    // index.
    VertexHelper vh = Quads(c.left.size());
    fx->ModifyMesh(vh);
    for (size_t k = 0; k < c.left.size(); ++k) {
      // Corners 0 and 3 are the left edge and 1 is on the right. All must move together, or the
      // letter would be stretched.
      EXPECT_EQ(vh.positions[k * 4].x, c.left[k]) << c.text << " #" << k;
      EXPECT_EQ(vh.positions[k * 4 + 3].x, c.left[k]) << c.text << " #" << k;
      EXPECT_EQ(vh.positions[k * 4 + 1].x, c.left[k] + 8) << c.text << " #" << k;
    }
  }
}

TEST_F(MeshEffects, WithoutATextComponentTheMeshStays) {
  OvyraTest::LogCapture log;
  auto* fx = go->AddComponent<TextSpacing>().Get();
  VertexHelper vh = Quads(3);
  // A copy, because ModifyMesh changes the mesh in place.
  const std::vector<Vector3> before = vh.positions;
  fx->ModifyMesh(vh);
  EXPECT_EQ(vh.positions, before);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Missing Text component"});
}

TEST_F(MeshEffects, GradientFromBottomToTop) {
  auto* fx = go->AddComponent<UIGradient>().Get();
  VertexHelper vh = Quads(1);
  // A second quad, flat at y = 5, halfway between the first one's edges at 0 and 10, gives the
  // blend a middle point to check.
  UIVertex mid[4];
  for (UIVertex& v : mid) v.position = {0, 5, 0};
  vh.AddUIVertexQuad(mid);
  fx->ModifyMesh(vh);
  std::vector<UIVertex> out;
  vh.GetUIVertexStream(out);
  // Two quads, each as two triangles of three vertices.
  ASSERT_EQ(out.size(), 12u);
  for (const UIVertex& v : out) {
    const uint8_t want = v.position.y == 10 ? 255 : v.position.y == 0 ? 0 : 128;
    // Half of 255 is 127.5, so one step either way is allowed for rounding.
    EXPECT_NEAR(v.color.r, want, 1) << v.position.y;
    EXPECT_EQ(v.color.r, v.color.b);
    EXPECT_EQ(v.color.a, 255);
  }
  // No height to blend over: every vertex takes the top colour.
  std::vector<UIVertex> flat(6);
  fx->SetNewColor(Color32(10, 20, 30, 40), Color32(0, 0, 0, 255));
  fx->ModifyVertices(flat);
  for (const UIVertex& v : flat) EXPECT_TRUE(v.color.r == 10 && v.color.a == 40);
}

TEST_F(MeshEffects, SampleCountsAreClamped) {
  auto* art = go->AddComponent<WordArt>().Get();
  struct Case {
    // The counts are held between 1 and 10.
    int set, want;
  } cases[] = {{0, 1}, {25, 10}, {-3, 1}, {4, 4}};
  for (const Case& c : cases) {
    art->SetHalfSampleCountX(c.set);
    art->SetHalfSampleCountY(c.set);
    EXPECT_EQ(art->halfSampleCountX(), c.want);
    EXPECT_EQ(art->halfSampleCountY(), c.want);
  }
}

TEST_F(MeshEffects, WordArtOutlineSamples) {
  struct Case {
    int half;
    // Samples run over i and then j from -half to half, without the middle: 8 copies for 1 and 24
    // for 2. Only the four diagonal neighbours, where i and j are both 1 or -1, take the effect
    // colour. All others take the glow.
    std::vector<bool> ring;  // per sample copy, in order: the effect colour or the glow
  } cases[] = {
      {1, {true, false, true, false, false, true, false, true}},
      {2, {false, false, false, false, false, false, true, false, true, false, false, false,
           false, false, false, true, false, true, false, false, false, false, false, false}},
  };
  WithText("ab");
  for (const Case& c : cases) {
    auto* art = go->AddComponent<WordArt>().Get();
    art->SetHalfSampleCountX(c.half);
    art->SetHalfSampleCountY(c.half);
    // No spacing, so the positions below are moved by the sample offset alone.
    art->textSpacing = 0;
    art->effectColor = Color(1, 0, 0, 1);
    art->guangyun = Color(0, 0, 1, 1);
    art->useGraphicAlpha = false;
    art->effectDistance = Vector2(2, -2);
    VertexHelper vh = Quads(2);
    art->ModifyMesh(vh);
    std::vector<UIVertex> out;
    vh.GetUIVertexStream(out);
    // Two quads give 12 stream vertices, so 12 * 9 = 108 or 12 * 25 = 300 in all.
    const size_t n = 12, copies = c.ring.size();
    ASSERT_EQ(out.size(), n * (copies + 1)) << c.half;
    size_t k = 0;
    for (int i = -c.half; i <= c.half; ++i)
      for (int j = -c.half; j <= c.half; ++j) {
        if (i == 0 && j == 0) continue;
        // The first vertex of each copy is the top left corner of the first letter, at (0, 10)
        // before the offset.
        const UIVertex& v = out[k * n];
        EXPECT_EQ(v.color.r, c.ring[k] ? 255 : 0) << c.half << " sample " << k;
        EXPECT_EQ(v.color.b, c.ring[k] ? 0 : 255) << c.half << " sample " << k;
        // Offset by the distance over the half count, times the sample's place.
        EXPECT_FLOAT_EQ(v.position.x, 0 + 2.0f / c.half * i) << c.half << " sample " << k;
        EXPECT_FLOAT_EQ(v.position.y, 10 - 2.0f / c.half * j) << c.half << " sample " << k;
        ++k;
      }
    // The source, gradient-coloured, comes last and on top.
    EXPECT_EQ(out[copies * n].position, Vector3(0, 10, 0));
    EXPECT_EQ(out[copies * n].color.r, 255);
    EXPECT_EQ(out[copies * n + 2].color.r, 0);  // bottom right: black
    // The label is kept for the next case, so this effect has to go first, or two would sit on the
    // same object.
    EngineObject::DestroyImmediate(art);
  }
}

}  // namespace text_mesh_effects_test
