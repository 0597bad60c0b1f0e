#pragma once
// The client as client/ builds it, in-process: the composition root, then the first scene
// as client/main.cpp makes it and the frame that runs the start hook.
#include "app/Composition.h"
#include "app/Main.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"

namespace OvyraTest {

inline void StartComposedClient() {
  using namespace OvyraEngine;
  OvyraExtend::ComposeClient();
  EngineObject::DontDestroyOnLoad(GameObject::Create("GameManager").Get());
  auto canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Text>()->font = MakeRef<Font>("UIFont");
  GameObject::Create("TopCanvas")->AddComponent<RectTransform>();
  GameObject::Create("UICamera")->AddComponent<Camera>();
  GameObject::Create("Main")->AddComponent<OvyraExtend::Main>();
  Engine::Frame(0.016f);
}

}  // namespace OvyraTest
