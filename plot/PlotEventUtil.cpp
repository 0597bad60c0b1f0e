/*
 * Gives plot event components common ways to load and copy assets, change layers, measure progress
 * and build the plot's interface camera. The usual path is LoadAsset, whose arrival callback turns
 * the delivered objects into a live one through MakeCopy; updates then measure with Progress and
 * finish with DestroySelf. The one piece of shared state is assetLoader, which takes over the
 * loads while it is set.
 */
#include "plot/PlotEventUtil.h"

#include <charconv>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIControls.h"
#include "plot/PlotEventBase.h"
#include "plot/PlotManager.h"
#include "resources/AssetNames.h"
#include "ui/NoDrawingRayCast.h"

namespace OvyraExtend::PlotEventUtil {

using namespace OvyraEngine;

// Accepts null and an event or object that is already destroyed, so callers need no check of their
// own.
void DestroySelf(PlotEventBase* e) {
  if (e && e->IsAlive() && e->gameObject() && e->gameObject()->IsAlive()) EngineObject::Destroy(e->gameObject());
}

std::optional<int32_t> ParseInt(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus sign but not a plus, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing stops at the first character that is no digit, so the end must be compared too: " +12
  // " gives 12, "12a" gives nothing, and a number beyond 32 bits fails through ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

bool IsSafeAssetName(std::string_view name, std::string_view what) {
  return IsSafeAssetPath(name, "plot " + std::string(what));
}

// The result is not clamped. For an event at 2 with a time of 4, clock 5 gives 0.75 and clock 10
// gives 2, so callers test for 1 or more. Writing the test as !(time > 0) also catches NaN.
float Progress(const PlotEventBase* e, float time) {
  if (!(time > 0) || !e || !e->manager || !e->event_data) return 0;
  return (e->manager->GetTime() - e->event_data->GetTime()) / time;
}

Vector3 EulerForward(float x, float y, float z) { return Quaternion::Euler(x, y, z) * Vector3::forward(); }

// Touches objects that carry a renderer and leaves the others on their layer; SetLayerRecursively
// moves those as well.
void SetRenderersLayer(GameObject* obj, int layer) {
  if (!obj || !obj->IsAlive()) return;
  for (const Ref<Renderer>& r : obj->GetComponentsInChildren<Renderer>(true))
    if (r->gameObject()) r->gameObject()->SetLayer(layer);
}

void SetLayerRecursively(GameObject* obj, int layer) {
  if (!obj || !obj->IsAlive()) return;
  obj->SetLayer(layer);
  Transform* t = obj->transform();
  for (int i = 0; t && i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

void LoadAsset(PlotManager* m, const std::string& bundle, const std::string& asset, bool clip, Arrived arrived,
               Failed failed) {
  // Checked before the manager, so a load works through this hook even when m is null.
  if (assetLoader) {
    assetLoader(bundle, asset, clip, std::move(arrived), std::move(failed));
    return;
  }
  ResHelper* res = m ? m->GetResCache() : nullptr;
  if (!res) {
    Debug::LogError("plot asset " + asset + " of " + bundle + ": no plot is loading");
    // Here `failed` runs before LoadAsset returns, so a caller must have its state ready before
    // the call.
    if (failed) failed();
    return;
  }
  // Adapts `failed` to the two arguments that the resource owner reports; both are dropped.
  auto fail = [failed](const std::string&, const std::optional<std::string>&) {
    if (failed) failed();
  };
  if (clip)
    res->AsyncLoadAnima(bundle, asset, std::move(arrived), fail);
  else
    res->AsyncLoadPrefab(bundle, asset, std::move(arrived), fail);
}

// Looks at the first delivered object alone, and tries it as a template before taking it as a
// plain scene object.
Ref<GameObject> MakeCopy(const ResourceManager::Objects& objs, Transform* parent) {
  if (!objs || objs->Length() == 0) return nullptr;
  if (Ref<Template> t = DynamicRefCast<Template>(objs->items[0]); Alive(t)) return t->Instantiate(parent);
  if (Ref<GameObject> go = DynamicRefCast<GameObject>(objs->items[0]); Alive(go))
    return parent ? EngineObject::Instantiate(go.Get(), parent, false) : EngineObject::Instantiate(go.Get());
  return nullptr;
}

Ref<Canvas> MakePlotUI(GameObject* uiGo, Transform* canvasParent, Camera* main, int uiMask) {
  Ref<Camera> ui = uiGo->AddComponent<Camera>();
  // Clearing depth alone keeps the picture of the cameras drawn earlier, and the interface is laid
  // over it.
  ui->clearFlags = CameraClearFlags::Depth;
  if (main) ui->fieldOfView = main->fieldOfView;
  ui->nearClipPlane = 0.3f;
  ui->farClipPlane = 100;
  ui->depth = 2;
  ui->cullingMask = uiMask;
  Ref<GameObject> canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->transform()->SetParent(canvasParent, false);
  Ref<Canvas> canvas = canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<NoDrawingRayCast>();
  canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = ui;
  // Must lie between the near and far planes, 0.3 and 100, or the camera would cut the canvas
  // away.
  canvas->planeDistance = 1.5f;
  canvasGo->AddComponent<GraphicRaycaster>();
  Ref<CanvasScaler> scaler = canvasGo->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vector2(1334, 750);
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  // A match of 0 scales by width alone: a screen 2668 wide doubles the 1334 reference, whatever
  // its height.
  scaler->matchWidthOrHeight = 0;
  scaler->referencePixelsPerUnit = 100;
  return canvas;
}

Camera* FirstCamera(GameObject* obj) {
  if (!obj || !obj->IsAlive()) return nullptr;
  Ref<Camera> c = obj->GetComponentInChildren<Camera>(true);
  return c.Get();
}

}  // namespace OvyraExtend::PlotEventUtil
