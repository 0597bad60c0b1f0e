// The UI roots the world's views hang their elements under: the canvas, its layers, the UI
// camera, and the layers made on demand for float tips, head titles and talk bubbles.
#include "engine/Transform.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr int kUILayer = 5;
constexpr int kDefaultLayer = 0;

// Covers the parent exactly.
RectTransform* Stretch(GameObject* go) {
  // With the anchors on the parent's corners, the offsets are the margins to its edges, and zero
  // margins make the rectangle follow the parent's size. Under a 1280 by 720 parent it is 1280 by
  // 720, with the pivot in the middle.
  Ref<RectTransform> r = go->AddComponent<RectTransform>();
  r->SetAnchorMin(Vector2(0, 0));
  r->SetAnchorMax(Vector2(1, 1));
  r->SetPivot(Vector2(0.5f, 0.5f));
  r->SetLocalScale(Vector3::one());
  r->SetOffsetMin(Vector2::zero());
  r->SetOffsetMax(Vector2::zero());
  return r.Get();
}

Ref<GameObject> Layer(const char* name, GameObject* parent, int layer, bool ownCanvas) {
  Ref<GameObject> go = GameObject::Create(name);
  go->SetLayer(layer);
  // Passing false keeps the local values instead of the world pose, so the new object takes on the
  // parent's placement and scale.
  go->transform()->SetParent(parent->transform(), false);
  Stretch(go.Get());
  if (ownCanvas) go->AddComponent<OvyraEngine::Canvas>();
  return go;
}

// The cache is taken by reference and rewritten on a failed lookup too. A null is not alive, so a
// child that appears later is found by the next call.
GameObject* ChildOfCanvas(Ref<GameObject>& cache, const char* name) {
  if (Alive(cache)) return cache.Get();
  GameObject* canvas = LogicManager::Canvas();
  Transform* t = canvas ? canvas->transform()->Find(name) : nullptr;
  cache = t ? Ref<GameObject>(t->gameObject()) : nullptr;
  return cache.Get();
}
}  // namespace

GameObject* LogicManager::Canvas() {
  // A destroyed canvas counts as not alive, so after a scene change the search by name runs again
  // instead of returning a stale object.
  if (!Alive(_canvas)) _canvas = GameObject::Find("Canvas");
  return _canvas.Get();
}

GameObject* LogicManager::BackLayer() { return ChildOfCanvas(_backLayer, "BackLayer"); }
GameObject* LogicManager::TopLayer() { return ChildOfCanvas(_topLayer, "TopLayer"); }

Camera* LogicManager::UiCamera() {
  if (!Alive(_uiCamera)) {
    Ref<GameObject> go = GameObject::Find("UICamera");
    // Stays null when the object or its Camera component is missing, so callers must check, and
    // the next call searches again.
    _uiCamera = go ? go->GetComponent<Camera>() : nullptr;
  }
  return _uiCamera.Get();
}

RawImage* LogicManager::SceneImg() {
  if (Alive(_sceneImage)) return _sceneImage.Get();
  GameObject* back = BackLayer();
  if (!back) return nullptr;
  // The image is a component of the back layer itself, not of a child object, so RemoveSceneImg
  // destroys the component and leaves the layer with its other children in place.
  _sceneImage = back->AddComponent<RawImage>();
  _sceneImage->raycastTarget = false;
  return _sceneImage.Get();
}

void LogicManager::RemoveSceneImg() {
  // Destroyed at once rather than later, so a SceneImg call right afterwards does not add its
  // image beside the old one.
  if (Alive(_sceneImage)) EngineObject::DestroyImmediate(_sceneImage.Get());
  _sceneImage = nullptr;
}

GameObject* LogicManager::PanelFloat() {
  if (Alive(_panelFloat)) return _panelFloat.Get();
  GameObject* back = BackLayer();
  if (!back) return nullptr;
  _panelFloat = Layer("PanelFloat", back, kUILayer, true);
  // Runs once for each panel made, so a panel rebuilt after the old one has gone is set up again.
  // The cache is filled beforehand, so a call back into PanelFloat from here returns this panel
  // instead of making a second.
  World().InitFloatTipInfo(_panelFloat.Get());
  return _panelFloat.Get();
}

// Fills the four child references the HeadTitle accessors return, so this has to be called before
// them. If the title object is gone, all four are made anew together with it.
GameObject* LogicManager::HeadTitle() {
  if (Alive(_headTitle)) return _headTitle.Get();
  GameObject* back = BackLayer();
  if (!back) return nullptr;
  _headTitle = GameObject::Create("HeadTitle");
  _headTitle->transform()->SetParent(back->transform(), false);
  Stretch(_headTitle.Get());
  _imageTrans = Layer("Images", _headTitle.Get(), kUILayer, true)->transform();
  _textTrans = Layer("Texts", _headTitle.Get(), kUILayer, true)->transform();
  _effectTrans = Layer("Effects", _headTitle.Get(), kUILayer, true)->transform();
  // The only one of the four on the default layer; the other three are on the UI layer.
  _hideTrans = Layer("Hide", _headTitle.Get(), kDefaultLayer, true)->transform();
  return _headTitle.Get();
}

GameObject* LogicManager::TalkPanel() {
  if (Alive(_talkPanel)) return _talkPanel.Get();
  GameObject* back = BackLayer();
  if (!back) return nullptr;
  _talkPanel = GameObject::Create("TalkPanel");
  _talkPanel->transform()->SetParent(back->transform(), false);
  Stretch(_talkPanel.Get());
  // A separate object from the "Hide" under HeadTitle: the two share a name but have different
  // parents, so code should use the accessors rather than search by name.
  _hideTalkPanelTrans = Layer("Hide", _talkPanel.Get(), kDefaultLayer, true)->transform();
  return _talkPanel.Get();
}

// Returns a reference to the shared list, not a copy, so a caller that needs the hits beyond the
// next test must copy them. The event system and pointer data are set in Initialize; before that
// the answer is an empty list.
const std::vector<RaycastResult>& LogicManager::GetScreenPositionOverUIObjects(Vector2 position) {
  if (!Alive(uiEventSystem) || !uiPointerEventData) {
    uiRaycastResultCache.clear();
    return uiRaycastResultCache;
  }
  uiPointerEventData->position = position;
  uiEventSystem->RaycastAll(*uiPointerEventData, uiRaycastResultCache);
  return uiRaycastResultCache;
}

// Also refills the shared list, so calling it while reading the result of
// GetScreenPositionOverUIObjects changes that result.
bool LogicManager::IsScreenPositionOverUI(Vector2 position) { return !GetScreenPositionOverUIObjects(position).empty(); }

}  // namespace OvyraExtend
