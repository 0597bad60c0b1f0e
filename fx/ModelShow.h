#pragma once
// What the portrait image and the UI stage model share in showing a model: loading the
// shared model or the character parts of the look they hold, giving them back to the
// shared cache, and the one effect on a bone. The owner keeps its look in the public
// fields both have (type, model_id, show_id_*, destoryed, showObj, dataInfo).
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/ActorTypes.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"

namespace OvyraExtend::ModelShow {

// The direct child of that name, or null.
OvyraEngine::Transform* FindChild(OvyraEngine::GameObject* go, const std::string& name);
// The model's first descendant of that name (depth first, each child before its own
// children); the model itself for an empty name or none found; null without a live model.
OvyraEngine::Transform* FindBone(OvyraEngine::GameObject* model, const std::string& bone);
// Off its parent, at unit scale: how a model goes back to the shared cache.
void Detach(OvyraEngine::GameObject* m);

// Gives the character parts of a delivery back to the shared cache, hung parts first.
void ReleaseParts(const ActorMgr::PartObjects& parts, const ActorMgr::PartRows& rows);
// The same for the parts an owner shows, which it then forgets.
void ReleaseShownParts(std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>>& showObj,
                       std::vector<const ActorShowData*>& dataInfo);
// Gives a shared model back; one the cache refuses is logged under `owner` and destroyed.
void ReleaseSharedModel(int32_t type, uint16_t id, OvyraEngine::GameObject* m, const char* owner);

// Takes a bone effect request: false when that effect is the one asked for already.
bool TakeEffect(uint32_t& effectId, std::string& boneName, uint32_t id, const std::optional<std::string>& bone);
// The effect played on the bone, or null without an effect manager.
OvyraEngine::Ref<EffectInstance> PlayEffect(uint32_t id, OvyraEngine::Transform* bone, EffectInstance::LoadFunction finish);
// The same with the effect's objects put on that layer once loaded.
OvyraEngine::Ref<EffectInstance> PlayEffectOnLayer(uint32_t id, OvyraEngine::Transform* bone, int32_t layer);
// Ends the effect, its objects first put on `layer`.
void ClearEffect(OvyraEngine::Ref<EffectInstance>& effect, int32_t layer);

// Loads the shared model of the owner's kind and id. `shown(owner, model)` takes it unless
// the owner went or asked for another look meanwhile.
template <class Owner, class Shown>
void LoadSharedModel(const OvyraEngine::Ref<Owner>& self, const char* owner, Shown shown) {
  const int32_t t = self->type;
  const uint16_t id = self->model_id;
  try {
    ActorMgr::LoadCommonModel(static_cast<CommonModelType>(t), id, [self, t, id, shown](OvyraEngine::GameObject* m) {
      // Only the latest request is shown, and only on the path it was made for.
      if (!m || self->destoryed || !self->IsAlive() || self->model_id != id || self->type != t ||
          (self->show_id_body >= 0 && self->show_id_weapon >= 0))
        return false;
      shown(*self, m);
      return true;
    });
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(OvyraEngine::Format("{0}: shared model {1} of kind {2}: {3}", owner, id, t, e.what()));
  }
}

// Loads the character of the owner's model and part ids. `shown(owner, model, parts)` takes
// it, and the owner then holds the parts; a delivery for a look no longer asked for goes
// back to the cache.
template <class Owner, class Shown>
void LoadCharacterModel(const OvyraEngine::Ref<Owner>& self, const char* owner, Shown shown) {
  const uint16_t id = self->model_id;
  const int32_t body = self->show_id_body, weapon = self->show_id_weapon, back = self->show_id_back,
                wings = self->show_id_wings;
  const bool started = ActorMgr::LoadPlayerModel(
      id, static_cast<uint16_t>(body), static_cast<uint16_t>(weapon), static_cast<uint16_t>(back),
      static_cast<uint16_t>(wings),
      [self, id, body, weapon, back, wings, shown](OvyraEngine::GameObject* m, const ActorMgr::PartObjects& objs,
                                                   const ActorMgr::PartRows& rows, uint16_t) {
        if (!m) return true;  // nothing came: the owner keeps what it shows
        if (self->destoryed || !self->IsAlive() || self->model_id != id || self->show_id_body != body ||
            self->show_id_weapon != weapon || self->show_id_back != back || self->show_id_wings != wings) {
          ReleaseParts(objs, rows);
          return true;
        }
        shown(*self, m, objs);
        self->showObj.assign(objs.begin(), objs.end());
        self->dataInfo = rows;
        return true;
      });
  if (!started)
    OvyraEngine::Debug::LogError(
        OvyraEngine::Format("{0}: model {1} has no look rows for body {2} and weapon {3}", owner, id, body, weapon));
}

}  // namespace OvyraExtend::ModelShow
