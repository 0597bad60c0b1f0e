#pragma once
// The handlers of the raw client-logic messages that create, move and describe actors. The
// logic manager (net/) routes each id here through its handler table.
#include <cstdint>

#include "net/LogicManager.h"

namespace OvyraExtend::LogicMessages {

// Fills the logic manager's handler table and the world hooks it calls.
void Install();
// The registry cleared and the local player torn down (the end of a connection).
void ClearWorld();
// The handler of an id, or null for the ids that read nothing.
LogicManager::RawHandler HandlerOf(uint32_t id);
// How many protocol errors (a message naming an actor of another kind) were dropped.
uint64_t DroppedCount();
// Message 13 (an actor announced) for a caller that may have no buffer: then it logs
// "syncActorDesc buffer is null" and does nothing.
void syncActorDesc(LogicManager& lm, LogicManager::ByteBuffer* b);

}  // namespace OvyraExtend::LogicMessages
