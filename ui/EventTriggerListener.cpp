/*
 * Finds or adds the listener component for one pointer-event kind on a scene object and runs its
 * callbacks when the event comes in. EventTriggerListener::Get checks the kind, looks through the
 * listeners already there and falls back to AddListener. A click goes from OnPointerClick through
 * Raise, which selects the object, to Invoke; OnPointerClickAuto enters the same path with event
 * data it builds itself. UISound hangs its OnClick on the object's UIEventTriggerListener in Awake
 * and takes it off again in OnDestroy.
 */
#include "ui/EventTriggerListener.h"

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "fx/SoundMgrInterFace.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(EventTriggerListener, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PointerEnterEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PointerExitEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PointerDownEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PointerUpEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PointerClickEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(DragEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(DeselectEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(BeginDragEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(EndDragEventTriggerListener, EventTriggerListener, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UIEventTriggerListener, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UISound, ScriptBehaviour, "", kGameModule, kTypeNone)

bool HasListenerClass(EventTriggerType type) {
  // These kinds must match the cases in AddListener: Get asks here first, and a kind listed here
  // but not there would come back as null even without readOnly.
  switch (type) {
    case EventTriggerType::PointerEnter:
    case EventTriggerType::PointerExit:
    case EventTriggerType::PointerDown:
    case EventTriggerType::PointerUp:
    case EventTriggerType::PointerClick:
    case EventTriggerType::Drag:
    case EventTriggerType::Deselect:
    case EventTriggerType::BeginDrag:
    case EventTriggerType::EndDrag:
      return true;
    default:
      return false;
  }
}

namespace {
Ref<EventTriggerListener> AddListener(GameObject* go, EventTriggerType et) {
  switch (et) {
    case EventTriggerType::PointerEnter: return go->AddComponent<PointerEnterEventTriggerListener>();
    case EventTriggerType::PointerExit: return go->AddComponent<PointerExitEventTriggerListener>();
    case EventTriggerType::PointerDown: return go->AddComponent<PointerDownEventTriggerListener>();
    case EventTriggerType::PointerUp: return go->AddComponent<PointerUpEventTriggerListener>();
    case EventTriggerType::PointerClick: return go->AddComponent<PointerClickEventTriggerListener>();
    case EventTriggerType::Drag: return go->AddComponent<DragEventTriggerListener>();
    case EventTriggerType::Deselect: return go->AddComponent<DeselectEventTriggerListener>();
    case EventTriggerType::BeginDrag: return go->AddComponent<BeginDragEventTriggerListener>();
    case EventTriggerType::EndDrag: return go->AddComponent<EndDragEventTriggerListener>();
    default: return nullptr;
  }
}
}  // namespace

Ref<EventTriggerListener> EventTriggerListener::Get(GameObject* go, EventTriggerType et, bool readOnly) {
  if (!Alive(go) || !HasListenerClass(et)) return nullptr;
  // The lookup is by base class, so it can return listeners of several kinds and type() picks the
  // right one: asked for EndDrag on an object with Drag and EndDrag listeners, it passes over the
  // first and returns the second.
  for (auto& l : go->GetComponents<EventTriggerListener>())
    if (l->IsAlive() && l->type() == et) return l;
  if (readOnly) return nullptr;
  return AddListener(go, et);
}

// A callback added during the run waits for the next event, and one removed during it is still
// called this time.
void EventTriggerListener::Invoke(const Ref<Object>& eventData) {
  auto copy = callback_;  // a callback may change the chain
  for (auto& cb : copy)
    if (cb) cb(eventData);
}

void PointerClickEventTriggerListener::Raise(const Ref<Object>& data) {
  // Without a current event system the selection is skipped and the callbacks still run.
  if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
  Invoke(data);
}

void PointerClickEventTriggerListener::OnPointerClick(PointerEventData* eventData) { Raise(Ref<Object>(eventData)); }

void PointerClickEventTriggerListener::OnPointerClickAuto() {
  EventSystem* system = EventSystem::current();
  Ref<PointerEventData> data = MakeRef<PointerEventData>(system);
  Vector3 screen;
  // With no live UI camera, screen keeps its default value and the click still goes out.
  if (Camera* cam = LogicManager::UiCamera(); Alive(cam)) screen = cam->WorldToScreenPoint(transform()->position());
  data->position = Vector2(screen.x, screen.y);
  data->pressPosition = data->position;
  if (system) system->SetSelectedGameObject(gameObject());
  OnPointerClick(data.Get());
}

// Climbs by recursion until a parent marks the child as a panel root, which gives an empty path,
// then joins names on the way back. For UILayer/Shop/List/Item, Shop gives "", List gives "List"
// and Item gives "List/Item", so the panel's own name is not in the result. An object without a
// parent counts as a root too.
std::string PointerClickEventTriggerListener::GetParent(GameObject* oChild) {
  if (!Alive(oChild)) return {};
  Transform* parent = oChild->transform()->parent();
  if (!parent) return {};
  const std::string& pn = parent->gameObject()->name();
  const std::string& cn = oChild->name();
  if (pn == "UILayer" || pn == "UIBaseLayer" || pn == "AnimGo") return {};
  auto endsWith = [&](std::string_view suffix) {
    return pn.size() >= suffix.size() && pn.compare(pn.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  // A panel may sit in a mask named after it: "Shop" under "ShopMask" is a panel root.
  if (endsWith("Mask") && pn.compare(0, cn.size(), cn) == 0) return {};
  if (endsWith("(FullScreenCommon)")) return {};
  std::string p = GetParent(parent->gameObject());
  return p.empty() ? cn : p + "/" + cn;
}

Ref<UIEventTriggerListener> UIEventTriggerListener::Get(GameObject* go) {
  if (!Alive(go)) return nullptr;
  if (Ref<UIEventTriggerListener> l = go->GetComponent<UIEventTriggerListener>(); Alive(l)) return l;
  return go->AddComponent<UIEventTriggerListener>();
}

void UIEventTriggerListener::DropReferences() { OnClick = nullptr; }

void UIEventTriggerListener::OnPointerClick(PointerEventData* eventData) {
  if (OnClick) OnClick(gameObject(), eventData ? eventData->position : Vector2());
}

void UISound::Awake() {
  source = GetComponent<AudioSource>();
  // Without an AudioSource nothing is registered and handle stays 0; the click callback is set all
  // the same and then plays nothing.
  if (Alive(source)) {
    source->playOnAwake = false;
    source->SetClip(Clip.Get());
    handle = SoundSourceMgr::AddExtSource(SoundType::UI, source.Get());
  }
  // The listener has room for one callback, so this replaces one set earlier on the same object.
  // The callback holds a Ref to this component, hence the Alive check at each click.
  Ref<UISound> self(this);
  if (Ref<UIEventTriggerListener> l = UIEventTriggerListener::Get(gameObject()))
    l->OnClick = [self](GameObject* go, Vector2 delta) {
      if (Alive(self)) self->OnClick(go, delta);
    };
}

void UISound::OnClick(GameObject*, Vector2) {
  if (Alive(source)) source->Play();
}

// source and handle are not copied: with a shared handle, destroying one copy would remove the
// other's registration.
Ref<Component> UISound::Clone() const {
  Ref<UISound> c(new UISound());
  c->Clip = Clip;
  c->Name = Name;
  return c;
}

void UISound::OnDestroy() {
  // An object on its way out gets no new listener; its own one drops the callback itself.
  if (Ref<UIEventTriggerListener> l = UIEventTriggerListener::Get(gameObject())) l->OnClick = nullptr;
  // 0 stands for no registration, so a second call removes nothing.
  if (handle != 0) {
    SoundSourceMgr::RemoveExtSource(SoundType::UI, handle);
    handle = 0;
  }
}

}  // namespace OvyraExtend
