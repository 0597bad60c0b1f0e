#pragma once
// The game manager's client-wide caches and services: preloaded templates with pooled
// instances, atlas sprites, textures, pictures for the loading view and from web
// addresses, and the memory-use sampler thread (stopped with its owner).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"
#include "script_bridge/LuaVar.h"


namespace OvyraExtend {

class ViewLoader;

class GameCaches {
 public:
  using TextureCallback = std::function<void(const OvyraEngine::Ref<OvyraEngine::Texture2D>&)>;
  // Instances handed back for reuse; a pool never makes objects of its own.
  using Pool = std::deque<OvyraEngine::Ref<OvyraEngine::GameObject>>;

  // The component whose routines the picture loads run on.
  explicit GameCaches(OvyraEngine::ScriptBehaviour* host = nullptr) : host_(host) {}
  ~GameCaches() { StopMemSampler(); }
  GameCaches(const GameCaches&) = delete;
  GameCaches& operator=(const GameCaches&) = delete;
  void SetHost(OvyraEngine::ScriptBehaviour* host) { host_ = host; }

  OvyraEngine::Ref<OvyraEngine::Sprite> GetSprite(const std::string& bundle, const std::string& name) const;
  // Null when absent or destroyed.
  OvyraEngine::Ref<OvyraEngine::Texture2D> GetTexture(const std::string& bundle) const;
  // A pooled instance when one was handed back, else a new instance of the cached template.
  OvyraEngine::Ref<OvyraEngine::GameObject> GetPrefabObject(const std::string& bundle, const std::string& name);
  // Hides the object in the pool; limit 0 is no limit, a full pool destroys it.
  void PutPrefabObject(const std::string& bundle, const std::string& name, OvyraEngine::GameObject* obj, int32_t limit);

  void StartLoadViewLoaderBg(const std::string& file, TextureCallback callback);
  OvyraEngine::Routine LoadViewLoaderBg(std::string file, TextureCallback callback);
  void StartLoadPicFromURL(const std::string& url, TextureCallback callback);
  OvyraEngine::Routine LoadPicFromURL(std::string url, TextureCallback callback);

  // KB in use by the process, sampled every 5 s on a thread started by the first call.
  int64_t GetMemSize();
  // Ends the sampler thread and waits for it (shutdown, tests).
  void StopMemSampler();
  bool MemSamplerRunning() const { return thread_.joinable(); }
  static inline int memSampleIntervalMs = 5000;
  // The sampler's reading; the native library's by default.
  static inline std::function<int64_t()> memReader;

  // The per-frame part: loading view, background rotation, the scripts' preload predicate.
  void FrameUpdate(ViewLoader& viewLoader);

  std::map<std::string, std::map<std::string, std::vector<OvyraEngine::Ref<OvyraEngine::EngineObject>>>> resPrefab;
  std::map<std::string, std::map<std::string, Pool>> dictResPool;
  std::map<std::string, std::map<std::string, OvyraEngine::Ref<OvyraEngine::Sprite>>> resSprite;
  std::map<std::string, OvyraEngine::Ref<OvyraEngine::Texture2D>> resTexture;
  OvyraEngine::Ref<Korvalith::LuaFunction> luaPreLoadFunc;
  bool luaPreLoadFinish = false;

 private:
  void SampleLoop();

  OvyraEngine::ScriptBehaviour* host_;
  std::atomic<int64_t> memSize_{0};
  std::thread thread_;
  std::mutex stopMu_;
  std::condition_variable stopCv_;
  bool stop_ = false;
};

}  // namespace OvyraExtend
