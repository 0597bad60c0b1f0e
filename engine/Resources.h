#pragma once
// Resources built into the application, found by name. Assets registered in memory come
// first; otherwise a text file under the resources folder ("<root>/<name>.txt", ".bytes",
// ".json", ".xml", ".csv") is loaded as a text asset. Names never leave the folder.
#include <string>
#include <string_view>

#include "engine/EngineObject.h"

namespace OvyraEngine {

class TextAsset final : public EngineObject {
  OVYRA_TYPE(TextAsset)
 public:
  TextAsset(std::string name, std::string bytes);
  const std::string& text() const { return bytes_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class Resources {
 public:
  // Null when there is no such resource (not an error: callers test for presence).
  static Ref<EngineObject> Load(std::string_view name);
  template <class T>
  static Ref<T> Load(std::string_view name) {
    return DynamicRefCast<T>(Load(name));
  }
  static void Register(std::string name, Ref<EngineObject> asset);
  static void Unregister(std::string_view name);
  // Forgets a loaded asset; the next Load reads it again.
  static void UnloadAsset(EngineObject* asset);
  // Forgets every loaded asset that nothing but this table holds; registered (built-in)
  // assets stay. Returns how many went.
  static int UnloadUnusedAssets();
  static void SetRoot(std::string dir);
  static const std::string& root();
  // Drops every registration and cached load (tests).
  static void Clear();
};

}  // namespace OvyraEngine
