// The UI mesh model: a graphic's quads read back as a triangle stream and refilled from
// one, mesh effects running after the graphic in component order, the drop-shadow copy,
// the material dirty flag with the texture the mesh samples, and the canvas renderer that
// templates carry and a copy can lose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIControls.h"

using namespace OvyraEngine;

namespace ui_mesh_test {

UIVertex Vert(float x, float y, uint8_t r = 255) {
  UIVertex v;
  v.position = Vector3(x, y, 0);
  v.color = Color32(r, 0, 0, 255);
  v.uv0 = Vector2(x / 10, y / 10);
  return v;
}

// One quad per entry of `xs`, 10 wide and 10 high, corners top left, top right, bottom
// right, bottom left.
class Quads : public MaskableGraphic {
 public:
  std::vector<float> xs{0};
  std::vector<std::string>* trace = nullptr;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    vh.Clear();
    for (float x : xs) {
      const UIVertex q[4] = {Vert(x, 10), Vert(x + 10, 10), Vert(x + 10, 0), Vert(x, 0)};
      vh.AddUIVertexQuad(q);
    }
    if (trace) trace->push_back("populate");
  }
};

// Moves every vertex right by `dx` and notes that it ran.
class Nudge : public BaseMeshEffect {
 public:
  float dx = 1;
  std::string name;
  std::vector<std::string>* trace = nullptr;
  void ModifyMesh(VertexHelper& vh) override {
    if (!IsActive()) return;
    for (auto& p : vh.positions) p.x += dx;
    if (trace) trace->push_back(name);
  }
};

class UIMesh : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    go = GameObject::Create("g");
    go->AddComponent<RectTransform>();
  }
  Ref<GameObject> go;
};

TEST_F(UIMesh, QuadsReadBackAsATriangleStreamInCornerOrderAndRefillFromOne) {
  auto g = go->AddComponent<Quads>();
  g->xs = {0, 20};
  g->Rebuild();
  const VertexHelper& vh = g->mesh();
  ASSERT_EQ(vh.currentVertCount(), 8);
  ASSERT_EQ(vh.currentIndexCount(), 12);

  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 12u);
  // Six per quad: top left, top right, bottom right, bottom right, bottom left, top left.
  const Vector2 corners[6] = {{0, 10}, {10, 10}, {10, 0}, {10, 0}, {0, 0}, {0, 10}};
  for (int q = 0; q < 2; ++q)
    for (int k = 0; k < 6; ++k) {
      const UIVertex& v = stream[static_cast<size_t>(q * 6 + k)];
      EXPECT_EQ(v.position, Vector3(corners[k].x + 20.0f * q, corners[k].y, 0)) << q << "/" << k;
      EXPECT_EQ(v.uv0, Vector2(v.position.x / 10, v.position.y / 10));
    }

  VertexHelper out;
  out.AddUIVertexTriangleStream(stream);
  EXPECT_EQ(out.currentVertCount(), 12);
  ASSERT_EQ(out.currentIndexCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out.indices[static_cast<size_t>(i)], i);
  std::vector<UIVertex> again;
  out.GetUIVertexStream(again);
  ASSERT_EQ(again.size(), stream.size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].position, stream[i].position);

  // A trailing partial triangle adds vertices only; broken indices drop their triangle.
  VertexHelper partial;
  partial.AddUIVertexTriangleStream({Vert(0, 0), Vert(1, 0), Vert(1, 1), Vert(5, 5)});
  EXPECT_EQ(partial.currentVertCount(), 4);
  EXPECT_EQ(partial.currentIndexCount(), 3);
  partial.AddTriangle(0, 1, 9);
  partial.GetUIVertexStream(again);
  EXPECT_EQ(again.size(), 3u);
  UIVertex v = Vert(3, 3);
  partial.PopulateUIVertex(v, 9);
  EXPECT_EQ(v.position, Vector3(0, 0, 0));
  partial.SetUIVertex(Vert(7, 7), 9);  // ignored
  partial.SetUIVertex(Vert(7, 7), 3);
  partial.PopulateUIVertex(v, 3);
  EXPECT_EQ(v.position, Vector3(7, 7, 0));
}

TEST_F(UIMesh, EffectsRunAfterTheGraphicInComponentOrderWhileActive) {
  std::vector<std::string> trace;
  auto g = go->AddComponent<Quads>();
  g->trace = &trace;
  auto a = go->AddComponent<Nudge>();
  a->name = "a";
  a->trace = &trace;
  auto b = go->AddComponent<Nudge>();
  b->name = "b";
  b->dx = 100;
  b->trace = &trace;
  EXPECT_EQ(a->graphic(), g.Get());

  g->Rebuild();
  EXPECT_EQ(trace, (std::vector<std::string>{"populate", "a", "b"}));
  EXPECT_FLOAT_EQ(g->mesh().positions[0].x, 101);

  // Turning an effect off marks the mesh dirty; the late step rebuilds it without it.
  trace.clear();
  Engine::Frame();
  EXPECT_FALSE(g->verticesDirty());
  b->SetEnabled(false);
  EXPECT_TRUE(g->verticesDirty());
  const int before = g->rebuildCount();
  Engine::Frame();
  EXPECT_EQ(g->rebuildCount(), before + 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"populate", "a"}));
  EXPECT_FLOAT_EQ(g->mesh().positions[0].x, 1);

  // An effect on an object without a graphic has none to name.
  Ref<GameObject> bare = GameObject::Create("bare");
  EXPECT_EQ(bare->AddComponent<Nudge>()->graphic(), nullptr);
}

TEST_F(UIMesh, ShadowCopiesTheMeshBeneathItselfOffsetAndRecoloured) {
  auto g = go->AddComponent<Quads>();
  g->xs = {0};
  auto s = go->AddComponent<Shadow>();
  s->effectColor = Color32(0, 0, 255, 128);
  s->effectDistance = Vector2(2, -3);
  g->Rebuild();
  std::vector<UIVertex> stream;
  g->mesh().GetUIVertexStream(stream);
  // The moved copy first, the unchanged source after it (on top).
  ASSERT_EQ(stream.size(), 12u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(stream[i].position.x, stream[i + 6].position.x + 2);
    EXPECT_EQ(stream[i].position.y, stream[i + 6].position.y - 3);
    EXPECT_EQ(stream[i].color.b, 255);
    EXPECT_EQ(stream[i].color.a, 128);
    EXPECT_EQ(stream[i + 6].color.r, 255);
  }

  // The graphic's alpha scales the effect's; a range past the end is clamped.
  std::vector<UIVertex> verts{Vert(0, 0), Vert(1, 1)};
  verts[1].color.a = 51;
  s->ApplyShadow(verts, Color32(9, 9, 9, 200), 1, 99, 1, 1);
  ASSERT_EQ(verts.size(), 3u);
  EXPECT_EQ(verts[1].color.a, 40);
  EXPECT_EQ(verts[1].position, Vector3(2, 2, 0));
  EXPECT_EQ(verts[2].position, Vector3(1, 1, 0));
  EXPECT_EQ(verts[0].position, Vector3(0, 0, 0));
  s->useGraphicAlpha = false;
  s->ApplyShadow(verts, Color32(9, 9, 9, 200), 0, 1, 0, 0);
  EXPECT_EQ(verts[0].color.a, 200);
  s->ApplyShadow(verts, Color32(9, 9, 9, 200), 5, 2, 0, 0);  // empty range
  EXPECT_EQ(verts.size(), 4u);

  // Off, it leaves the mesh alone.
  s->SetEnabled(false);
  g->Rebuild();
  EXPECT_EQ(g->mesh().currentVertCount(), 4);
}

TEST_F(UIMesh, MaterialDirtyFlagAndTheSampledTexture) {
  auto g = go->AddComponent<Quads>();
  EXPECT_TRUE(g->materialDirty());
  Engine::Frame();
  EXPECT_FALSE(g->materialDirty());
  EXPECT_EQ(g->materialUpdateCount(), 1);
  Engine::Frame();
  EXPECT_EQ(g->materialUpdateCount(), 1);
  g->SetMaterialDirty();
  EXPECT_FALSE(g->verticesDirty());
  Engine::Frame();
  EXPECT_EQ(g->materialUpdateCount(), 2);

  // Without a material texture the plain white one, the same object every time.
  Texture2D* white = g->mainTexture();
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(white, WhiteTexture());
  g->material = Ref<Material>(new Material());
  EXPECT_EQ(g->mainTexture(), white);
  Ref<Texture2D> atlas(new Texture2D("atlas", 8, 8, {}));
  g->material->SetMainTexture(atlas.Get());
  EXPECT_EQ(g->mainTexture(), atlas.Get());
}

TEST_F(UIMesh, TemplatesCarryTheCanvasRendererAndACopyCanLoseIt) {
  RegisterUITemplateComponents();
  Ref<Template> t = Template::Parse(
      "Bubble", R"({"name":"Bubble","components":[{"type":"RectTransform"},{"type":"CanvasRenderer"}],
                    "children":[{"name":"Say","components":[{"type":"CanvasRenderer"}]}]})");
  Ref<GameObject> a = t->Instantiate();
  Ref<GameObject> b = t->Instantiate();
  ASSERT_TRUE(a->GetComponent<CanvasRenderer>());
  EngineObject::DestroyImmediate(a->GetComponent<CanvasRenderer>().Get());
  EXPECT_FALSE(a->GetComponent<CanvasRenderer>());
  EXPECT_TRUE(a->transform()->Find("Say")->gameObject()->GetComponent<CanvasRenderer>());
  EXPECT_TRUE(b->GetComponent<CanvasRenderer>());
  // A clone of a live object copies it too.
  Ref<GameObject> c = EngineObject::Instantiate(b.Get(), nullptr);
  EXPECT_TRUE(c->GetComponent<CanvasRenderer>());
}

}  // namespace ui_mesh_test
