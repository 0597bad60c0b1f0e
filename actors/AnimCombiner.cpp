/*
 * Merges a dressed character into a single skinned mesh named "combined" under the body's
 * animation root. Combine is the entry: it sorts the attachments into animated parts and static
 * renderers, lets CombineAnim re-bind each part to the body's bones, then hands everything to
 * CombineMeshs. That step gathers meshes, bones and materials in one shared order, so a mesh's
 * place in the list decides which bones it uses. AddMat keeps the materials to two, and the index
 * it returns is painted into the vertex colours so that the combine shader can pick the matching
 * texture set.
 */
#include "actors/AnimCombiner.h"

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Mesh.h"
#include "engine/core/Log.h"
#include "scene/ShaderManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Each row gives the plain shader, its combine variant and the texture slots. The slot names
// belong to the plain shader; the variant's second set uses the same names with "2" appended, so
// "_Bump" of the second material goes into "_Bump2".
const AnimCombiner::ShaderFamily kFamilies[] = {
    {"Zol/Charactors/Char-BRDF", "Zol/Charactors/Char-BRDF-Combine", {"sam_diffuse", "sam_normal", "sam_control"}},
    {"Ombervale/Character", "Ombervale/CharacterCombine", {"_MainTex", "_Bump", "_RefMap"}},
    {"Ombervale/CharacterPBR", "Ombervale/CharacterPBRCombine", {"_MainTex", "_Normal", "_SpecRefSmoothnessEmissive"}},
};

Shader* FindShader(const std::string& name) {
  AppFacade* f = AppFacade::Instance();
  Ref<ShaderManager> sm = f ? f->GetManager<ShaderManager>(ManagerName::Shader) : nullptr;
  if (Alive(sm)) return sm->FindShader(name);
  Ref<Shader> s = Shader::Find(name);
  if (!s) Debug::LogError("FindShader can not find " + name);
  return s.Get();
}

void ToOrigin(Transform* t) {
  t->SetPosition(Vector3());
  t->SetRotation(Quaternion::identity());
}

// Both materials must have the slot, so materials of different shader families do not match
// through a slot that only one of them knows.
bool SameTexture(const Material* a, const Material* b, const char* slot) {
  return a->HasProperty(slot) && b->HasProperty(slot) && a->GetTexture(slot) == b->GetTexture(slot);
}
}  // namespace

// Matches the plain shader name exactly. A combine variant's own name is not found, so the lookup
// has to happen before a material is switched to the variant.
const AnimCombiner::ShaderFamily* AnimCombiner::FindFamily(const std::string& shaderName) {
  for (const auto& f : kFamilies)
    if (shaderName == f.shader) return &f;
  return nullptr;
}

void AnimCombiner::Combine(GameObject* body, const std::vector<GameObject*>& weapons) {
  if (!body || !body->transform()) return;
  // A body already on a lower shader is left entirely as it is: nothing is merged, and the off and
  // on switch at the end is skipped too.
  if (Transform* b = body->transform()->Find("body")) {
    auto r = b->gameObject()->GetComponent<SkinnedMeshRenderer>();
    Material* m = r ? r->sharedMaterial() : nullptr;
    if (m && m->shader() && ShaderManager::IsLowerShader(m->shader()->name())) return;
  }
  std::vector<Animation*> parts;
  std::vector<MeshRenderer*> statics;
  for (GameObject* w : weapons) {
    if (!w || !w->transform()) continue;
    // A child called "mesh" stands in for the attachment itself. An object with both an Animation
    // and a MeshRenderer lands in both lists.
    if (Transform* child = w->transform()->Find("mesh")) w = child->gameObject();
    if (auto a = w->GetComponent<Animation>()) parts.push_back(a.Get());
    if (auto r = w->GetComponent<MeshRenderer>()) statics.push_back(r.Get());
  }
  auto first = body->GetComponentInChildren<SkinnedMeshRenderer>();
  auto rootAnim = body->GetComponent<Animation>();
  if (first && !rootAnim) Debug::LogError("AnimCombiner: the body has no animation component");
  if (first && rootAnim) {
    // The body goes first, so its material normally takes index 0 and becomes the base of the
    // merged material.
    std::vector<SkinnedMeshRenderer*> sources{first.Get()};
    Transform* root = rootAnim->transform();
    const Vector3 pos = root->position();
    const Quaternion rot = root->rotation();
    // With the root at the origin, the world matrices gathered below carry no trace of where the
    // actor stands or faces. The saved pose is put back once the meshes are merged.
    ToOrigin(root);
    for (Animation* part : parts) {
      if (!part->transform()) continue;
      ToOrigin(part->transform());
      if (SkinnedMeshRenderer* r = CombineAnim(rootAnim.Get(), part)) sources.push_back(r);
    }
    CombineMeshs(sources, statics, rootAnim.Get());
    root->SetPosition(pos);
    root->SetRotation(rot);
  }
  body->SetActive(false);
  body->SetActive(true);
}

SkinnedMeshRenderer* AnimCombiner::CombineAnim(Animation* body, Animation* weapon) {
  if (!body || !weapon || !body->gameObject() || !weapon->gameObject()) return nullptr;
  auto bodyRenderer = body->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>();
  auto partRenderer = weapon->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>();
  if (!bodyRenderer || !partRenderer) return nullptr;
  Transform* bodyT = body->transform();
  Transform* partRoot = weapon->transform();
  // Works on a copy of the bone list, which replaces the renderer's list only after the loop. A
  // bone without a counterpart in the body is logged and keeps its old entry, so the list length
  // and the vertex bone indices stay valid.
  std::vector<Ref<Transform>> bones = partRenderer->bones;
  for (auto& bone : bones) {
    if (!Alive(bone)) continue;
    const std::string path = FindBonePath(partRoot, bone.Get());
    if (path.empty()) continue;
    if (Transform* found = bodyT->Find(path)) {
      // Compared before the entry is overwritten, because afterwards the old bone can no longer be
      // recognised as the root bone.
      if (partRenderer->rootBone == bone) partRenderer->rootBone = Ref<Transform>(found);
      bone = Ref<Transform>(found);
    } else {
      Debug::LogError("can not find bone in body");
    }
  }
  partRenderer->bones = std::move(bones);
  // The renderer has to move under the body before the part object is destroyed, or it would go
  // with it. If the renderer sits on the part object itself, that object is kept.
  partRenderer->transform()->SetParent(bodyT);
  GameObject* partGo = weapon->gameObject();
  if (partGo != partRenderer->gameObject()) EngineObject::Destroy(partGo);
  return partRenderer.Get();
}

// Builds the path that Transform::Find expects, without the root's own name: for
// root/Hip/Spine/Hand the result is "Hip/Spine/Hand". A null bone gives an empty path, which the
// caller skips.
std::string AnimCombiner::FindBonePath(const Transform* root, const Transform* bone) {
  if (!bone || !bone->gameObject()) return {};
  std::string path = bone->gameObject()->name();
  for (const Transform* p = bone->parent(); p && p != root; p = p->parent())
    path = p->gameObject()->name() + "/" + path;
  return path;
}

// The first material gets index 0, and later ones reuse the index of a listed material with the
// same main texture. Whatever matches nothing gets index 1, and only the first such material is
// stored. With textures A, B, A, C the indices are 0, 1, 0, 1, so the mesh with C is drawn with
// B's textures.
int32_t AnimCombiner::AddMat(std::vector<Material*>& mats, std::vector<int32_t>& mats_index, Material* m) {
  int32_t index = -1;
  if (mats.empty()) {
    mats.push_back(m);
    index = 0;
  } else {
    for (size_t k = 0; k < mats.size() && index < 0; ++k) {
      const Material* listed = mats[k];
      if (m && listed && (SameTexture(m, listed, "_MainTex") || SameTexture(m, listed, "sam_diffuse")))
        index = static_cast<int32_t>(k);
    }
    if (index < 0) {
      if (mats.size() == 1) mats.resize(2, m);
      index = 1;
    }
  }
  mats_index.push_back(index);
  return index;
}

std::vector<Color> AnimCombiner::NewColors(int32_t count, uint8_t tex_index) {
  return std::vector<Color>(count > 0 ? static_cast<size_t>(count) : 0, Color(tex_index, 0, 0, 0));
}

void AnimCombiner::CombineMeshs(const std::vector<SkinnedMeshRenderer*>& anims, const std::vector<MeshRenderer*>& meshs,
                                Animation* root) {
  if (!root || !root->transform()) return;
  std::vector<CombineInstance> entries;
  std::vector<Ref<Transform>> bones;
  std::vector<Material*> mats;
  std::vector<int32_t> matsIndex;
  mats.reserve(2);
  Ref<Transform> rootBone;
  for (SkinnedMeshRenderer* r : anims) {
    if (!r || !Alive(r->sharedMesh) || !r->transform()) continue;
    entries.push_back({r->sharedMesh, 0, r->transform()->localToWorldMatrix()});
    // Bones are appended in the same order as the entries. After a body with 40 bones, the single
    // bone of a static attachment sits at position 40.
    bones.insert(bones.end(), r->bones.begin(), r->bones.end());
    const int32_t index = AddMat(mats, matsIndex, r->sharedMaterial());
    r->sharedMesh->colors = NewColors(r->sharedMesh->vertexCount(), static_cast<uint8_t>(index));
    r->gameObject()->SetActive(false);
    // The highest root bone wins.
    if (Alive(r->rootBone)) {
      if (!Alive(rootBone) || rootBone->IsChildOf(r->rootBone.Get())) rootBone = r->rootBone;
    }
  }
  for (MeshRenderer* r : meshs) {
    if (!r || !r->transform()) continue;
    auto filter = r->gameObject()->GetComponent<MeshFilter>();
    if (!filter || !Alive(filter->sharedMesh)) continue;
    // The attachment's own instance, so the shared asset keeps its data.
    auto mesh = MakeRef<Mesh>(filter->sharedMesh->name());
    mesh->CombineMeshes({{filter->sharedMesh, 0, Matrix4x4::identity()}}, true, false);
    filter->sharedMesh = mesh;
    // Makes the static mesh skinnable: one bind pose and full weight on one bone, the attachment's
    // parent, so it follows that bone rigidly.
    mesh->bindposes.assign(1, Matrix4x4::identity());
    BoneWeight w;
    w.weight0 = 1;
    mesh->boneWeights.assign(mesh->vertices.size(), w);
    entries.push_back({mesh, 0, r->transform()->localToWorldMatrix()});
    bones.push_back(Ref<Transform>(r->transform()->parent()));
    const int32_t index = AddMat(mats, matsIndex, r->sharedMaterial());
    mesh->colors = NewColors(mesh->vertexCount(), static_cast<uint8_t>(index));
    r->gameObject()->SetActive(false);
  }
  auto combined = MakeRef<Mesh>("combined");
  combined->CombineMeshes(entries, true, false);

  Ref<GameObject> go = GameObject::Create("combined");
  auto renderer = go->AddComponent<SkinnedMeshRenderer>();
  renderer->sharedMesh = combined;
  Transform* t = go->transform();
  t->SetParent(root->transform(), false);
  t->SetLocalPosition(Vector3());
  t->SetLocalRotation(Quaternion::identity());
  renderer->bones = std::move(bones);
  renderer->rootBone = rootBone;

  if (mats.size() == 1) {
    renderer->SetSharedMaterial(mats[0]);
  } else if (mats.size() == 2) {
    // The second texture set is written into a copy, so the body's own material stays unchanged
    // for its other users. With a single material no copy is needed and it is used directly.
    Ref<Material> copy = mats[0] ? MakeRef<Material>(*mats[0]) : MakeRef<Material>();
    const ShaderFamily* family = copy->shader() ? FindFamily(copy->shader()->name()) : nullptr;
    if (family) {
      copy->SetShader(FindShader(family->combine));
      for (const char* slot : family->slots)
        copy->SetTexture(std::string(slot) + "2", mats[1] ? mats[1]->GetTexture(slot) : nullptr);
    } else {
      Debug::LogError("anim combine not support this shader ");
    }
    renderer->SetSharedMaterial(copy.Get());
  } else {
    Debug::LogError("mats count > 2");
  }
}

}  // namespace OvyraExtend
