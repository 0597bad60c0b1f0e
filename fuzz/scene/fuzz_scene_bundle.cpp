// A scene bundle's contents as the scene switch reads them: the level's objects (the "Map"
// root with its grid, the cameras, lights and map placement), the parts "Group_x_y" placed
// round the arrival point with their light maps, and the shadow receivers and materials the
// shadow camera takes from each placed part. The first byte splits the input into the level
// template and the part template. Whatever they hold, the parts are placed or given up,
// the readiness test ends, and the scene goes again without a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/bundle/Template.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManagement.h"
#include "framework/Util.h"
#include "scene/CustomSceneManager.h"
#include "scene/SceneComponents.h"
#include "scene/ShadowCamera.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

Ref<Template> Parse(const std::string& name, const std::string& text) {
  try {
    return Template::Parse(name, text);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Debug::SetEcho(false);
    RegisterSceneTemplateComponents();
    Util::plotPlaying = [] { return false; };
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const size_t split = 1 + (size - 1) * data[0] / 255;
  const std::string levelText(reinterpret_cast<const char*>(data + 1), split - 1);
  const std::string partText(reinterpret_cast<const char*>(data + split), size - split);

  Engine::Reset();
  ShadowCamera::ResetLoadObjects();
  SceneManagement::SceneManager::LoadScene("City01", SceneManagement::LoadSceneMode::Single);
  Ref<GameObject> host = GameObject::Create("GameManager");
  Ref<CustomSceneManager> streamer = host->AddComponent<CustomSceneManager>();
  Ref<Template> part = Parse("Group", partText);
  streamer->loadPart = [part](const std::string&, const std::string& asset, CustomSceneManager::PartResult done) {
    if (!part) return done(nullptr);
    done(MakeRef<ObjectArray>(Template::StaticType(), std::vector<Ref<Object>>{Ref<Object>(part.Get())}));
    (void)asset;
  };
  streamer->unloadPart = [](const std::string&) {};
  // The level's objects are the scene's roots: its own root's children, as a level load leaves them.
  if (Ref<Template> level = Parse("City01_s", levelText))
    if (Ref<GameObject> root = level->Instantiate())
      for (Transform* t : std::vector<Transform*>(root->transform()->children())) t->SetParent(nullptr, true);

  streamer->SetSceneName(std::string("City01"));
  const float x = 45 + static_cast<float>(split % 7) * 30, z = 45;
  streamer->SetPosition(x, z);
  for (int i = 0; i < 30 && !streamer->CheckNodesReady(x, z); ++i) Engine::Frame(0.1f);
  // Far away: every part is released once its time is up.
  streamer->SetPosition(900, 900);
  for (int i = 0; i < 3; ++i) Engine::Frame(6.0f);
  streamer->SetSceneName(std::nullopt);
  Engine::Reset();
  ShadowCamera::ResetLoadObjects();
  return 0;
}
