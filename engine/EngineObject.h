#pragma once
// Base of every scene-level engine object (scene objects, components, assets).
// A destroyed object stays allocated while anything holds it; IsAlive() answers false.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

class GameObject;
class Transform;

class EngineObject : public Object {
 public:
  // Script-visible as "OvyraEngine.Object".
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }

  EngineObject();
  ~EngineObject() override;

  virtual std::string name() const { return name_; }
  virtual void SetName(std::string n) { name_ = std::move(n); }
  int GetInstanceID() const { return instanceId_; }
  bool IsAlive() const final { return !destroyed_; }
  // "name (Type)", the form the log shows.
  std::string ToString() const override;

  // Destroyed at the end of the current frame (or once `delay` seconds of game time passed).
  static void Destroy(EngineObject* obj, float delay = 0.0f);
  static void DestroyImmediate(EngineObject* obj);
  // Keeps the object's root across scene loads.
  static void DontDestroyOnLoad(EngineObject* obj);
  // Copy of a scene object and its children; "(Clone)" is added to the root's name.
  static Ref<GameObject> Instantiate(GameObject* original);
  static Ref<GameObject> Instantiate(GameObject* original, Transform* parent, bool worldPositionStays = false);

 protected:
  // The actual destruction; runs once.
  virtual void DestroyNow() { destroyed_ = true; }
  void MarkDestroyed() { destroyed_ = true; }

 private:
  friend class World;
  // Ahead of the name: every liveness test reads it, usually beside the object's head.
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  int instanceId_;
  std::string name_;
};

// True when r holds an object that has not been destroyed.
template <class T>
bool Alive(const Ref<T>& r) {
  return r && r->IsAlive();
}
template <class T>
bool Alive(const T* p) {
  return p && p->IsAlive();
}

}  // namespace OvyraEngine
