/*
 * Pins the conventions of the math types with worked numbers, then checks how transforms carry
 * them through a hierarchy. The math tests compare pure results, except that the random ones share
 * one generator and seed it before relying on its values. The transform tests create objects in
 * the engine's shared world, so each resets it at the start and at the end. Most vectors are
 * compared within a tolerance; exact comparison is kept for places where two routes must agree to
 * the bit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/Engine.h"
#include "engine/Random.h"

using namespace OvyraEngine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerOrderIsZThenXThenY) {
  // Applying z, then x, then y: the composed quaternion equals qy * qx * qz.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // The rightmost factor turns a vector first, so the 50 degrees about z stand last here, and y,
  // applied last, stands first.
  Quaternion manual =
      Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
      Quaternion::AngleAxis(50, Vector3::forward());
  EXPECT_TRUE(q == manual);
  ExpectNear(q.eulerAngles(), {30, 40, 50}, 1e-3f);
  // Negative angles come back in [0, 360).
  ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
}

TEST(Math, LeftHandedRotations) {
  // +y turns +z (forward) towards +x (right); +x turns forward down.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  // By components, (0, 0, 1) x (0, 1, 0) has x = 0*0 - 1*1 = -1, which is left; swapping the
  // operands would give right.
  ExpectNear(Vector3::Cross(Vector3::forward(), Vector3::up()), Vector3::left());
  ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right());
}

TEST(Math, MatrixRoundTrip) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
  Vector3 p(4, -5, 6);
  ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
  // Only the scale changes volume, so the determinant is 2 * 2 * 2 = 8 whatever the rotation and
  // translation.
  EXPECT_NEAR(m.determinant(), 8.0f, 1e-3f);
  EXPECT_TRUE((m * Matrix4x4::identity()) == m);
  // A zero scale on x flattens space and cannot be undone; the answer is the zero matrix, not
  // infinities or an exception.
  EXPECT_TRUE(Matrix4x4::Scale({0, 1, 1}).inverse() == Matrix4x4::zero());
  EXPECT_THROW(m.Get(4, 0), IndexOutOfRangeException);
}

TEST(Math, ConversionsAreDefined) {
  // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Values beyond int stop at its
  // ends and NaN gives 0, where a bare C++ cast would be undefined.
  struct Case {
    float in;
    int round, floor, ceil;
  } cases[] = {
      {2.5f, 2, 2, 3},   {3.5f, 4, 3, 4},    {-2.5f, -2, -3, -2},
      {1e20f, INT_MAX, INT_MAX, INT_MAX},   {-1e20f, INT_MIN, INT_MIN, INT_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
  EXPECT_EQ(Mathf::Round(0.5f), 0.0f);
  // 0.5 * 255 = 127.5, which rounds to 128; truncation would give 127.
  EXPECT_EQ(Color32(Color(1, 0.5f, 0, 2)).g, 128);
}

TEST(Math, HelpersTable) {
  // The fraction is clamped to 1; without the clamp 2 would give 20.
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
  // Equal ends leave no span to divide by, and the answer is 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 3), 0);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  // The result wraps into the range from 0 up to the length, so -1 becomes 2, where fmod would
  // keep the sign and give -1.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
  // The value climbs to 3 and then comes back: 4 is one past the top, so 3 - 1 = 2.
  EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_EQ(Mathf::NextPowerOfTwo(33), 64);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::up(), Vector3::right()), 90);
  EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1.0, 2.0, 3.0)");
  EXPECT_TRUE(Rect(0, 0, 10, 10).Contains({0, 0}));
  // The low edges belong to the rectangle and the high ones do not, so rectangles laid side by
  // side never both contain a point on their shared edge.
  EXPECT_FALSE(Rect(0, 0, 10, 10).Contains({10, 5}));
  Bounds b({0, 0, 0}, {2, 2, 2});
  // The second argument is the full size, so the box starts at -1 to 1 on each axis; the new point
  // moves only the high x side, to 3.
  b.Encapsulate(Vector3(3, 0, 0));
  ExpectNear(b.max(), {3, 1, 1});
  EXPECT_TRUE(b.Contains({2.5f, 0, 0}));
}

TEST(Math, Vector3SlerpTurnsAlongTheArc) {
  // Direction and length are blended separately. In the first row the length stays 10, so each
  // part is 10 * 0.7071; a straight blend would give (5, 0, 5), which is shorter.
  struct Case {
    Vector3 a, b;
    float t;
    Vector3 want;
  } cases[] = {
      {{10, 0, 0}, {0, 0, 10}, 0.5f, {7.0710678f, 0, 7.0710678f}},
      {{2, 0, 0}, {0, 4, 0}, 0.5f, {2.1213203f, 2.1213203f, 0}},  // length 3 halfway
      {{1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}},                    // same direction
      {{1, 0, 0}, {0, 1, 0}, 2.0f, {0, 1, 0}},                    // t clamped
      {{0, 0, 0}, {0, 2, 0}, 0.5f, {0, 1, 0}},                    // from zero: straight
  };
  for (const Case& c : cases) {
    Vector3 got = Vector3::Slerp(c.a, c.b, c.t);
    EXPECT_NEAR(got.x, c.want.x, 1e-4f);
    EXPECT_NEAR(got.y, c.want.y, 1e-4f);
    EXPECT_NEAR(got.z, c.want.z, 1e-4f);
  }
  // Opposite directions still keep the length.
  Vector3 mid = Vector3::Slerp({5, 0, 0}, {-5, 0, 0}, 0.5f);
  // No single arc joins opposite directions, so the length alone is checked, not which way the
  // middle points; a straight blend would give 0.
  EXPECT_NEAR(mid.magnitude(), 5, 1e-4f);
}

TEST(Math, RandomRangesAndSeeds) {
  Random::InitState(42);
  int a = Random::Range(0, 1000);
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1000), a);
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(-3, 3);
    EXPECT_GE(v, -3);
    // Integer draws leave out the upper bound, while float draws may reach it.
    EXPECT_LT(v, 3);
    float f = Random::Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_EQ(Random::Range(5, 5), 5);
  // This span is 2^32 - 1, more than an int can hold, so the width must not be computed in int.
  EXPECT_EQ(Random::Range(INT_MIN, INT_MAX) < INT_MAX, true);
  EXPECT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
}

// The draws after a seed stay what they were, spans up to the whole int range included.
TEST(Math, IntegerDrawsAfterASeedArePinned) {
  // All rows draw from one sequence after a single seeding, so their order matters: adding or
  // moving a row changes what the later ones get.
  struct Draw {
    int min, max, want;
  } draws[] = {{0, 1000, 612},          {-3, 3, -3},        {INT_MIN, INT_MAX, 1310011080}, {10, 1 << 30, 808153156},
               {INT_MIN, 0, -998396002}, {-1, INT_MAX, 114583566}};
  Random::InitState(42);
  for (const Draw& d : draws) EXPECT_EQ(Random::Range(d.min, d.max), d.want) << d.min << ".." << d.max;
}

TEST(TransformTest, ParentingKeepsWorldOrLocal) {
  Engine::Reset();
  auto p = GameObject::Create("P");
  auto c = GameObject::Create("C");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetEulerAngles({0, 90, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  c->transform()->SetPosition({10, 0, 5});
  c->transform()->SetParent(p->transform(), true);
  ExpectNear(c->transform()->position(), {10, 0, 5});
  // The child is (0, 0, 5) away from the parent. Undoing the 90 degree turn gives (-5, 0, 0), and
  // undoing the scale of 2 gives -2.5.
  ExpectNear(c->transform()->localPosition(), {-2.5f, 0, 0});
  ExpectNear(c->transform()->lossyScale(), {1, 1, 1});

  auto d = GameObject::Create("D");
  d->transform()->SetLocalPosition({1, 0, 0});
  d->transform()->SetParent(p->transform(), false);
  ExpectNear(d->transform()->localPosition(), {1, 0, 0});
  // Local values are kept this time: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2), and is
  // added to the parent's (10, 0, 0).
  ExpectNear(d->transform()->position(), {10, 0, -2});

  // No cycles.
  p->transform()->SetParent(c->transform());
  // P is already above C, so the request is refused and P stays a root.
  EXPECT_EQ(p->transform()->parent(), nullptr);
  Engine::Reset();
}

// A position read, a change anywhere above, and the next read and write give what the
// parents' matrices give, to the bit: no read keeps a translation its parents have left.
TEST(TransformTest, PositionsFollowEveryChangeAboveThem) {
  struct Tree {
    Ref<GameObject> root, mid, leaf, side;
    Transform *r, *m, *l, *s;
  };
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
  } cases[] = {
      {"the root moves", [](Tree& t) { t.r->SetLocalPosition({4, -2, 8}); }},
      {"the middle moves by world position", [](Tree& t) { t.m->SetPosition({-3, 5, 0.5f}); }},
      {"the middle is translated", [](Tree& t) { t.m->Translate({1, 1, 1}, false); }},
      {"the middle turns", [](Tree& t) { t.m->SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
      {"the root is scaled", [](Tree& t) { t.r->SetLocalScale({2, 2, 2}); }},
      {"the turned middle turns back",
       [](Tree& t) {
         // The read between the two turns matters: it gives a position worked out for the turned
         // state the chance to be kept, and the turn back must replace it.
         t.m->SetLocalEulerAngles({0, 90, 0});
         (void)t.l->position();
         t.m->SetLocalRotation(Quaternion::identity());
       }},
      {"the leaf moves to the side root", [](Tree& t) { t.l->SetParent(t.s, false); }},
      {"the middle moves to the side root", [](Tree& t) { t.m->SetParent(t.s, true); }},
      {"the middle leaves, its old parent moves, it comes back",
       [](Tree& t) {
         // The root moves while the middle is detached from it, and the leaf is read meanwhile, so
         // rejoining has to pick up a move that happened outside the leaf's chain.
         t.m->SetParent(nullptr, true);
         t.r->SetLocalPosition({7, 7, 7});
         (void)t.l->position();
         t.m->SetParent(t.r, false);
       }},
      {"the middle becomes a rect transform, whose layout then moves",
       [](Tree& t) {
         // The added rect becomes the object's transform, as the layout test checks on its canvas,
         // so the steps after this reach it through rect or the leaf's parent(), not through t.m.
         RectTransform* rect = t.mid->AddComponent<RectTransform>().Get();
         (void)t.l->position();
         rect->SetAnchoredPosition({3, 4});
       }},
  };
  auto viaMatrices = [](const Transform* t) {
    return t->parent() ? t->parent()->localToWorldMatrix().MultiplyPoint3x4(t->localPosition()) : t->localPosition();
  };
  auto same = [](Vector3 got, Vector3 want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    Tree t;
    t.root = GameObject::Create("R");
    t.mid = GameObject::Create("M");
    t.leaf = GameObject::Create("L");
    t.side = GameObject::Create("S");
    t.r = t.root->transform();
    t.m = t.mid->transform();
    t.l = t.leaf->transform();
    t.s = t.side->transform();
    t.r->SetLocalPosition({1, 2, 3});
    t.s->SetLocalPosition({-10, 0, 10});
    t.m->SetParent(t.r, false);
    t.m->SetLocalPosition({0.5f, 0.25f, -1});
    t.l->SetParent(t.m, false);
    t.l->SetLocalPosition({2, 0, 2});
    // This read before the change is part of the test: without it nothing could have been
    // remembered that the change then makes stale.
    same(t.l->position(), viaMatrices(t.l));
    c.change(t);
    same(t.l->position(), viaMatrices(t.l));
    // A write lands where the parents' inverse puts it, and reads back as written.
    const Vector3 goal(6, 1, -4);
    t.l->SetPosition(goal);
    const Vector3 local = t.l->parent()->worldToLocalMatrix().MultiplyPoint3x4(goal);
    ExpectNear(t.l->localPosition(), local);
    same(t.l->position(), viaMatrices(t.l));
  }
  Engine::Reset();
}

TEST(TransformTest, FindByPathAndSiblings) {
  Engine::Reset();
  auto root = GameObject::Create("Root");
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto c = GameObject::Create("c");
  auto x = GameObject::Create("x");
  a->transform()->SetParent(root->transform());
  b->transform()->SetParent(a->transform());
  c->transform()->SetParent(b->transform());
  x->transform()->SetParent(root->transform());
  c->SetActive(false);
  EXPECT_EQ(root->transform()->Find("a/b/c"), c->transform());  // inactive children too
  // Each path step looks among direct children only, so skipping b finds nothing.
  EXPECT_EQ(root->transform()->Find("a/c"), nullptr);
  EXPECT_EQ(root->transform()->Find("x"), x->transform());
  EXPECT_EQ(root->transform()->childCount(), 2);
  x->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), x->transform());
  // An index past the last child answers null and does not throw.
  EXPECT_EQ(root->transform()->GetChild(5), nullptr);
  EXPECT_TRUE(c->transform()->IsChildOf(root->transform()));
  Engine::Reset();
}

TEST(TransformTest, RectTransformLayout) {
  Engine::Reset();
  auto canvas = GameObject::Create("Canvas");
  auto cr = canvas->AddComponent<RectTransform>();
  EXPECT_EQ(canvas->transform(), cr.Get());
  cr->SetSizeDelta({200, 100});
  auto item = GameObject::Create("Item");
  auto r = item->AddComponent<RectTransform>();
  r->SetParent(cr.Get(), false);
  // Stretched over the parent with 10-unit insets.
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetOffsetMin({10, 10});
  r->SetOffsetMax({-10, -10});
  // The anchors span the parent's 200 by 100, and the insets take 10 from each side: 200 - 20 =
  // 180 and 100 - 20 = 80.
  EXPECT_EQ(r->rect().size(), Vector2(180, 80));
  EXPECT_EQ(r->anchoredPosition(), Vector2(0, 0));
  // Left-centre anchor: the local position follows the anchor point.
  r->SetAnchorMin({0, 0.5f});
  r->SetAnchorMax({0, 0.5f});
  r->SetPivot({0, 0.5f});
  r->SetSizeDelta({50, 20});
  r->SetAnchoredPosition({5, 0});
  // The parent's pivot is its centre, so its left edge lies at x = -100; the anchored 5 puts the
  // item at -95.
  ExpectNear(r->localPosition(), {-95, 0, 0});
  r->SetLocalPosition({-90, 3, 1});
  // The link works backwards too: -90 is 10 right of the edge at -100, and y is 3 above the centre
  // line.
  EXPECT_EQ(r->anchoredPosition(), Vector2(10, 3));
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 70);
  EXPECT_FLOAT_EQ(r->rect().width, 70);
  Engine::Reset();
}

}  // namespace
