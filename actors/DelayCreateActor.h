#pragma once
// What the server said about an actor that a task holds back: the registry keeps it under
// the actor's global id and makes the actor from it once the scripts allow.
#include <cstdint>
#include <optional>

#include "actors/ActorTypes.h"
#include "engine/core/Object.h"

namespace OvyraExtend {

class DelayCreateActor : public OvyraEngine::Object {
 public:
  virtual void OnCreate() {}
  virtual void OnDestroy() {}

  ActorType type = ActorType::eInValid;
  uint8_t subType = 0;
  uint32_t globalId = 0;
  uint16_t configId = 0;
  std::optional<ActorMoveInfo> actorMoveInfo;
  bool initEnd = false;
  float dirX = 0;
  float dirY = 0;
};

// The scripts hear of a held NPC when it is held and when the record goes.
class DelayCreateNPC final : public DelayCreateActor {
 public:
  void OnCreate() override;
  void OnDestroy() override;
};

// A held collection point, filed per task; the scripts may let it appear at once.
class DelayCreateCollection final : public DelayCreateActor {
 public:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  // The row's task, 0 without a row.
  int32_t TaskId() const;
};

}  // namespace OvyraExtend
