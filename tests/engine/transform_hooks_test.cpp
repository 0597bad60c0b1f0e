// A rect transform that takes the place of an object's plain transform has no hooks like any
// transform: activating its object never lists it among the components the frame runs, so
// destroying it leaves nothing there that names it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/detail/World.h"

namespace transform_hooks_test {

using namespace OvyraEngine;

bool Listed(const Component* c) {
  for (const auto& e : World::S().running)
    if (e.c == c) return true;
  return false;
}

TEST(TransformHooks, AReplacingRectTransformNeverRuns) {
  Debug::SetEcho(false);
  Engine::Reset();
  struct Case {
    const char* how;
    bool inactiveFirst;
    bool copy;
  } cases[] = {{"added while active", false, false}, {"added while inactive", true, false}, {"in a copy", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Ref<GameObject> go = GameObject::Create("Item");
    if (c.inactiveFirst) go->SetActive(false);
    go->AddComponent<RectTransform>();
    go->AddComponent<ScriptBehaviour>();
    Ref<GameObject> live = c.copy ? EngineObject::Instantiate(go.Get(), nullptr) : go;
    live->SetActive(true);
    Engine::Frame(0.02f);  // starts what has hooks
    Transform* t = live->transform();
    ASSERT_TRUE(RectTransform::Of(t));
    EXPECT_FALSE(Listed(t));
    if (!c.copy) {
      EXPECT_TRUE(Listed(live->GetComponent<ScriptBehaviour>().Get()));  // what has hooks does run
    }
    EngineObject::DestroyImmediate(live.Get());
    if (c.copy) EngineObject::DestroyImmediate(go.Get());
    live.Reset();
    go.Reset();
    Engine::Frame(0.02f);  // sweeps the running list
  }
  Engine::Reset();
}

}  // namespace transform_hooks_test
