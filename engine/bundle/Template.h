#pragma once
// Templates of scene objects: a JSON description of a hierarchy (names, layers, tags,
// active flags, local transforms, components with their fields) kept in a bundle and
// turned into live scene objects by Instantiate.
//
//   {"name": "Hero", "layer": 8, "active": true, "tag": "Player",
//    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Animation", "fields": {...}}],
//    "children": [ {...}, ... ]}
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

// A component kind the template reader knows nothing about keeps its type name and
// fields, so nothing in the description is lost and later code can read them.
class SerializedComponent final : public Component {
  OVYRA_TYPE(SerializedComponent)
 public:
  std::string typeName;
  nlohmann::json fields;

 protected:
  Ref<Component> Clone() const override;
};

class Template final : public EngineObject {
  OVYRA_TYPE(Template)
 public:
  // Adds a component of that type to the object and applies the fields. Thrown
  // exceptions are logged; the object is built without that component.
  using ComponentFactory = std::function<void(GameObject& go, const nlohmann::json& fields)>;

  // Throws ArgumentException when the description is not a template (root not an object,
  // or a field of the wrong kind).
  static Ref<Template> Parse(std::string name, std::string_view json);
  Template(std::string name, nlohmann::json root);

  const nlohmann::json& description() const { return root_; }
  // A live copy of the hierarchy; the root gets the template's name. Null when the
  // template was destroyed (its bundle unloaded with its objects).
  Ref<GameObject> Instantiate(Transform* parent = nullptr) const;

  static void RegisterComponent(std::string typeName, ComponentFactory factory);

  // The texture names its components give ("texture": the name of a texture asset of its
  // own bundle), each once.
  static std::vector<std::string> TextureNames(const nlohmann::json& description);
  // Takes those textures (by find) when the bundle hands the template out, so copies made
  // after the bundle is closed still show them; a name find does not know is logged.
  void TakeTextures(const std::function<Ref<Texture2D>(const std::string&)>& find);
  // While a template builds a copy (in a component factory): its texture of that name, or null.
  static Ref<Texture2D> BuildingTexture(const std::string& name);

 private:
  nlohmann::json root_;
  std::map<std::string, Ref<Texture2D>> textures_;
};

}  // namespace OvyraEngine
