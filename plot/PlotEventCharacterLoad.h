#pragma once
// Character load events: bind a script character id to the local player, a plot-only
// actor, a scene NPC or a monster, and register it; plus show/hide and delete by id.
// Every load ends by completing its record, found or not, so the load gate always opens.
#include <string>

#include "engine/Animation.h"
#include "engine/Math.h"
#include "plot/PlotEventBase.h"

namespace OvyraExtend {

class Monster;

class PlotEventCharacterLoad : public PlotCharacterLoadBase {
  OVYRA_TYPE(PlotEventCharacterLoad)
 public:
  void OnFire() override;
  void OnUpdate() override;
  virtual std::string GetName();
  // (0, 0.65 h, -0.35 h / tan(angle x pi / 360)) with h the base body height; computed once.
  virtual OvyraEngine::Vector3 GetCamOffset(float angle);
  // Tears down a plot-only actor; the local player stays.
  void Destroy() override;
  using OvyraEngine::EngineObject::Destroy;
  virtual bool ActorNeedUpdate() { return !m_is_local; }

  CustomActor* GetActor() override { return m_actor.Get(); }
  bool IsLocal() override { return m_is_local; }
  bool IsPlayerModel() const { return m_is_player_model; }
  bool IsNPC() override { return false; }
  bool IsMonster() override { return false; }
  OvyraEngine::GameObject* GetModel() override;
  OvyraEngine::GameObject* GetRoot() { return GetModel(); }
  OvyraEngine::Animation* GetAnimation() const { return m_anim.Get(); }
  bool IsExistAnim() const { return static_cast<bool>(m_anim); }
  float GetHeight() const { return m_char_height; }
  void SetVisible(bool show) override;
  void CheckSetVisible() override;

  int32_t m_char_id = 0;
  OvyraEngine::Ref<OvyraEngine::Animation> m_anim;
  std::string m_name;
  float m_char_height = 2.2f;
  OvyraEngine::Vector3 m_cam_offset;
  bool m_is_local = false;
  bool m_is_player_model = false;
  bool m_complete = false;
  bool m_init_hide = false;
  float m_start_time = 0;
  OvyraEngine::Ref<CustomActor> m_actor;

 protected:
  // Logs the failure text, completes the record and removes the event.
  void GiveUp(const std::string& text, bool error);
  bool m_given_up = false;
};

class PlotEventCharacterLoadMonster final : public PlotEventCharacterLoad {
  OVYRA_TYPE(PlotEventCharacterLoadMonster)
 public:
  void OnFire() override;
  void OnUpdate() override;
  std::string GetName() override { return m_name; }
  void Destroy() override {}
  using OvyraEngine::EngineObject::Destroy;
  bool ActorNeedUpdate() override { return false; }
  bool IsMonster() override { return true; }
  // A fresh lookup by the table id.
  Monster* GetMonster() const;

  int32_t m_monster_id = 0;
  OvyraEngine::Vector3 m_pos;
  bool complete = false;
  float m_start_time = 0;
};

class PlotEventCharacterLoadSceneNPC final : public PlotEventCharacterLoad {
  OVYRA_TYPE(PlotEventCharacterLoadSceneNPC)
 public:
  void OnFire() override;
  void OnUpdate() override;
  // Puts the NPC back where the world had it.
  void OnRelease() override;
  std::string GetName() override;
  void Destroy() override {}
  using OvyraEngine::EngineObject::Destroy;
  bool ActorNeedUpdate() override { return false; }
  bool IsNPC() override { return true; }
  CustomActor* GetNPC() const;

  int32_t m_npc_id = 0;
  OvyraEngine::Vector3 m_old_pos;
  float m_start_time = 0;
  bool complete = false;

 private:
  void Lookup();
};

class PlotEventCharacterDelete final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterDelete)
 public:
  void OnFire() override;
};

class PlotEventCharacterShowHide final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterShowHide)
 public:
  void OnFire() override;
};

}  // namespace OvyraExtend
