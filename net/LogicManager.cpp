#include "net/LogicManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/MessageDispatcher.h"
#include "net/NetworkManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(LogicManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

using Game::Network::MessageDispatcher;
using Game::Network::MessageHandle;

LogicManager::LogicManager() = default;

template <size_t... Ids>
void LogicManager::ForEachHandler(bool add, std::index_sequence<Ids...>) {
  MessageDispatcher& d = MessageDispatcher::CltLogicDispatcher();
  // Bound handles compare equal to a later binding of the same pair, so the removal takes
  // out exactly what the registration put in.
  if (add)
    (d.RegisterHandler(Ids, MessageHandle::Bind<&LogicManager::OnRaw<Ids>>(this)), ...);
  else
    (d.UnregisterHandler(Ids, MessageHandle::Bind<&LogicManager::OnRaw<Ids>>(this)), ...);
}

void LogicManager::RegisterHandlers() {
  // A second Initialize without a tear-down in between must not double every handler.
  if (registered_) return;
  ForEachHandler(true, std::make_index_sequence<kRawMessageCount>{});
  registered_ = true;
}

void LogicManager::UnRegisterHandlers() {
  if (!registered_) return;
  ForEachHandler(false, std::make_index_sequence<kRawMessageCount>{});
  registered_ = false;
}

void LogicManager::Initialize() {
  RegisterHandlers();
  if (monDieEvent) monDieEvent(this, true);
  MateScene = newMateScene ? newMateScene() : nullptr;
}

void LogicManager::Uninitialize() {
  UnRegisterHandlers();
  if (monDieEvent) monDieEvent(this, false);
  const NetworkManager::ActorCounter* counter = NetworkManager::GetActorCounter();
  const int32_t actors = counter ? counter->Count() : 0;
  if (clearWorld) clearWorld();
  OvyraEngine::Debug::Log(OvyraEngine::Format("LogicManager: connection closed, {0} actors cleared", actors));
  sceneId = 0;
  listDropTargetInfo.clear();
}

void LogicManager::SetMonDieNofity(OvyraEngine::Ref<Korvalith::LuaFunction> func) { monDieCallBack = std::move(func); }

void LogicManager::MonDieHandle(uint16_t monId, float screenPosX, float screenPosY) {
  if (!monDieCallBack) return;
  try {
    monDieCallBack->callWith(static_cast<int32_t>(monId), screenPosX, screenPosY);
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(OvyraEngine::Format("LogicManager.MonDieHandle {0}: {1}", monId, e.what()));
  }
}

void LogicManager::AddFirstDamageInfo(uint32_t globalId, uint32_t type, uint32_t id) {
  DropTargetInfo info{globalId, static_cast<DropTargetInfo::Type>(type), id};
  for (DropTargetInfo& r : listDropTargetInfo) {
    if (r.globalId == globalId) {
      r = info;
      return;
    }
  }
  listDropTargetInfo.push_back(info);
}

void LogicManager::RemoveFirstDamageInfo(uint32_t globalId) {
  for (auto it = listDropTargetInfo.begin(); it != listDropTargetInfo.end(); ++it) {
    if (it->globalId == globalId) {
      listDropTargetInfo.erase(it);
      return;
    }
  }
}

bool LogicManager::CheckActorFirstDamageInfo(uint32_t playerGlobalId, uint32_t playerTeamId) {
  for (auto it = listDropTargetInfo.end(); it != listDropTargetInfo.begin();) {
    --it;
    if (!actorExists || !actorExists(it->globalId)) {
      it = listDropTargetInfo.erase(it);
      continue;
    }
    if (it->targetType == DropTargetInfo::Type::eTeam && it->targetId == playerTeamId) return true;
    if (it->targetType == DropTargetInfo::Type::ePlayer && it->targetId == playerGlobalId) return true;
  }
  return false;
}

uint32_t LogicManager::calcAloneAreaEffect() const {
  // The server's ids count from 1 and the shift wraps at 32, as the mask is 32 bits wide.
  auto part = [](bool whole, uint32_t flag, uint32_t lastId) -> uint32_t {
    if (whole) return flag;
    if (lastId != 0) return 1u << ((lastId - 1) & 31u);
    return 0;
  };
  return part(areaAloneMulEffect, areaAloneFlag, lastAloneAreaId) |
         part(playerAreaMulEffect, playerAloneFlag, lastPlayerAloneAreaId);
}

bool LogicManager::CheckPacketInvalid(OvyraEngine::Vector2 pos) const {
  std::optional<OvyraEngine::Vector2> me = localPlayerPlanePos ? localPlayerPlanePos() : std::nullopt;
  if (!me) return true;
  return OvyraEngine::Vector2::Distance(*me, pos) <= packetInvalidDistance;
}

}  // namespace OvyraExtend
