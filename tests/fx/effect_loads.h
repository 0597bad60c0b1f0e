#pragma once
// Effect loads a test holds back and completes when it chooses, each with a looping particle
// template, so that the instances play until they end or are discarded.
#include <functional>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/core/Boxed.h"
#include "resources/ResourceManager.h"

namespace effect_loads {

using Done = std::function<void(const OvyraExtend::ResourceManager::Objects&)>;

// Completes every load waiting in `loads`; the list is empty afterwards.
inline void ArriveAll(std::vector<Done>& loads) {
  using namespace OvyraEngine;
  auto waiting = std::exchange(loads, {});
  for (auto& done : waiting) {
    Ref<GameObject> root = GameObject::Create("tpl");
    root->AddComponent<ParticleSystem>()->loop = true;
    root->AddComponent<ParticleSystemRenderer>();
    done(MakeRef<ObjectArray>(GameObject::StaticType(), std::vector<Ref<Object>>{Ref<Object>(root.Get())}));
  }
}

}  // namespace effect_loads
