#pragma once
// Materials and shaders. Headless: a material keeps its shader, its properties and
// keywords; nothing is compiled or drawn. The global shader values are kept the same way.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/Math.h"
#include "engine/RenderTexture.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

class Shader final : public EngineObject {
  OVYRA_TYPE(Shader)
 public:
  explicit Shader(std::string name) { SetName(std::move(name)); }
  void SetName(std::string n) override {
    fullName_ = n;
    EngineObject::SetName(std::move(n));
  }
  // The name without a copy; material switches compare it per material.
  const std::string& fullName() const { return fullName_; }
  // The renderer's lookup: shaders of the built-in list (the built-in text "ShaderList",
  // one name a line) and shaders loaded from bundles. Null for any other name.
  static Ref<Shader> Find(std::string_view name);
  // The one shader object of a name, made on first use; what assets naming a shader get.
  static Ref<Shader> Named(std::string_view name);
  // Makes a name known to Find (a bundle shader once loaded; tests).
  static void AddKnown(std::string_view name);
  // Forgets the built-in list and the loaded names; the next Find reads the list again.
  static void ResetKnown();

  bool isSupported = true;
  // Sub-shader tags such as "RenderType"; empty text for a tag the shader lacks.
  std::map<std::string, std::string, std::less<>> tags;
  std::string GetTag(std::string_view tag) const;
  // Set once the renderer was asked to warm it up.
  bool warmed = false;
  static void WarmupAllShaders();

  // ---- global values every shader sees
  static void EnableKeyword(std::string_view k);
  static void DisableKeyword(std::string_view k);
  static bool IsKeywordEnabled(std::string_view k);
  static void SetGlobalFloat(std::string_view name, float v);
  static float GetGlobalFloat(std::string_view name);
  static void SetGlobalColor(std::string_view name, Color c);
  static Color GetGlobalColor(std::string_view name);  // clear for one never set
  static void SetGlobalVector(std::string_view name, Vector4 v);
  static Vector4 GetGlobalVector(std::string_view name);
  static void SetGlobalVectorArray(std::string_view name, const std::vector<Vector4>& values);
  static std::vector<Vector4> GetGlobalVectorArray(std::string_view name);
  static void SetGlobalTexture(std::string_view name, Texture2D* texture);
  static Texture2D* GetGlobalTexture(std::string_view name);  // null for one never set
  static void SetGlobalMatrix(std::string_view name, const Matrix4x4& m);
  static Matrix4x4 GetGlobalMatrix(std::string_view name);  // identity for one never set
  static int GlobalMatrixWrites(std::string_view name);     // how often it was written
  static void ResetGlobals();

 private:
  std::string fullName_;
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
  // -1: the shader's own queue.
  int renderQueue = -1;

  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  // 0 for a property never set.
  float GetFloat(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 v) { vectors_[std::string(name)] = v; }
  Vector4 GetVector(std::string_view name) const;
  void SetColor(std::string_view name, Color c) { SetVector(name, Vector4(c.r, c.g, c.b, c.a)); }
  Color GetColor(std::string_view name) const;
  void SetMatrix(std::string_view name, const Matrix4x4& m) { matrices_[std::string(name)] = m; }
  Matrix4x4 GetMatrix(std::string_view name) const;
  bool HasProperty(std::string_view name) const;
  // "_Color", the main tint.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  void SetTexture(std::string_view name, Texture2D* t) { textures_[std::string(name)] = Ref<Texture2D>(t); }
  Texture2D* GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, RenderTexture* t) { renderTextures_[std::string(name)] = Ref<RenderTexture>(t); }
  RenderTexture* GetRenderTexture(std::string_view name) const;
  // "_MainTex".
  Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Texture2D* t) { SetTexture("_MainTex", t); }

  void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
  void DisableKeyword(std::string_view k);
  bool IsKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) > 0; }

 private:
  Ref<Shader> shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Matrix4x4, std::less<>> matrices_;
  std::map<std::string, Ref<Texture2D>, std::less<>> textures_;
  std::map<std::string, Ref<RenderTexture>, std::less<>> renderTextures_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace OvyraEngine
