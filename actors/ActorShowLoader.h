#pragma once
// Turns a model id with a body and a weapon look into one display model, through a bundle
// loader the caller brings: the body, its weapons and back ornament on the bones the model
// table names, and the separately animated parts under the root.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {

struct ActorShowData;

class ActorShowLoader {
 public:
  using Objects = ResourceManager::Objects;
  using Rows = std::vector<const ActorShowData*>;
  using Shows = std::vector<OvyraEngine::Ref<OvyraEngine::Object>>;
  using FailAction = std::function<void(const std::string& bundle, const std::string& asset)>;
  // Bundle, asset, finish (answers whether the bundle stays referenced), fail; the answer
  // is not used.
  using ABLoadFunc = std::function<Objects(const std::string& bundle, const std::string& asset,
                                           std::function<bool(const Objects&)> finish, FailAction fail)>;
  // Gets the assembled model, or null when a part could not be had.
  using Finish = std::function<bool(OvyraEngine::GameObject*)>;
  // Gets the templates and their rows, or no templates when a part could not be had.
  using ShowsFinish = std::function<void(const Shows&, const Rows&)>;

  // False, and nothing loaded, when the body or weapon rows are missing.
  static bool LoadActorShow(uint16_t model_id, uint16_t show_id_body, uint16_t show_id_weapon, Finish finish,
                            ABLoadFunc loadFunc);
  static void LoadActorShowInternal(const Rows& bodys, const Rows& weapons, ShowsFinish finish, ABLoadFunc loadFunc);
  static OvyraEngine::Ref<OvyraEngine::GameObject> AttachWeapons(
      uint16_t model_id, const Shows& shows, const Rows& datas,
      std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>>& weapons);
  static int64_t MakeShowKey(uint16_t model_id, uint16_t show_id_body, uint16_t show_id_weapon) {
    return (static_cast<int64_t>(model_id) << 32) | (static_cast<int64_t>(show_id_body) << 16) | show_id_weapon;
  }
};

}  // namespace OvyraExtend
