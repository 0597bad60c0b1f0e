/*
 * Leaves fading copies of a skinned mesh behind a moving object. Update bakes poses while the
 * trail lasts, and each copy is a separate object that its own Fade routine dims and destroys. The
 * ghosts list ties the two together: Update removes the component only once the time is up and the
 * list is empty.
 */
#include "skills/SkillModelGhost.h"

#include "engine/GameObject.h"
#include "engine/Mesh.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(SkillModelGhost, ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

void SkillModelGhost::Start() {
  if (Alive(material)) material->SetColor(Color::white());
  startTime = Time::time();
}

void SkillModelGhost::Update() {
  const float now = Time::time();
  if (now - startTime <= duration) {
    for (auto& m : mesh) {
      if (genTime < 0 || now - genTime > delta) {
        if (Alive(m)) MakeGhost(m.Get());
        genTime = now;
      }
    }
  } else if (ghosts.empty()) {
    Destroy(this);
  }
}

void SkillModelGhost::MakeGhost(SkinnedMeshRenderer* source) {
  GameObject* from = source->gameObject();
  Transform* src = from ? from->transform() : nullptr;
  if (!src) return;
  Ref<GameObject> go = GameObject::Create("ghost");
  go->SetLayer(from->layer());
  Transform* t = go->transform();
  t->SetPosition(src->position());
  t->SetLocalEulerAngles(src->eulerAngles() + rotOffset);
  t->SetLocalScale(src->lossyScale());
  auto filter = go->AddComponent<MeshFilter>();
  auto baked = MakeRef<Mesh>("ghost");
  source->BakeMesh(baked.Get());
  filter->sharedMesh = baked;
  auto renderer = go->AddComponent<MeshRenderer>();
  // Each ghost gets its own copy of the material, since Fade writes the alpha into it; a shared
  // one would dim all ghosts together.
  if (Alive(material)) renderer->SetMaterial(new Material(*material));
  ghosts.push_back(renderer);
  StartCoroutine(Fade(renderer));
}

Routine SkillModelGhost::Fade(Ref<MeshRenderer> ghost) {
  float left = disappearTime;
  while (left > 0) {
    co_await NextFrame();
    left -= Time::deltaTime();
    if (left > 0 && Alive(ghost))
      if (Material* m = ghost->sharedMaterial()) m->SetColor(Color(1, 1, 1, left / disappearTime));
  }
  ghosts.remove(ghost);
  if (Alive(ghost) && ghost->gameObject()) Destroy(ghost->gameObject());
}

void SkillModelGhost::OnDestroy() {
  // The ghosts are not parented to this object, so those still fading have to be destroyed here.
  for (auto& g : ghosts)
    if (Alive(g) && g->gameObject()) Destroy(g->gameObject());
  ghosts.clear();
}

}  // namespace OvyraExtend
