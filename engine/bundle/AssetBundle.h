#pragma once
// Asset bundles: one file of named, typed assets (layout in docs/formats/assetbundle.md).
// Opening keeps the file's bytes; an asset is decoded on its first load and the same
// object is handed out afterwards until the bundle is unloaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineObject.h"

namespace OvyraEngine {

class Type;

// Entry kinds of the file format.
enum class BundleAssetKind : uint8_t {
  Template = 1,
  Texture = 2,
  Sprite = 3,
  Text = 4,
  Bytes = 5,
  AudioClip = 6,
  AnimationClip = 7,
  Shader = 8,
};

// One entry as the file describes it.
struct BundleEntry {
  BundleAssetKind kind{};
  bool compressed = false;
  int32_t parent = -1;  // sub-assets (sprites) name their main asset's index
  std::string name;
  uint32_t offset = 0;  // from the start of the data area
  uint32_t storedSize = 0;
  uint32_t rawSize = 0;
};

// Parsed table of contents; the bytes stay with the caller.
struct BundleIndex {
  static constexpr uint32_t Magic = 0x4241564Fu;  // "OVAB" read little-endian
  static constexpr uint32_t Version = 1;
  std::vector<BundleEntry> entries;
  size_t dataStart = 0;
  // False with a reason when the bytes are no bundle or an entry points outside them.
  static bool Parse(std::span<const uint8_t> bytes, BundleIndex& out, std::string& error);
};

// Something that finishes over frames. Progress is 0..1 and 1 once done.
class AsyncOperation : public Object {
  OVYRA_TYPE(AsyncOperation)
 public:
  bool isDone() const { return done_; }
  // Lets a routine wait with `co_await request`.
  bool IsDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  // Called on the main thread once, in the frame the operation completes.
  std::function<void(AsyncOperation&)> completed;

 protected:
  void SetProgress(float p) { progress_ = p; }
  void Complete();
  // Runs step() at the start of each later frame until it answers true.
  void Pump(std::function<bool()> step);

 private:
  bool done_ = false;
  float progress_ = 0;
};

class AssetBundle;

class AssetBundleCreateRequest final : public AsyncOperation {
  OVYRA_TYPE(AssetBundleCreateRequest)
 public:
  // Null until done, and after a failed open.
  AssetBundle* assetBundle() const { return bundle_.Get(); }

 private:
  friend class AssetBundle;
  Ref<AssetBundle> bundle_;
};

class AssetBundleRequest final : public AsyncOperation {
  OVYRA_TYPE(AssetBundleRequest)
 public:
  // The first asset found (null when none).
  EngineObject* asset() const { return allAssets_.empty() ? nullptr : allAssets_.front().Get(); }
  const std::vector<Ref<EngineObject>>& allAssets() const { return allAssets_; }

 private:
  friend class AssetBundle;
  std::vector<Ref<EngineObject>> allAssets_;
};

class AssetBundle final : public EngineObject {
  OVYRA_TYPE(AssetBundle)
 public:
  ~AssetBundle() override;

  // Null (error logged) when the file is missing or no valid bundle.
  static Ref<AssetBundle> LoadFromFile(const std::string& path);
  static Ref<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, std::string name = "");
  // Reads the file a slice per frame, so progress rises with the bytes read.
  static Ref<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // Bytes read per frame by LoadFromFileAsync (tests and tuning): a few milliseconds of
  // disk reading per frame at most.
  static constexpr size_t kDefaultAsyncReadChunk = 4u << 20;
  static void SetAsyncReadChunk(size_t bytes);
  static size_t AsyncReadChunk();

  // type null or EngineObject: any kind. Null when there is no such asset.
  Ref<EngineObject> LoadAsset(std::string_view name, const Type* type = nullptr);
  template <class T>
  Ref<T> LoadAsset(std::string_view name) {
    return DynamicRefCast<T>(LoadAsset(name, T::StaticType()));
  }
  // Every asset of that type, in file order.
  std::vector<Ref<EngineObject>> LoadAllAssets(const Type* type = nullptr);
  // The named main asset first, then its sub-assets; empty when there is no such asset.
  std::vector<Ref<EngineObject>> LoadAssetWithSubAssets(std::string_view name, const Type* type = nullptr);
  // The same, finishing on the next frame.
  Ref<AssetBundleRequest> LoadAssetAsync(std::string_view name, const Type* type = nullptr);
  Ref<AssetBundleRequest> LoadAllAssetsAsync(const Type* type = nullptr);
  Ref<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string_view name, const Type* type = nullptr);

  bool Contains(std::string_view name) const;
  std::vector<std::string> GetAllAssetNames() const;
  // Closes the bundle. With unloadAllLoadedObjects every asset loaded from it is
  // destroyed as well; without, those assets stay usable and only the bundle goes.
  void Unload(bool unloadAllLoadedObjects);
  bool isUnloaded() const { return unloaded_; }
  // Bundles open at the moment (tests and leak checks).
  static size_t OpenCount();

 private:
  AssetBundle() = default;
  static Ref<AssetBundle> Open(std::vector<uint8_t> bytes, std::string name, std::string& error);
  Ref<EngineObject> Materialize(size_t index);
  static const Type* TypeOfKind(BundleAssetKind k);
  bool Matches(size_t index, const Type* type) const;

  std::vector<uint8_t> bytes_;
  BundleIndex index_;
  std::vector<Ref<EngineObject>> loaded_;  // per entry, null until loaded
  bool unloaded_ = false;
};

// The scene-load request: replacing or additive, finished over two frames.
class SceneLoadRequest final : public AsyncOperation {
  OVYRA_TYPE(SceneLoadRequest)
 public:
  static Ref<SceneLoadRequest> LoadSceneAsync(const std::string& name, bool additive);
};

}  // namespace OvyraEngine
