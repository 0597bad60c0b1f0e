// Warning areas: the three meshes against their figures, where the area is placed and
// turned, its material and layer, and its removal by the sponsor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "skills/FightHandle.h"
#include "skills/SkillTimePoint.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using Game::Skill::PostureSkillShareContext;
using Game::Skill::SkillContext;
using Game::Skill::SkillShareContext;

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float AngleOf(Vector3 v) { return std::atan2(v.z, v.x) / kDeg; }

TEST(WarnMeshes, RectangleVerticesColoursAndIndices) {
  WarnMeshData m;
  FightHandle::BuildRect({0, 0, 1, 2}, m);
  ASSERT_EQ(m.vertices.size(), 12u);
  const float b = FightHandle::RangeBorderWidth;
  const std::vector<Vector3> want = {
      {-1, 0, 0},          {1, 0, 0},          {1, 0, 4},          {-1, 0, 4},
      {-1 - b, 0, -b},     {1 + b, 0, -b},     {1 + b, 0, 4 + b},  {-1 - b, 0, 4 + b},
      {-1, 0, 0},          {1, 0, 0},          {1, 0, 4},          {-1, 0, 4},
  };
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR((m.vertices[i] - want[i]).magnitude(), 0, 1e-5f);
    EXPECT_FLOAT_EQ(m.colors[i].r, i < 4 ? 1.0f : 0.5f);
  }
  EXPECT_EQ(m.uv[2].x, 1);
  EXPECT_EQ(m.uv[2].y, 0);
  EXPECT_EQ(m.uv[8].y, 1);
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 2, 1, 0, 3, 2, 4, 9, 5, 4, 8, 9, 5, 10, 6, 5, 9, 10, 6, 11, 7, 6, 10,
                                           11, 7, 8, 4, 7, 11, 8}));
}

TEST(WarnMeshes, CircleFillFirstThenBorderRing) {
  WarnMeshData m;
  FightHandle::BuildCircle({1, 2, 3, 0}, m);
  ASSERT_EQ(m.vertices.size(), 2520u);
  ASSERT_EQ(m.triangles.size(), 1080u * 3);
  ASSERT_EQ(m.uv.size(), 2520u);
  // Fill step d: centre, rim at d, rim at d + 1; triangle (first, first + 2, first + 1).
  EXPECT_NEAR((m.vertices[0] - Vector3(1, 0, 2)).magnitude(), 0, 1e-5f);
  EXPECT_NEAR((m.vertices[3 * 90 + 1] - Vector3(1, 0, 5)).magnitude(), 0, 1e-4f);
  EXPECT_EQ((std::vector<int>(m.triangles.begin(), m.triangles.begin() + 3)), (std::vector<int>{0, 2, 1}));
  for (size_t i = 0; i < 1080; ++i) ASSERT_FLOAT_EQ(m.colors[i].g, 1) << i;
  // Sector UVs: the rim at 30 degrees in the first sector, at 100 in the second.
  EXPECT_NEAR(m.uv[3 * 30 + 1].x, 0.5f + 0.5f * std::tan(30 * kDeg), 1e-5f);
  EXPECT_FLOAT_EQ(m.uv[3 * 30 + 1].y, 0);
  EXPECT_FLOAT_EQ(m.uv[3 * 100 + 1].x, 1);
  EXPECT_NEAR(m.uv[3 * 100 + 1].y, 0.5f + 0.5f * std::tan(10 * kDeg), 1e-5f);
  // Border step d: (d, r), (d + 1, r), (d + 1, r + b), (d, r + b), grey, UV 0.
  const size_t b0 = 1080;
  EXPECT_NEAR((m.vertices[b0 + 3] - Vector3(1, 0, 2)).magnitude(), 3.05f, 1e-4f);
  EXPECT_FLOAT_EQ(m.colors[b0].r, 0.5f);
  EXPECT_EQ((std::vector<int>(m.triangles.begin() + 1080, m.triangles.begin() + 1086)),
            (std::vector<int>{1080, 1081, 1082, 1080, 1082, 1083}));
}

TEST(WarnMeshes, ANegativeRadiusGivesABorderRingOfWidthB) {
  WarnMeshData m;
  FightHandle::BuildCircle({0, 0, -1, 0}, m);
  ASSERT_EQ(m.vertices.size(), 2520u);
  for (size_t i = 0; i < 1080; ++i) ASSERT_NEAR(m.vertices[i].magnitude(), 0, 1e-6f);
  EXPECT_NEAR(m.vertices[1080 + 2].magnitude(), 0.05f, 1e-6f);
}

TEST(WarnMeshes, FanCountsAndAngles) {
  struct Case {
    float opening;
    size_t steps;
    float from, to;  // first and last rim angle
  } cases[] = {
      {90, 90, 45, 135},
      {45.5f, 46, 67.25f, 112.75f},  // the last step ends at e, not a degree past it
      {400, 360, -90, 270},
      {0, 0, 90, 90},
      {-30, 0, 90, 90},
      {std::nanf(""), 0, 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opening);
    WarnMeshData m;
    FightHandle::BuildFan({0, 0, 2, c.opening}, m);
    ASSERT_EQ(m.vertices.size(), c.steps * 7 + 8);
    ASSERT_EQ(m.triangles.size(), (c.steps * 3 + 4) * 3);
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    for (int t : m.triangles) ASSERT_LT(static_cast<size_t>(t), m.vertices.size());
    if (c.steps > 0) {
      EXPECT_NEAR(AngleOf(m.vertices[1]), std::remainder(c.from, 360.0f), 1e-3f);
      const Vector3 last = m.vertices[3 * (c.steps - 1) + 2];
      EXPECT_NEAR(std::remainder(AngleOf(last) - c.to, 360.0f), 0, 1e-3f);
      EXPECT_NEAR(last.magnitude(), 2, 1e-4f);
    }
    // The two straight edges come last: c', c + Qe, c + Pe, c, c + Qs, c', c, c + Ps.
    const size_t e0 = c.steps * 7;
    EXPECT_NEAR((m.vertices[e0] - Vector3(0, 0, -0.05f)).magnitude(), 0, 1e-5f);
    EXPECT_NEAR(m.vertices[e0 + 2].magnitude(), 2.05f, 1e-4f);
    EXPECT_NEAR(m.vertices[e0 + 1].magnitude(), std::sqrt(2.05f * 2.05f + 0.05f * 0.05f), 1e-3f);
    EXPECT_NEAR(m.vertices[e0 + 3].magnitude(), 0, 1e-6f);
  }
}

// Arrays that held another warning come out as a fresh build would leave them.
TEST(WarnMeshes, ABuildOverAnotherWarningsArraysKeepsNothingOfIt) {
  auto same = [](const WarnMeshData& a, const WarnMeshData& b) {
    return a.vertices == b.vertices && a.colors == b.colors && a.uv == b.uv && a.triangles == b.triangles;
  };
  using Build = void (*)(const FightHandle::Range&, WarnMeshData&);
  struct Case {
    const char* name;
    Build first, second;
    FightHandle::Range a, b;
  } cases[] = {
      {"circle after fan", &FightHandle::BuildFan, &FightHandle::BuildCircle, {0, 0, 2, 90}, {1, 2, 3, 0}},
      {"circle after circle", &FightHandle::BuildCircle, &FightHandle::BuildCircle, {0, 0, 5, 0}, {1, 2, 3, 0}},
      {"fan after circle", &FightHandle::BuildCircle, &FightHandle::BuildFan, {1, 2, 3, 0}, {0, 0, 2, 45.5f}},
      {"rectangle after circle", &FightHandle::BuildCircle, &FightHandle::BuildRect, {1, 2, 3, 0}, {0, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WarnMeshData reused, fresh;
    c.first(c.a, reused);
    c.second(c.b, reused);
    c.second(c.b, fresh);
    EXPECT_TRUE(same(reused, fresh));
  }
}

class Warnings : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    Shader::AddKnown("Ombervale/UnlitTransparent");  // a shader of the preloaded bundle
  }
  MeshRenderer* Run(const std::string& code, const std::vector<std::string>& values, CustomActor* sponsor,
                    CustomActor* target) {
    row = std::make_unique<SkillTimePoint>();
    const SkillTimePointParams* p = SkillTimePointConverter::Instance().FindAction(code);
    row->actionType = static_cast<uint32_t>(p->actionType);
    for (size_t i = 0; i < values.size(); ++i)
      *row->Value(static_cast<int>(i) + 1) = SkillTimePointConverter::StrConvertValue(p->paramList[i], values[i]);
    Ref<SkillContext> c = MakeRef<SkillContext>();
    c->EIP = row.get();
    c->SetShareContext(share.Get());
    EXPECT_EQ(FightHandle::TakeSkillTimePointEffect(c.Get(), sponsor, target), 0);
    // The newest warning object of the sponsor.
    return last();
  }
  // The newest warning object; it is renamed so that the next one is found instead.
  MeshRenderer* last() {
    Ref<GameObject> g = GameObject::Find("skill_warn");
    if (!g) return nullptr;
    g->SetName("seen " + std::to_string(++seen));
    return g->GetComponent<MeshRenderer>().Get();
  }
  // The area's vertices in the world.
  static std::vector<Vector3> World(MeshRenderer* r) {
    Mesh* mesh = r->gameObject()->GetComponent<MeshFilter>()->sharedMesh.Get();
    std::vector<Vector3> out;
    for (const Vector3& v : mesh->vertices) out.push_back(r->gameObject()->transform()->TransformPoint(v));
    return out;
  }
  Ref<PostureSkillShareContext> share = MakeRef<PostureSkillShareContext>();
  std::unique_ptr<SkillTimePoint> row;
  int seen = 0;
};

TEST_F(Warnings, ARectangleAtTheCastStartCoversItsLengthAndWidth) {
  auto* sponsor = Add(2, ActorType::eMonster, Vector3(9, 0, 9));
  share->StartPos = Vector3(3, 1, 4);
  share->StartDir = Vector3(1, 0, 0);  // forward is +x, right is -z
  MeshRenderer* r = Run("WR", {"2", "0", "0", "0", "0", "4", "2"}, sponsor, sponsor);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->gameObject()->layer(), 8);
  ASSERT_TRUE(r->sharedMaterial() && r->sharedMaterial()->shader());
  EXPECT_EQ(r->sharedMaterial()->shader()->name(), "Ombervale/UnlitTransparent");
  const Color tint = r->sharedMaterial()->GetColor("_Color");
  EXPECT_FLOAT_EQ(tint.r, 1);
  EXPECT_FLOAT_EQ(tint.a, 0.5f);
  const auto w = World(r);
  // The fill: 1 each side of the start line, 4 forward, 0.05 above.
  const Vector3 want[4] = {{3, 1.05f, 5}, {3, 1.05f, 3}, {7, 1.05f, 3}, {7, 1.05f, 5}};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((w[static_cast<size_t>(i)] - want[i]).magnitude(), 0, 1e-4f) << i;
}

// The same area asked for again is drawn with the same mesh and material, built as a fresh
// build would be; another area gets its own, and a mesh destroyed meanwhile is built anew.
TEST_F(Warnings, AreasOfTheSameShapeShareTheirMeshUntilItGoes) {
  auto meshOf = [](MeshRenderer* r) { return r->gameObject()->GetComponent<MeshFilter>()->sharedMesh; };
  MeshRenderer* a = FightHandle::CreateMeshCircle({0, 0, 3, 0});
  MeshRenderer* b = FightHandle::CreateMeshCircle({0, 0, 3, 0});
  MeshRenderer* c = FightHandle::CreateMeshCircle({0, 0, 2, 0});
  MeshRenderer* f = FightHandle::CreateMeshFan({0, 0, 3, 0});
  ASSERT_TRUE(a && b && c && f);
  EXPECT_EQ(meshOf(a), meshOf(b));
  EXPECT_NE(meshOf(a), meshOf(c));
  EXPECT_NE(meshOf(a), meshOf(f));
  WarnMeshData fresh;
  FightHandle::BuildCircle({0, 0, 3, 0}, fresh);
  EXPECT_EQ(meshOf(b)->vertices, fresh.vertices);
  EXPECT_EQ(meshOf(b)->triangles, fresh.triangles);
  FightHandle::BuildFan({0, 0, 3, 0}, fresh);
  EXPECT_EQ(meshOf(f)->vertices, fresh.vertices);
  EXPECT_EQ(a->sharedMaterial(), c->sharedMaterial());
  // Changing one area's material changes a copy of its own.
  a->material()->SetColor("_Color", Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetColor("_Color").r, 1);
  Ref<Mesh> gone = meshOf(a);
  EngineObject::DestroyImmediate(gone.Get());
  MeshRenderer* again = FightHandle::CreateMeshCircle({0, 0, 3, 0});
  ASSERT_TRUE(Alive(meshOf(again)));
  EXPECT_NE(meshOf(again), gone);
  EXPECT_EQ(meshOf(again)->vertexCount(), 2520);
}

TEST_F(Warnings, OffsetsTurnsAndTheAnchorAtTheTarget) {
  auto* me = AddLocal(1, Vector3(2, 0, 2));
  me->TF->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  auto* monster = Add(2, ActorType::eMonster, Vector3(10, 0, 10));
  share->StartPos = Vector3(10, 0, 10);
  share->StartDir = Vector3(0, 0, 1);
  // Anchored at the local player with an offset of 1 right, 2 forward: (4, 0.05, 1).
  MeshRenderer* c = Run("WC", {"1", "1", "1", "2", "3"}, monster, me);
  ASSERT_TRUE(c);
  EXPECT_NEAR((c->gameObject()->transform()->position() - Vector3(4, 0.05f, 1)).magnitude(), 0, 1e-4f);
  EXPECT_EQ(c->gameObject()->transform()->rotation(), Quaternion::identity());
  // The player moves afterwards: the area stays.
  me->TF->SetPosition(Vector3(0, 0, 0));
  EXPECT_NEAR((c->gameObject()->transform()->position() - Vector3(4, 0.05f, 1)).magnitude(), 0, 1e-4f);
  // value2 other than 1 anchors at the cast's start; a fan turned 90 degrees faces +x.
  MeshRenderer* f = Run("WF", {"1", "0", "0", "0", "90", "3", "60"}, monster, me);
  ASSERT_TRUE(f);
  EXPECT_NEAR((f->gameObject()->transform()->position() - Vector3(10, 0.05f, 10)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR((f->gameObject()->transform()->forward() - Vector3(1, 0, 0)).magnitude(), 0, 1e-4f);
  // A zero start direction gives no turn of the offset.
  share->StartDir = Vector3::zero();
  MeshRenderer* z = Run("WC", {"1", "0", "1", "2", "3"}, monster, monster);
  EXPECT_NEAR((z->gameObject()->transform()->position() - Vector3(11, 0.05f, 12)).magnitude(), 0, 1e-4f);
}

TEST_F(Warnings, TheSponsorRemovesTheAreaAfterItsLifetime) {
  auto* sponsor = Add(2);
  Ref<GameObject> now(Run("WC", {"0", "0", "0", "0", "2"}, sponsor, sponsor)->gameObject());
  Ref<GameObject> later(Run("WC", {"0.5", "0", "0", "0", "2"}, sponsor, sponsor)->gameObject());
  Frame();
  Frame();
  EXPECT_FALSE(Alive(now));
  EXPECT_TRUE(Alive(later));
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(Alive(later));
}

}  // namespace
