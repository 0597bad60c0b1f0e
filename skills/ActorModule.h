#pragma once
// Base of the per-actor protocol modules, keyed in the actor by their module id.
#include <cstdint>

#include "engine/core/Object.h"
#include "net/ByteBuffer.h"

namespace OvyraExtend {

class CustomActor;
using Game::Network::ByteBuffer;

class ActorModule : public OvyraEngine::Object {
 public:
  enum class ModuleId : uint8_t { eNull = 0, eSkill = 1, eAttr = 2, eBattle = 3, eValue = 4, eLine = 5 };

  virtual ModuleId GetModuleId() const { return ModuleId::eNull; }
  // Binds the module to its actor, then its own set-up.
  void Init(CustomActor* actor) {
    actor_ = actor;
    OnInit();
  }
  virtual void OnInit() {}
  virtual void OnUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnActorClick() {}
  CustomActor* actor() const { return actor_; }

 protected:
  // The actor owns its modules, so the back pointer is plain.
  CustomActor* actor_ = nullptr;
};

}  // namespace OvyraExtend
