/*
 * Keeps the table of shader objects by name, the global shader values and the properties of each
 * material. A lookup through Find must pass the set of known names, which is filled from a text
 * asset and by AddKnown; it then goes on to Named, which hands out the one object of that name.
 * The table has a mutex that each function using it takes, while the global values live in a
 * separate store outside that lock. Reads of values never set return a neutral default and add no
 * entry.
 */
#include "engine/Material.h"

#include <mutex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/Resources.h"
#include "engine/core/ProcessState.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Shader, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Material, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

namespace {

struct ShaderTable {
  std::mutex mu;
  std::unordered_map<std::string, Ref<Shader>> byName;
  std::unordered_set<std::string> known;
  bool builtInRead = false;
};
// Built on first use, so the table is ready even for code that runs during static initialisation.
ShaderTable& Table() {
  static ShaderTable t;
  return t;
}

// The transparent comparator std::less<> lets reads search with a string_view directly; writes
// still build a std::string for the key.
struct Globals {
  std::set<std::string, std::less<>> keywords;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vector4, std::less<>> vectors;
  std::map<std::string, Matrix4x4, std::less<>> matrices;
  std::map<std::string, int, std::less<>> matrixWrites;
  std::map<std::string, std::vector<Vector4>, std::less<>> vectorArrays;
  std::map<std::string, Ref<Texture2D>, std::less<>> textures;
};
Globals& G() {
  static Globals g;
  return g;
}

// Under the table lock.
void ReadBuiltIn(ShaderTable& t) {
  if (t.builtInRead) return;
  // Set before the load, so a missing list is not looked for again on every Find; ResetKnown
  // clears the flag. The load runs under the table lock, so it must not lead back into Named, Find
  // or AddKnown: std::mutex is not recursive.
  t.builtInRead = true;
  Ref<TextAsset> list = Resources::Load<TextAsset>("ShaderList");
  if (!list) return;
  std::istringstream in(list->text());
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) t.known.insert(line);
  }
}

// The constant exists for its initialiser, which registers the reset callback when the program
// starts.
const bool kMaterialResetRegistered = ProcessState::OnReset("shader globals", ProcessState::Layer::Engine, [] {
  Shader::ResetGlobals();
  Shader::ResetKnown();
});

}  // namespace

Ref<Shader> Shader::Named(std::string_view name) {
  ShaderTable& t = Table();
  std::lock_guard lk(t.mu);
  // A reference to the map's slot: an empty slot, or one whose shader is no longer alive, is
  // filled in place, so later calls for the name get the new object.
  Ref<Shader>& s = t.byName[std::string(name)];
  if (!Alive(s)) s = MakeRef<Shader>(std::string(name));
  return s;
}

Ref<Shader> Shader::Find(std::string_view name) {
  {
    // The inner block releases the lock before Named is called, because Named locks the same mutex
    // and would otherwise deadlock.
    ShaderTable& t = Table();
    std::lock_guard lk(t.mu);
    ReadBuiltIn(t);
    if (!t.known.count(std::string(name))) return nullptr;
  }
  return Named(name);
}

void Shader::AddKnown(std::string_view name) {
  ShaderTable& t = Table();
  std::lock_guard lk(t.mu);
  t.known.insert(std::string(name));
}

void Shader::ResetKnown() {
  ShaderTable& t = Table();
  std::lock_guard lk(t.mu);
  // The objects in byName stay, so a name that becomes known again still yields the same Shader.
  t.known.clear();
  t.builtInRead = false;
}

std::string Shader::GetTag(std::string_view tag) const {
  auto it = tags.find(tag);
  return it == tags.end() ? std::string() : it->second;
}

void Shader::WarmupAllShaders() {
  ShaderTable& t = Table();
  std::lock_guard lk(t.mu);
  for (auto& [name, s] : t.byName)
    if (Alive(s)) s->warmed = true;
}

void Shader::EnableKeyword(std::string_view k) { G().keywords.emplace(k); }
// Finds first and erases by iterator, since erasing by a string_view key needs C++23. A keyword
// that is not enabled is ignored.
void Shader::DisableKeyword(std::string_view k) {
  if (auto it = G().keywords.find(k); it != G().keywords.end()) G().keywords.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view k) { return G().keywords.find(k) != G().keywords.end(); }
void Shader::SetGlobalFloat(std::string_view name, float v) { G().floats[std::string(name)] = v; }
float Shader::GetGlobalFloat(std::string_view name) {
  auto it = G().floats.find(name);
  return it == G().floats.end() ? 0.0f : it->second;
}
void Shader::SetGlobalVector(std::string_view name, Vector4 v) { G().vectors[std::string(name)] = v; }
Vector4 Shader::GetGlobalVector(std::string_view name) {
  auto it = G().vectors.find(name);
  return it == G().vectors.end() ? Vector4() : it->second;
}
// Colours share the vector store: (1, 0.5, 0, 1) set as a colour reads back as a vector with x = 1
// and y = 0.5, and either setter overwrites the other.
void Shader::SetGlobalColor(std::string_view name, Color c) { SetGlobalVector(name, Vector4(c.r, c.g, c.b, c.a)); }
Color Shader::GetGlobalColor(std::string_view name) {
  Vector4 v = GetGlobalVector(name);
  return Color(v.x, v.y, v.z, v.w);
}
void Shader::SetGlobalVectorArray(std::string_view name, const std::vector<Vector4>& values) {
  G().vectorArrays[std::string(name)] = values;
}
std::vector<Vector4> Shader::GetGlobalVectorArray(std::string_view name) {
  auto it = G().vectorArrays.find(name);
  return it == G().vectorArrays.end() ? std::vector<Vector4>() : it->second;
}
void Shader::SetGlobalMatrix(std::string_view name, const Matrix4x4& m) {
  G().matrices[std::string(name)] = m;
  // Counts every call, also one that writes the same matrix again.
  ++G().matrixWrites[std::string(name)];
}
Matrix4x4 Shader::GetGlobalMatrix(std::string_view name) {
  auto it = G().matrices.find(name);
  return it == G().matrices.end() ? Matrix4x4::identity() : it->second;
}
int Shader::GlobalMatrixWrites(std::string_view name) {
  auto it = G().matrixWrites.find(name);
  return it == G().matrixWrites.end() ? 0 : it->second;
}
void Shader::SetGlobalTexture(std::string_view name, Texture2D* t) { G().textures[std::string(name)] = Ref<Texture2D>(t); }
Texture2D* Shader::GetGlobalTexture(std::string_view name) {
  auto it = G().textures.find(name);
  return it == G().textures.end() ? nullptr : it->second.Get();
}
// Replaces the whole store, so the matrix write counts return to 0 as well.
void Shader::ResetGlobals() { G() = Globals{}; }

Material::Material(Shader* shader) : shader_(shader) {
  SetName(shader ? shader->name() : std::string());
}

// The base is default-constructed instead of copied, so the name has to be carried over by hand.
// Textures are copied as references, and a new property map must be added to this list or copies
// will lose it.
Material::Material(const Material& source)
    : EngineObject(),
      renderQueue(source.renderQueue),
      shader_(source.shader_),
      floats_(source.floats_),
      vectors_(source.vectors_),
      matrices_(source.matrices_),
      textures_(source.textures_),
      renderTextures_(source.renderTextures_),
      keywords_(source.keywords_) {
  SetName(source.name());
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4() : it->second;
}

Color Material::GetColor(std::string_view name) const {
  Vector4 v = GetVector(name);
  return Color(v.x, v.y, v.z, v.w);
}

Matrix4x4 Material::GetMatrix(std::string_view name) const {
  auto it = matrices_.find(name);
  return it == matrices_.end() ? Matrix4x4::identity() : it->second;
}

// Asks whether an entry exists, not what it holds: a float set to 0 or a texture set to null still
// counts. Keywords are not properties.
bool Material::HasProperty(std::string_view name) const {
  return floats_.find(name) != floats_.end() || textures_.find(name) != textures_.end() ||
         vectors_.find(name) != vectors_.end() || matrices_.find(name) != matrices_.end() ||
         renderTextures_.find(name) != renderTextures_.end();
}

Texture2D* Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.Get();
}

// Render textures have a map of their own, so one name can hold both kinds, and setting one leaves
// the other in place.
RenderTexture* Material::GetRenderTexture(std::string_view name) const {
  auto it = renderTextures_.find(name);
  return it == renderTextures_.end() ? nullptr : it->second.Get();
}

void Material::DisableKeyword(std::string_view k) {
  auto it = keywords_.find(k);
  if (it != keywords_.end()) keywords_.erase(it);
}

}  // namespace OvyraEngine
