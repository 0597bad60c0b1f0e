// The global shader state. It is process-wide, like the renderer's, and cleared with the
// engine's world (Engine::Reset).
#include <map>
#include <set>
#include <string>

#include "engine/Material.h"
#include "engine/detail/TimeState.h"

namespace OvyraEngine {

namespace {
// One table for each kind of value, so a texture and a vector may share a name. std::less<> lets a
// lookup take a string_view without building a string.
struct Globals {
  std::set<std::string, std::less<>> keywords;
  std::map<std::string, Ref<Texture2D>, std::less<>> textures;
  std::map<std::string, Vector4, std::less<>> vectors;
  std::map<std::string, Matrix4x4, std::less<>> matrices;
  std::map<std::string, std::vector<Vector4>, std::less<>> arrays;
};
Globals& G() {
  static Globals g;
  return g;
}
// Unlike operator[], a lookup here adds no entry. A missing name gives a value-initialized result:
// a null Ref for a texture, an empty vector for an array.
template <class M>
typename M::mapped_type Read(const M& m, std::string_view name) {
  auto it = m.find(name);
  return it == m.end() ? typename M::mapped_type{} : it->second;
}
}  // namespace

namespace detail {
void ResetShaderGlobals() { G() = Globals{}; }
}  // namespace detail

void Shader::EnableKeyword(std::string_view k) { G().keywords.emplace(k); }
void Shader::DisableKeyword(std::string_view k) {
  // Found first and erased by iterator, since erasing a std::set entry by a string_view key needs
  // C++23. A keyword that is not enabled is left at that.
  auto it = G().keywords.find(k);
  if (it != G().keywords.end()) G().keywords.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view k) { return G().keywords.find(k) != G().keywords.end(); }
void Shader::SetGlobalTexture(std::string_view name, Texture2D* t) { G().textures[std::string(name)] = Ref<Texture2D>(t); }
// The Ref that Read returns is gone when this returns; the one in the table is what still holds
// the texture, until the name is set again or the globals are reset.
Texture2D* Shader::GetGlobalTexture(std::string_view name) { return Read(G().textures, name).Get(); }
void Shader::SetGlobalVector(std::string_view name, Vector4 v) { G().vectors[std::string(name)] = v; }
Vector4 Shader::GetGlobalVector(std::string_view name) { return Read(G().vectors, name); }
void Shader::SetGlobalMatrix(std::string_view name, const Matrix4x4& m) { G().matrices[std::string(name)] = m; }
Matrix4x4 Shader::GetGlobalMatrix(std::string_view name) { return Read(G().matrices, name); }
void Shader::SetGlobalVectorArray(std::string_view name, const std::vector<Vector4>& v) {
  G().arrays[std::string(name)] = v;
}
std::vector<Vector4> Shader::GetGlobalVectorArray(std::string_view name) { return Read(G().arrays, name); }

}  // namespace OvyraEngine
