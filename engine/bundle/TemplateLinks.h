#pragma once
// Steps a template's component factory leaves for the end of the build: a component that
// names another object of the copy (a scroll view's content, a list's cell) can find it only
// once the objects below its own exist.
#include <functional>
#include <string_view>

namespace OvyraEngine {

class GameObject;
class RectTransform;

struct TemplateLinks {
  // Runs step once the copy being built is complete, before any of it wakes; at once when
  // no copy is being built. A step that throws is logged and the copy is kept.
  static void AfterBuild(std::function<void()> step);
  // The layout rectangle of the object that path names below go; null, with a logged error
  // naming the component kind, when there is none.
  static RectTransform* RectBelow(GameObject& go, std::string_view path, std::string_view kind);
};

}  // namespace OvyraEngine
