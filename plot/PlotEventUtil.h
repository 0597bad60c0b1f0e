#pragma once
// Small helpers shared by the plot event components.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "resources/ResourceManager.h"

namespace OvyraEngine {
class GameObject;
class Camera;
class Transform;
class Canvas;
}  // namespace OvyraEngine

namespace OvyraExtend {

class PlotEventBase;
class PlotManager;

namespace PlotEventUtil {

// Destroys the event's own object (deferred to the end of the frame).
void DestroySelf(PlotEventBase* e);
// A whole decimal integer with blanks around it allowed; nothing otherwise.
std::optional<int32_t> ParseInt(std::string_view text);
// Names taken from script data go into bundle paths only when they cannot leave the
// bundle tree: no "..", no backslash, no NUL, no leading "/". Logs and answers false.
bool IsSafeAssetName(std::string_view name, std::string_view what);
// t = (plot clock - the event's script time) / time; 0 when time is not above 0.
float Progress(const PlotEventBase* e, float time);
// The rotation from Euler angles applied to the forward axis.
OvyraEngine::Vector3 EulerForward(float x, float y, float z);
// Every renderer of obj and its children goes to the layer.
void SetRenderersLayer(OvyraEngine::GameObject* obj, int layer);
// obj and everything under it goes to the layer.
void SetLayerRecursively(OvyraEngine::GameObject* obj, int layer);
// A live copy of what a template load delivered (a template or a scene object), under
// parent with its local placement; null when nothing usable arrived.
OvyraEngine::Ref<OvyraEngine::GameObject> MakeCopy(const ResourceManager::Objects& objs, OvyraEngine::Transform* parent);
// Loads a template (or an animation clip) through the playing plot's resource owner. When
// no owner is there, or nothing arrives, `failed` runs. `arrived` answers whether the
// asset is kept; when not, the bundle is given back.
using Arrived = std::function<bool(const ResourceManager::Objects&)>;
using Failed = std::function<void()>;
void LoadAsset(PlotManager* m, const std::string& bundle, const std::string& asset, bool clip, Arrived arrived,
               Failed failed);
// Replaces the resource owner for every plot load when set (tests drive the arrivals).
inline std::function<void(const std::string& bundle, const std::string& asset, bool clip, Arrived, Failed)> assetLoader;
// The first camera under obj (itself included), or null.
OvyraEngine::Camera* FirstCamera(OvyraEngine::GameObject* obj);
// The plot UI: a depth-only camera on uiGo that sees the UI layer (its view angle that of
// main, when there is one), and a screen-scaled canvas under canvasParent that it draws.
OvyraEngine::Ref<OvyraEngine::Canvas> MakePlotUI(OvyraEngine::GameObject* uiGo, OvyraEngine::Transform* canvasParent,
                                                 OvyraEngine::Camera* main, int uiMask);

}  // namespace PlotEventUtil
}  // namespace OvyraExtend
