// Pointer-event listeners: one class per kind with the event system's numbering, the chain
// of callbacks, selection before a click's callbacks, the element path below its panel
// root, the one-callback click listener and the click sound that takes it over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "fx/SoundMgrInterFace.h"
#include "ui/EventTriggerListener.h"

namespace event_trigger_listener_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

class Listeners : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // The reset comes before the event system is made, because an object made earlier would not
    // outlast it. TearDown resets again, so nothing passes to the next test.
    Engine::Reset();
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override { Engine::Reset(); }
  Ref<GameObject> Child(const char* name, GameObject* parent) {
    Ref<GameObject> g = GameObject::Create(name);
    // Without a parent the object stays a root, which is how the path test builds the tops of its
    // trees.
    if (parent) g->transform()->SetParent(parent->transform(), false);
    return g;
  }
  Ref<EventSystem> events;
};

TEST_F(Listeners, EachKindWithAClassAnswersItsOwnHandlerAndTheOthersGetNone) {
  struct Case {
    EventTriggerType kind;
    int number;
    const char* cls;
  };
  // The numbers have gaps: 6 to 9, 11 and 12 belong to kinds without a class, which the loop near
  // the end of the test goes through.
  const Case withClass[] = {
      {EventTriggerType::PointerEnter, 0, "PointerEnterEventTriggerListener"},
      {EventTriggerType::PointerExit, 1, "PointerExitEventTriggerListener"},
      {EventTriggerType::PointerDown, 2, "PointerDownEventTriggerListener"},
      {EventTriggerType::PointerUp, 3, "PointerUpEventTriggerListener"},
      {EventTriggerType::PointerClick, 4, "PointerClickEventTriggerListener"},
      {EventTriggerType::Drag, 5, "DragEventTriggerListener"},
      {EventTriggerType::Deselect, 10, "DeselectEventTriggerListener"},
      {EventTriggerType::BeginDrag, 13, "BeginDragEventTriggerListener"},
      {EventTriggerType::EndDrag, 14, "EndDragEventTriggerListener"},
  };
  Ref<GameObject> go = GameObject::Create("button");
  std::vector<int> heard;
  for (const Case& c : withClass) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(static_cast<int>(c.kind), c.number);
    // This lookup has to come before the creating one below; afterwards there would be a listener
    // to find and the check would say nothing about adding.
    EXPECT_FALSE(EventTriggerListener::Get(go.Get(), c.kind, true));  // read-only adds nothing
    Ref<EventTriggerListener> l = EventTriggerListener::Get(go.Get(), c.kind);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetType()->Name(), c.cls);
    EXPECT_EQ(l->type(), c.kind);
    EXPECT_EQ(EventTriggerListener::Get(go.Get(), c.kind, true), l);
    // A second creating call hands back the listener already there, which keeps the total at nine
    // although Get runs several times for one kind.
    EXPECT_EQ(EventTriggerListener::Get(go.Get(), c.kind), l);
    // The number is copied into the callback, since c is gone once the loop ends, while heard is
    // shared by reference so that all nine callbacks write to one list.
    l->AddEventListener([&heard, n = c.number](const Ref<Object>&) { heard.push_back(n); });
  }
  EXPECT_EQ(go->GetComponents<EventTriggerListener>().size(), 9u);

  // The event system's handlers reach exactly the listener of their kind.
  Ref<PointerEventData> p = MakeRef<PointerEventData>(events.Get());
  // OnDeselect takes the base event data, not the pointer data the other eight handlers get, so it
  // needs an object of its own.
  Ref<BaseEventData> b = MakeRef<BaseEventData>(events.Get());
  ExecuteEvents::Execute(go.Get(), p.Get(), &IPointerEnterHandler::OnPointerEnter);
  ExecuteEvents::Execute(go.Get(), p.Get(), &IPointerExitHandler::OnPointerExit);
  ExecuteEvents::Execute(go.Get(), p.Get(), &IPointerDownHandler::OnPointerDown);
  ExecuteEvents::Execute(go.Get(), p.Get(), &IPointerUpHandler::OnPointerUp);
  ExecuteEvents::Execute(go.Get(), p.Get(), &IPointerClickHandler::OnPointerClick);
  ExecuteEvents::Execute(go.Get(), p.Get(), &IDragHandler::OnDrag);
  ExecuteEvents::Execute(go.Get(), b.Get(), &IDeselectHandler::OnDeselect);
  ExecuteEvents::Execute(go.Get(), p.Get(), &IBeginDragHandler::OnBeginDrag);
  ExecuteEvents::Execute(go.Get(), p.Get(), &IEndDragHandler::OnEndDrag);
  // The list must match exactly. A listener that answered a second kind would add an extra number,
  // and one that missed its own would leave a gap.
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 3, 4, 5, 10, 13, 14}));

  // Drop, scroll, update-selected, select, move, potential drag, submit, cancel: none.
  for (int k : {6, 7, 8, 9, 11, 12, 15, 16}) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(HasListenerClass(static_cast<EventTriggerType>(k)));
    // The last argument is false, so creation is asked for and still refused. The unchanged count
    // of nine below shows that no component was left behind by the attempt.
    EXPECT_FALSE(EventTriggerListener::Get(go.Get(), static_cast<EventTriggerType>(k), false));
  }
  EXPECT_EQ(go->GetComponents<EventTriggerListener>().size(), 9u);
  EXPECT_FALSE(EventTriggerListener::Get(nullptr, EventTriggerType::PointerClick));
}

TEST_F(Listeners, CallbacksRunInOrderAfterTheClickSelectsAndAreRemovedTogether) {
  Ref<GameObject> go = GameObject::Create("button");
  Ref<GameObject> other = GameObject::Create("other");
  // The selection starts on another object, so the first callback can tell whether the click has
  // already moved it.
  events->SetSelectedGameObject(other.Get());
  Ref<EventTriggerListener> l = EventTriggerListener::Get(go.Get(), EventTriggerType::PointerClick);
  std::vector<std::string> trace;
  Ref<PointerEventData> data = MakeRef<PointerEventData>(events.Get());
  data->position = Vector2(3, 4);
  l->AddEventListener([&](const Ref<Object>& d) {
    // The selection is read while the callback runs, not after the click. "me" here therefore
    // proves that the object was selected before the first callback was called.
    trace.push_back(std::string("first selected=") + (events->currentSelectedGameObject() == go.Get() ? "me" : "other"));
    // The callback gets the very event data object that was passed to Execute, not a copy.
    EXPECT_EQ(d.Get(), data.Get());
  });
  l->AddEventListener([&](const Ref<Object>&) { trace.push_back("second"); });
  EXPECT_EQ(l->GetEventCallback().size(), 2u);
  ExecuteEvents::Execute(go.Get(), data.Get(), &IPointerClickHandler::OnPointerClick);
  EXPECT_EQ(trace, (std::vector<std::string>{"first selected=me", "second"}));

  // One call drops both callbacks of the kind; there is no removal of a single one here.
  l->RemoveEventListener(EventTriggerType::PointerClick);
  EXPECT_TRUE(l->GetEventCallback().empty());
  trace.clear();
  // Raise calls the chain directly, without the event system. With the chain empty it does
  // nothing.
  l->Raise(data);
  EXPECT_TRUE(trace.empty());
  // A disabled listener hears nothing from the event system.
  l->AddEventListener([&](const Ref<Object>&) { trace.push_back("x"); });
  l->SetEnabled(false);
  // The callback "x" is in place, so only the disabled state can keep it silent. Execute returns
  // false because no handler took the event.
  EXPECT_FALSE(ExecuteEvents::Execute(go.Get(), data.Get(), &IPointerClickHandler::OnPointerClick));
  EXPECT_TRUE(trace.empty());
}

TEST_F(Listeners, ElementPathBelowItsPanelRoot) {
  // Four kinds of top follow. Under UILayer, Map(FullScreenCommon) and AnimGo the child is the
  // panel root; ShopPanelMask counts as a wrapper because it is the name of its child plus "Mask";
  // Loose is none of these, so it is itself the root that paths start below.
  Ref<GameObject> layer = Child("UILayer", nullptr);
  Ref<GameObject> panel = Child("BagPanel", layer.Get());
  Ref<GameObject> group = Child("Group", panel.Get());
  Ref<GameObject> button = Child("BtnOk", group.Get());
  Ref<GameObject> direct = Child("BtnClose", panel.Get());
  Ref<GameObject> masked = Child("ShopPanelMask", nullptr);
  Ref<GameObject> shop = Child("ShopPanel", masked.Get());
  Ref<GameObject> buy = Child("BtnBuy", shop.Get());
  Ref<GameObject> full = Child("Map(FullScreenCommon)", nullptr);
  Ref<GameObject> mapPanel = Child("MapPanel", full.Get());
  Ref<GameObject> anim = Child("AnimGo", nullptr);
  Ref<GameObject> animPanel = Child("Reward", anim.Get());
  Ref<GameObject> loose = Child("Loose", nullptr);
  // A mask that does not wrap a panel of its own name is an ordinary step of the path.
  Ref<GameObject> otherMask = Child("OtherMask", loose.Get());
  Ref<GameObject> notWrapped = Child("Inner", otherMask.Get());
  struct Case {
    GameObject* go;
    const char* path;
  };
  // The panel root is left out of the path: UILayer/BagPanel/Group/BtnOk gives "Group/BtnOk", and
  // BagPanel itself gives an empty path. BtnBuy loses both ShopPanelMask and ShopPanel, while
  // Inner keeps OtherMask because that name does not match its child. A null object gives an empty
  // path too.
  const Case cases[] = {
      {button.Get(), "Group/BtnOk"}, {direct.Get(), "BtnClose"}, {panel.Get(), ""},
      {buy.Get(), "BtnBuy"},         {shop.Get(), ""},           {mapPanel.Get(), ""},
      {animPanel.Get(), ""},         {loose.Get(), ""},          {notWrapped.Get(), "OtherMask/Inner"},
      {nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PointerClickEventTriggerListener::GetParent(c.go), c.path) << c.path;
}

// Records what the sound manager is asked.
struct FakeSounds : SoundMgrInterFace {
  std::vector<std::string> calls;
  uint32_t AddExtSource(uint32_t type, AudioSource* source) override {
    calls.push_back("add " + std::to_string(type) + (source ? " source" : " none"));
    // A fixed handle other than zero, so the test can follow it from here into the component and
    // back into RemoveExtSource.
    return 7;
  }
  void RemoveExtSource(uint32_t type, uint32_t handle) override {
    calls.push_back("remove " + std::to_string(type) + " " + std::to_string(handle));
  }
};

TEST_F(Listeners, OneClickCallbackReplacedByTheClickSound) {
  Ref<GameObject> go = GameObject::Create("button");
  Ref<UIEventTriggerListener> l = UIEventTriggerListener::Get(go.Get());
  EXPECT_EQ(UIEventTriggerListener::Get(go.Get()), l);
  EXPECT_FALSE(UIEventTriggerListener::Get(nullptr));
  std::vector<std::string> trace;
  l->OnClick = [&](GameObject*, Vector2) { trace.push_back("first"); };
  // Plain assignment replaces the first callback. This listener holds one callback, unlike the
  // chain that AddEventListener builds.
  l->OnClick = [&](GameObject* g, Vector2 delta) {
    EXPECT_EQ(g, go.Get());
    // The second argument is named delta, but what arrives is the position of the event data, (5,
    // 6).
    EXPECT_EQ(delta, Vector2(5, 6));
    trace.push_back("second");
  };
  Ref<PointerEventData> data = MakeRef<PointerEventData>(events.Get());
  data->position = Vector2(5, 6);
  ExecuteEvents::Execute(go.Get(), data.Get(), &IPointerClickHandler::OnPointerClick);
  EXPECT_EQ(trace, std::vector<std::string>{"second"});

  FakeSounds sounds;
  // The manager is a raw pointer to a local object. It must be set before the sound is attached,
  // which registers the source, and cleared at the end, because TearDown runs when this object is
  // already gone.
  SoundSourceMgr::SoundMgr = &sounds;
  // The audio source is added before the sound component, which picks up the one on its object
  // when it is attached.
  Ref<AudioSource> source = go->AddComponent<AudioSource>();
  Ref<UISound> sound(new UISound());
  // The clip is set before attaching, because it is at that moment that the sound hands its clip
  // to the source.
  sound->Clip = MakeRef<AudioClip>("click", 0.5f, 44100, 1);
  go->AttachComponent(sound.Get());
  EXPECT_EQ(sound->source, source);
  EXPECT_EQ(source->clip(), sound->Clip.Get());
  EXPECT_FALSE(source->playOnAwake);
  EXPECT_EQ(sound->handle, 7u);
  EXPECT_EQ(sounds.calls, std::vector<std::string>{"add 2 source"});
  // Attaching prepares the source but does not start it; the click below does.
  EXPECT_FALSE(source->isPlaying());
  trace.clear();
  ExecuteEvents::Execute(go.Get(), data.Get(), &IPointerClickHandler::OnPointerClick);
  EXPECT_TRUE(trace.empty());  // the earlier callback is gone
  EXPECT_TRUE(source->isPlaying());

  EngineObject::DestroyImmediate(sound.Get());
  // Destroying the sound empties the click callback it had taken over, so the listener cannot call
  // into a dead component. It also gives back its handle, 7, and sets its own to 0.
  EXPECT_FALSE(l->OnClick);
  EXPECT_EQ(sound->handle, 0u);
  EXPECT_EQ(sounds.calls, (std::vector<std::string>{"add 2 source", "remove 2 7"}));
  SoundSourceMgr::SoundMgr = nullptr;
}

}  // namespace event_trigger_listener_test
