// Warning areas: a translucent red rectangle, circle or fan with a grey border, placed on the
// ground where a strong attack will land and removed by the sponsor after its lifetime.
#include <algorithm>
#include <cmath>

#include "actors/CustomActor.h"
#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"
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

// The point at angle a (degrees) and distance rho from (r1, r2).
Vector3 P(float r1, float r2, float a, float rho) {
  const float rad = a * kDeg2Rad;
  return Vector3(r1 + rho * std::cos(rad), 0, r2 + rho * std::sin(rad));
}

// The rim UV of angle a in the sector picked for the step's start angle d.
Vector2 RimUV(int sector, float a) {
  switch (sector) {
    case 0: return Vector2(0.5f + 0.5f * std::tan(a * kDeg2Rad), 0);
    case 1: return Vector2(1, 0.5f + 0.5f * std::tan((a - 90) * kDeg2Rad));
    case 2: return Vector2(0.5f + 0.5f * std::tan((a - 180) * kDeg2Rad), 1);
    default: return Vector2(0, 0.5f + 0.5f * std::tan((a - 270) * kDeg2Rad));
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

void FillStep(WarnMeshData& m, Vector3 c, Vector3 p0, Vector3 p1, Vector2 uv0, Vector2 uv1) {
  const int first = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {c, p0, p1});
  m.colors.insert(m.colors.end(), {kFill, kFill, kFill});
  m.uv.insert(m.uv.end(), {Vector2(0.5f, 0.5f), uv0, uv1});
  m.triangles.insert(m.triangles.end(), {first, first + 2, first + 1});
}

void BorderStep(WarnMeshData& m, Vector3 a0, Vector3 a1, Vector3 b1, Vector3 b0) {
  const int first = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a0, a1, b1, b0});
  m.colors.insert(m.colors.end(), {kBorder, kBorder, kBorder, kBorder});
  m.uv.insert(m.uv.end(), 4, Vector2(0, 0));
  m.triangles.insert(m.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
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
int32_t Finish(MeshRenderer* r, CustomActor* sponsor, const Placement& at, const float* turn, float lifetime) {
  if (!r) return 0;
  Transform* t = r->gameObject()->transform();
  t->SetPosition(at.position);
  if (turn) {
    const Vector3 facing = Quaternion::AngleAxis(*turn, Vector3::up()) * at.anchorDir;
    t->SetRotation(Quaternion::LookRotation(facing, Vector3::up()));
  }
  sponsor->AddDelayDestroy(r->gameObject(), lifetime);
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
  const float r1 = range[0], r2 = range[1];
  const float rho = NonNegative(range[2]);
  m.Clear();
  m.vertices.reserve(2520);
  m.colors.reserve(2520);
  m.uv.reserve(2520);
  m.triangles.reserve(3240);
  const Vector3 c(r1, 0, r2);
  for (int d = 0; d < 360; ++d) {
    const float a0 = static_cast<float>(d), a1 = a0 + 1;
    const int sector = CircleSector(d);
    FillStep(m, c, P(r1, r2, a0, rho), P(r1, r2, a1, rho), RimUV(sector, a0), RimUV(sector, a1));
  }
  for (int d = 0; d < 360; ++d) {
    const float a0 = static_cast<float>(d), a1 = a0 + 1;
    BorderStep(m, P(r1, r2, a0, rho), P(r1, r2, a1, rho), P(r1, r2, a1, rho + kB), P(r1, r2, a0, rho + kB));
  }
}

void FightHandle::BuildFan(const Range& range, WarnMeshData& m) {
  const float r1 = range[0], r2 = range[1];
  const float rho = NonNegative(range[2]);
  // NaN reads as a closed fan.
  const float A = range[3] > 0 ? std::min(range[3], 360.0f) : 0.0f;
  const float s = 90 - A / 2, e = 90 + A / 2;
  m.Clear();
  const Vector3 c(r1, 0, r2);
  // One step per started degree; the last step's rim ends at e rather than past it.
  const int steps = e > s ? static_cast<int>(std::ceil(A)) : 0;
  const size_t n = static_cast<size_t>(steps) * 7 + 8;
  m.vertices.reserve(n);
  m.colors.reserve(n);
  m.uv.reserve(n);
  m.triangles.reserve(static_cast<size_t>(steps) * 9 + 12);
  auto stepEnd = [&](int k) { return std::min(s + static_cast<float>(k) + 1, e); };
  for (int k = 0; k < steps; ++k) {
    const float a0 = s + static_cast<float>(k), a1 = stepEnd(k);
    const int sector = FanSector(a0);
    FillStep(m, c, P(r1, r2, a0, rho), P(r1, r2, a1, rho), RimUV(sector, a0), RimUV(sector, a1));
  }
  for (int k = 0; k < steps; ++k) {
    const float a0 = s + static_cast<float>(k), a1 = stepEnd(k);
    BorderStep(m, P(r1, r2, a0, rho), P(r1, r2, a1, rho), P(r1, r2, a1, rho + kB), P(r1, r2, a0, rho + kB));
  }
  const float R = rho + kB;
  const Vector3 ps = P(0, 0, s, R), ps1 = P(0, 0, s + 1, R);
  const Vector3 pe = P(0, 0, e, R), pe1 = P(0, 0, e - 1, R);
  const Vector3 qs = ps + (ps - ps1).normalized() * kB;
  const Vector3 qe = pe + (pe - pe1).normalized() * kB;
  const Vector3 cc(r1, 0, r2 - kB);
  const int first = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {cc, c + qe, c + pe, c, c + qs, cc, c, c + ps});
  m.colors.insert(m.colors.end(), 8, kBorder);
  m.uv.insert(m.uv.end(), 8, Vector2(0, 0));
  for (int t : {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}) m.triangles.push_back(first + t);
}

MeshRenderer* FightHandle::CreateMesh(Mesh* mesh) {
  Ref<GameObject> go = GameObject::Create("skill_warn");
  Ref<MeshRenderer> r = go->AddComponent<MeshRenderer>();
  Ref<MeshFilter> f = go->AddComponent<MeshFilter>();
  f->sharedMesh = Ref<Mesh>(mesh);
  ShaderManager* shaders = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  Ref<Shader> shader = shaders ? Ref<Shader>(shaders->FindShader(ShaderManager::ShaderUnlitTransparent))
                               : Shader::Find(ShaderManager::ShaderUnlitTransparent);
  Ref<Material> mat = MakeRef<Material>(shader.Get());
  mat->SetColor("_Color", Color(1, 0, 0, 0.5f));
  r->SetSharedMaterial(mat.Get());
  go->SetLayer(8);
  return r.Get();
}

namespace {
MeshRenderer* FromData(WarnMeshData&& data) {
  Ref<Mesh> mesh = MakeRef<Mesh>();
  mesh->vertices = std::move(data.vertices);
  mesh->colors = std::move(data.colors);
  mesh->uv = std::move(data.uv);
  mesh->triangles = std::move(data.triangles);
  return FightHandle::CreateMesh(mesh.Get());
}
}  // namespace

MeshRenderer* FightHandle::CreateMeshRect(const Range& range) {
  WarnMeshData m;
  BuildRect(range, m);
  return FromData(std::move(m));
}

MeshRenderer* FightHandle::CreateMeshCircle(const Range& range) {
  WarnMeshData m;
  BuildCircle(range, m);
  return FromData(std::move(m));
}

MeshRenderer* FightHandle::CreateMeshFan(const Range& range) {
  WarnMeshData m;
  BuildFan(range, m);
  return FromData(std::move(m));
}

int32_t FightHandle::TakeWarnRect(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  const auto* row = static_cast<const SkillTimePoint*>(context->EIP);
  const Placement at = Place(context, target, row);
  const float turn = row->value5.n.f();
  MeshRenderer* r = CreateMeshRect({0, 0, row->value7.n.f() / 2, row->value6.n.f() / 2});
  return Finish(r, sponsor, at, &turn, row->value1.n.f());
}

int32_t FightHandle::TakeWarnCircle(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  const auto* row = static_cast<const SkillTimePoint*>(context->EIP);
  const Placement at = Place(context, target, row);
  MeshRenderer* r = CreateMeshCircle({0, 0, row->value5.n.f(), 0});
  return Finish(r, sponsor, at, nullptr, row->value1.n.f());
}

int32_t FightHandle::TakeWarnFan(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  const auto* row = static_cast<const SkillTimePoint*>(context->EIP);
  const Placement at = Place(context, target, row);
  const float turn = row->value5.n.f();
  MeshRenderer* r = CreateMeshFan({0, 0, row->value6.n.f(), row->value7.n.f()});
  return Finish(r, sponsor, at, &turn, row->value1.n.f());
}

}  // namespace OvyraExtend
