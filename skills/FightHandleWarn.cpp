// Warning areas: a translucent red rectangle, circle or fan with a grey border, placed on the
// ground where a strong attack will land and removed by the sponsor after its lifetime.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "actors/CustomActor.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "engine/core/ProcessState.h"
#include "scene/ShaderManager.h"
#include "skills/FightHandle.h"
#include "skills/SkillTimePoint.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Game::Skill::PostureSkillShareContext;
using Game::Skill::SkillShareContext;

namespace {

constexpr float kB = FightHandle::RangeBorderWidth;
constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
const Color kFill(1, 1, 1, 1);
const Color kBorder(0.5f, 0.5f, 0.5f, 1);

// The rim UV of an angle a (degrees, with its cosine and sine) in one of the four sectors:
// the tangents of a, a - 90, a - 180 and a - 270, taken as ratios of the cosine and sine
// already at hand; a zero denominator falls back to the tangent itself.
Vector2 RimUV(int sector, float a, float c, float s) {
  auto ratio = [a](float num, float den, float shift) {
    return den != 0 ? num / den : std::tan((a - shift) * kDeg2Rad);
  };
  switch (sector) {
    case 0: return Vector2(0.5f + 0.5f * ratio(s, c, 0), 0);
    case 1: return Vector2(1, 0.5f + 0.5f * ratio(-c, s, 90));
    case 2: return Vector2(0.5f + 0.5f * ratio(s, c, 180), 1);
    default: return Vector2(0, 0.5f + 0.5f * ratio(-c, s, 270));
  }
}

int CircleSector(int d) {
  if (d < 45 || d >= 315) return 0;
  if (d < 135) return 1;
  if (d < 225) return 2;
  return 3;
}

// The fan's test: angles outside 0..360, negative ones included, use the last formula.
int FanSector(float a) {
  if ((a >= 0 && a < 45) || (a >= 315 && a < 360)) return 0;
  if (a >= 45 && a < 135) return 1;
  if (a >= 135 && a < 225) return 2;
  return 3;
}

float NonNegative(float r) { return r > 0 ? r : 0; }

// The positions of the fill and border of a run of steps over the angles a[0..n]: the fill's
// three vertices a step first, then the border's four, appended to v.
void ArcVertices(std::vector<Vector3>& out, float r1, float r2, float rho, const float* cs, const float* sn,
                 size_t n) {
  const float rb = rho + kB;
  const Vector3 c(r1, 0, r2);
  const size_t from = out.size();
  out.resize(from + 7 * n);
  Vector3* v = out.data() + from;
  for (size_t k = 0; k < n; ++k, v += 3) {
    v[0] = c;
    v[1] = Vector3(r1 + rho * cs[k], 0, r2 + rho * sn[k]);
    v[2] = Vector3(r1 + rho * cs[k + 1], 0, r2 + rho * sn[k + 1]);
  }
  for (size_t k = 0; k < n; ++k, v += 4) {
    v[0] = Vector3(r1 + rho * cs[k], 0, r2 + rho * sn[k]);
    v[1] = Vector3(r1 + rho * cs[k + 1], 0, r2 + rho * sn[k + 1]);
    v[2] = Vector3(r1 + rb * cs[k + 1], 0, r2 + rb * sn[k + 1]);
    v[3] = Vector3(r1 + rb * cs[k], 0, r2 + rb * sn[k]);
  }
}

// Their colours, UVs and indices, written from the start of arrays sized to hold them.
void ArcLook(WarnMeshData& m, const float* a, const float* cs, const float* sn, size_t n, const int* sectors) {
  Color* col = m.colors.data();
  Vector2* uv = m.uv.data();
  int* t = m.triangles.data();
  for (size_t k = 0; k < n; ++k) {
    const int first = static_cast<int>(3 * k);
    col[3 * k] = col[3 * k + 1] = col[3 * k + 2] = kFill;
    uv[3 * k] = Vector2(0.5f, 0.5f);
    uv[3 * k + 1] = RimUV(sectors[k], a[k], cs[k], sn[k]);
    uv[3 * k + 2] = RimUV(sectors[k], a[k + 1], cs[k + 1], sn[k + 1]);
    t[3 * k] = first;
    t[3 * k + 1] = first + 2;
    t[3 * k + 2] = first + 1;
  }
  col += 3 * n;
  uv += 3 * n;
  t += 3 * n;
  for (size_t k = 0; k < n; ++k) {
    const int first = static_cast<int>(3 * n + 4 * k);
    col[4 * k] = col[4 * k + 1] = col[4 * k + 2] = col[4 * k + 3] = kBorder;
    uv[4 * k] = uv[4 * k + 1] = uv[4 * k + 2] = uv[4 * k + 3] = Vector2(0, 0);
    int* tt = t + 6 * k;
    tt[0] = first, tt[1] = first + 1, tt[2] = first + 2;
    tt[3] = first, tt[4] = first + 2, tt[5] = first + 3;
  }
}

// The circle's angles, colours, UVs and indices depend on nothing but the whole degrees, so
// they are worked out once; only the positions follow the centre and the radius.
struct CircleTables {
  float a[361], cs[361], sn[361];
  WarnMeshData look;
  CircleTables() {
    int sectors[360];
    for (int d = 0; d <= 360; ++d) {
      a[d] = static_cast<float>(d);
      cs[d] = std::cos(a[d] * kDeg2Rad);
      sn[d] = std::sin(a[d] * kDeg2Rad);
      if (d < 360) sectors[d] = CircleSector(d);
    }
    look.colors.resize(2520);
    look.uv.resize(2520);
    look.triangles.resize(3240);
    ArcLook(look, a, cs, sn, 360, sectors);
  }
};

const CircleTables& Circle() {
  static const CircleTables tables;
  return tables;
}

// Where a warning sits: the anchor and the rotation looking along its direction.
struct Placement {
  Vector3 position;
  Vector3 anchorDir;
};

Placement Place(FightHandle::SkillContext* context, CustomActor* target, const SkillTimePoint* row) {
  Vector3 pos, dir;
  if (target && row->value2.n.i() == 1) {
    pos = target->GetPositon();
    dir = target->GetForward();
  } else if (const SkillShareContext* share = context->ShareContext()) {
    pos = share->StartPos;
    dir = share->StartDir;
  }
  const Quaternion r = Quaternion::LookRotation(dir, Vector3::up());
  return {pos + r * Vector3(row->value3.n.f(), 0.05f, row->value4.n.f()), dir};
}

// Places the object, turns it to the facing when asked and hands it to the sponsor.
int32_t Finish(const char* what, MeshRenderer* r, CustomActor* sponsor, const Placement& at, const float* turn,
               float lifetime) {
  if (!r) return 0;
  Transform* t = r->gameObject()->transform();
  t->SetPosition(at.position);
  if (turn) {
    const Vector3 facing = Quaternion::AngleAxis(*turn, Vector3::up()) * at.anchorDir;
    t->SetRotation(Quaternion::LookRotation(facing, Vector3::up()));
  }
  sponsor->AddDelayDestroy(r->gameObject(), lifetime);
  FightHandle::Shown(what, 0, sponsor, at.position, lifetime);
  return 0;
}

}  // namespace

void FightHandle::BuildRect(const Range& range, WarnMeshData& m) {
  const auto [r1, r2, r3, r4] = range;
  m.Clear();
  const Vector3 inner[4] = {Vector3(r1 - r3, 0, r2), Vector3(r1 + r3, 0, r2), Vector3(r1 + r3, 0, r2 + 2 * r4),
                            Vector3(r1 - r3, 0, r2 + 2 * r4)};
  const Vector3 outer[4] = {Vector3(r1 - r3 - kB, 0, r2 - kB), Vector3(r1 + r3 + kB, 0, r2 - kB),
                            Vector3(r1 + r3 + kB, 0, r2 + 2 * r4 + kB), Vector3(r1 - r3 - kB, 0, r2 + 2 * r4 + kB)};
  const Vector2 uvs[4] = {Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), Vector2(0, 0)};
  for (int k = 0; k < 4; ++k) m.vertices.push_back(inner[k]), m.colors.push_back(kFill), m.uv.push_back(uvs[k]);
  for (int k = 0; k < 4; ++k) m.vertices.push_back(outer[k]), m.colors.push_back(kBorder), m.uv.push_back(uvs[k]);
  for (int k = 0; k < 4; ++k) m.vertices.push_back(inner[k]), m.colors.push_back(kBorder), m.uv.push_back(uvs[k]);
  m.triangles = {0, 2, 1, 0, 3, 2, 4, 9, 5, 4, 8, 9, 5, 10, 6, 5, 9, 10, 6, 11, 7, 6, 10, 11, 7, 8, 4, 7, 11, 8};
}

void FightHandle::BuildCircle(const Range& range, WarnMeshData& m) {
  const CircleTables& t = Circle();
  m.vertices.clear();
  m.vertices.reserve(2520);
  ArcVertices(m.vertices, range[0], range[1], NonNegative(range[2]), t.cs, t.sn, 360);
  m.colors.assign(t.look.colors.begin(), t.look.colors.end());
  m.uv.assign(t.look.uv.begin(), t.look.uv.end());
  m.triangles.assign(t.look.triangles.begin(), t.look.triangles.end());
}

void FightHandle::BuildFan(const Range& range, WarnMeshData& m) {
  const float r1 = range[0], r2 = range[1];
  const float rho = NonNegative(range[2]);
  // NaN reads as a closed fan.
  const float A = range[3] > 0 ? std::min(range[3], 360.0f) : 0.0f;
  const float s = 90 - A / 2, e = 90 + A / 2;
  // One step per started degree; the last step's rim ends at e rather than past it.
  const size_t steps = e > s ? static_cast<size_t>(std::ceil(A)) : 0;
  float a[361], cs[361], sn[361];
  int sectors[360];
  for (size_t k = 0; k <= steps; ++k) {
    a[k] = k < steps ? s + static_cast<float>(k) : e;
    cs[k] = std::cos(a[k] * kDeg2Rad);
    sn[k] = std::sin(a[k] * kDeg2Rad);
    if (k < steps) sectors[k] = FanSector(a[k]);
  }
  m.vertices.clear();
  m.vertices.reserve(steps * 7 + 8);
  ArcVertices(m.vertices, r1, r2, rho, cs, sn, steps);
  m.colors.resize(steps * 7 + 8);
  m.uv.resize(steps * 7 + 8);
  m.triangles.resize(steps * 9 + 12);
  if (steps > 0) ArcLook(m, a, cs, sn, steps, sectors);
  const float R = rho + kB;
  auto at = [R](float deg) { return Vector3(R * std::cos(deg * kDeg2Rad), 0, R * std::sin(deg * kDeg2Rad)); };
  const Vector3 ps = at(s), ps1 = at(s + 1);
  const Vector3 pe = at(e), pe1 = at(e - 1);
  const Vector3 qs = ps + (ps - ps1).normalized() * kB;
  const Vector3 qe = pe + (pe - pe1).normalized() * kB;
  const Vector3 c(r1, 0, r2), cc(r1, 0, r2 - kB);
  const size_t first = steps * 7;
  const Vector3 edges[8] = {cc, c + qe, c + pe, c, c + qs, cc, c, c + ps};
  for (size_t k = 0; k < 8; ++k) {
    m.vertices.push_back(edges[k]);
    m.colors[first + k] = kBorder;
    m.uv[first + k] = Vector2(0, 0);
  }
  const int order[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  for (size_t k = 0; k < 12; ++k) m.triangles[steps * 9 + k] = static_cast<int>(first) + order[k];
}

namespace {

// Warning areas are drawn and never changed, and a skill marks the same areas again and
// again: the areas last asked for keep their mesh, and one material serves them all (a
// renderer copies it before anyone changes it).
struct WarnMeshCache {
  struct Entry {
    char kind = 0;
    FightHandle::Range range{};
    Ref<Mesh> mesh;
  };
  std::array<Entry, 8> entries;
  size_t next = 0;
  Ref<Shader> shader;
  Ref<Material> material;

  template <class Build>
  Mesh* Get(char kind, const FightHandle::Range& range, Build&& build) {
    for (Entry& e : entries)
      if (e.kind == kind && std::memcmp(e.range.data(), range.data(), sizeof(range)) == 0 && Alive(e.mesh))
        return e.mesh.Get();
    WarnMeshData data;
    build(range, data);
    Ref<Mesh> mesh = MakeRef<Mesh>();
    mesh->vertices = std::move(data.vertices);
    mesh->colors = std::move(data.colors);
    mesh->uv = std::move(data.uv);
    mesh->triangles = std::move(data.triangles);
    Entry& slot = entries[next];
    next = (next + 1) % entries.size();
    slot = {kind, range, mesh};
    return mesh.Get();
  }

  Material* MaterialFor(Shader* s) {
    if (!Alive(material) || shader.Get() != s) {
      shader = Ref<Shader>(s);
      material = MakeRef<Material>(s);
      material->SetColor("_Color", Color(1, 0, 0, 0.5f));
    }
    return material.Get();
  }

  void Clear() { *this = WarnMeshCache(); }
};

WarnMeshCache& Cache() {
  static WarnMeshCache cache;
  return cache;
}

const bool kCacheResetRegistered =
    ProcessState::OnReset("warning meshes", ProcessState::Layer::World, [] { Cache().Clear(); });

}  // namespace

MeshRenderer* FightHandle::CreateMesh(Mesh* mesh) {
  Ref<GameObject> go = GameObject::Create("skill_warn");
  Ref<MeshRenderer> r = go->AddComponent<MeshRenderer>();
  Ref<MeshFilter> f = go->AddComponent<MeshFilter>();
  f->sharedMesh = Ref<Mesh>(mesh);
  ShaderManager* shaders = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  Ref<Shader> shader = shaders ? Ref<Shader>(shaders->FindShader(ShaderManager::ShaderUnlitTransparent))
                               : Shader::Find(ShaderManager::ShaderUnlitTransparent);
  r->SetSharedMaterial(Cache().MaterialFor(shader.Get()));
  go->SetLayer(8);
  return r.Get();
}

MeshRenderer* FightHandle::CreateMeshRect(const Range& range) { return CreateMesh(Cache().Get('r', range, BuildRect)); }

MeshRenderer* FightHandle::CreateMeshCircle(const Range& range) {
  return CreateMesh(Cache().Get('c', range, BuildCircle));
}

MeshRenderer* FightHandle::CreateMeshFan(const Range& range) { return CreateMesh(Cache().Get('f', range, BuildFan)); }

int32_t FightHandle::TakeWarnRect(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  const auto* row = static_cast<const SkillTimePoint*>(context->EIP);
  const Placement at = Place(context, target, row);
  const float turn = row->value5.n.f();
  MeshRenderer* r = CreateMeshRect({0, 0, row->value7.n.f() / 2, row->value6.n.f() / 2});
  return Finish("warning rectangle", r, sponsor, at, &turn, row->value1.n.f());
}

int32_t FightHandle::TakeWarnCircle(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  const auto* row = static_cast<const SkillTimePoint*>(context->EIP);
  const Placement at = Place(context, target, row);
  MeshRenderer* r = CreateMeshCircle({0, 0, row->value5.n.f(), 0});
  return Finish("warning circle", r, sponsor, at, nullptr, row->value1.n.f());
}

int32_t FightHandle::TakeWarnFan(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  const auto* row = static_cast<const SkillTimePoint*>(context->EIP);
  const Placement at = Place(context, target, row);
  const float turn = row->value5.n.f();
  MeshRenderer* r = CreateMeshFan({0, 0, row->value6.n.f(), row->value7.n.f()});
  return Finish("warning fan", r, sponsor, at, &turn, row->value1.n.f());
}

}  // namespace OvyraExtend
