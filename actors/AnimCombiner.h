#pragma once
// Merges an assembled character (a body with animated parts and static attachments) into one
// skinned mesh with one material. Parts are re-bound to the body's skeleton, attachments
// follow the bone they hang on, and up to two texture sets survive, told apart per vertex by
// the red colour channel that the "…Combine" character shaders read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace OvyraExtend {

class AnimCombiner {
 public:
  static void Combine(OvyraEngine::GameObject* body, const std::vector<OvyraEngine::GameObject*>& weapons);
  static OvyraEngine::SkinnedMeshRenderer* CombineAnim(OvyraEngine::Animation* body, OvyraEngine::Animation* weapon);
  static void CombineMeshs(const std::vector<OvyraEngine::SkinnedMeshRenderer*>& anims,
                           const std::vector<OvyraEngine::MeshRenderer*>& meshs, OvyraEngine::Animation* root);
  static int32_t AddMat(std::vector<OvyraEngine::Material*>& mats, std::vector<int32_t>& mats_index,
                        OvyraEngine::Material* m);
  static std::vector<OvyraEngine::Color> NewColors(int32_t count, uint8_t tex_index);
  static std::string FindBonePath(const OvyraEngine::Transform* root, const OvyraEngine::Transform* bone);

  // A character shader, its combine variant, and the second material's three texture
  // slots with the combine variant's "…2" slots they go into.
  struct ShaderFamily {
    const char* shader;
    const char* combine;
    const char* slots[3];
  };
  static const ShaderFamily* FindFamily(const std::string& shaderName);
};

}  // namespace OvyraExtend
