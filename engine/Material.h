#pragma once
// Materials and shaders. Headless: a material keeps its shader, float and texture
// properties and keywords; nothing is compiled or drawn.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

class Shader final : public EngineObject {
  OVYRA_TYPE(Shader)
 public:
  explicit Shader(std::string name) { SetName(std::move(name)); }
  // One shared shader per name, made on first use.
  static Ref<Shader> Find(std::string_view name);

  // The renderer's global shader state (ShaderGlobals.cpp): keywords and named globals that
  // every material sees. Unset globals read as zero, none or empty. Main thread only.
  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static bool IsKeywordEnabled(std::string_view keyword);
  static void SetGlobalTexture(std::string_view name, Texture2D* texture);
  static Texture2D* GetGlobalTexture(std::string_view name);
  static void SetGlobalVector(std::string_view name, Vector4 value);
  static Vector4 GetGlobalVector(std::string_view name);
  static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value);
  static Matrix4x4 GetGlobalMatrix(std::string_view name);
  static void SetGlobalVectorArray(std::string_view name, const std::vector<Vector4>& values);
  static std::vector<Vector4> GetGlobalVectorArray(std::string_view name);
};

class Material final : public EngineObject {
  OVYRA_TYPE(Material)
 public:
  explicit Material(Shader* shader = nullptr);
  // A copy with the same shader, properties and keywords; named like the source.
  explicit Material(const Material& source);
  Material& operator=(const Material&) = delete;

  Shader* shader() const { return shader_.Get(); }
  void SetShader(Shader* s) { shader_ = Ref<Shader>(s); }

  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  // 0 for a property never set.
  float GetFloat(std::string_view name) const;
  bool HasProperty(std::string_view name) const;
  void SetTexture(std::string_view name, Texture2D* t) { textures_[std::string(name)] = Ref<Texture2D>(t); }
  Texture2D* GetTexture(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 v) { vectors_[std::string(name)] = v; }
  // Zero for a property never set.
  Vector4 GetVector(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4() : it->second;
  }

  void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
  void DisableKeyword(std::string_view k);
  bool IsKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) > 0; }

 private:
  Ref<Shader> shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Ref<Texture2D>, std::less<>> textures_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace OvyraEngine
