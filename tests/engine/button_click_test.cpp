// A button's click listeners: one is removed without the others, by its id or by its
// owner, and changes made while a click runs count from the next click.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UIControls.h"

namespace {

using namespace OvyraEngine;

TEST(ButtonClickTest, OneListenerGoesAndTheOthersStay) {
  Ref<GameObject> go = GameObject::Create("ok");
  Ref<Button> button = go->AddComponent<Button>();
  std::string log;
  int owner = 0;
  auto a = button->onClick.AddListener([&] { log += "a"; });
  button->onClick.AddListener(&owner, [&] { log += "b"; });
  button->onClick.AddListener([&] {
    log += "c";
    button->onClick.RemoveListener(&owner);  // from the next click on
  });
  button->Click();
  EXPECT_EQ(log, "abc");
  log.clear();
  button->Click();
  EXPECT_EQ(log, "ac");
  EXPECT_TRUE(button->onClick.RemoveListener(a));
  EXPECT_FALSE(button->onClick.RemoveListener(a));
  log.clear();
  button->Click();
  EXPECT_EQ(log, "c");
  button->interactable = false;
  log.clear();
  button->Click();
  EXPECT_EQ(log, "");
  EXPECT_EQ(button->onClick.count(), 1u);
  EngineObject::DestroyImmediate(go.Get());
}

}  // namespace
