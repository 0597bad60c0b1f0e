#pragma once
// The kind of every loader request.
namespace OvyraExtend::Game::ResourceLoader {

enum class ResourceType : int {
  AssetBundle = 0,
  AudioClipOGG = 1,
  AudioClipWAV = 2,
  Bytes = 3,
  Text = 4,
  Texture = 5,
};

}  // namespace OvyraExtend::Game::ResourceLoader
