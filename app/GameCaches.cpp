/*
 * Keeps loaded sprites, textures and templates by bundle and name, reuses returned instances,
 * fetches pictures by web request and samples memory use on its own thread. PutPrefabObject queues
 * an instance under its bundle and name, and GetPrefabObject looks there before it builds a new
 * one from the template. Picture loads run as routines on the host component. The sampler shares
 * an atomic reading with its callers and a stop flag guarded by a mutex.
 */
#include "app/GameCaches.h"

#include "app/PictureDecode.h"

#include "framework/AppConst.h"
#include "framework/Util.h"
#include "app/ViewLoader.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/web/WebRequest.h"
#include "interop/Vade.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

Ref<Sprite> GameCaches::GetSprite(const std::string& bundle, const std::string& name) const {
  auto b = resSprite.find(bundle);
  if (b == resSprite.end()) return nullptr;
  auto s = b->second.find(name);
  return s == b->second.end() ? nullptr : s->second;
}

Ref<Texture2D> GameCaches::GetTexture(const std::string& bundle) const {
  auto it = resTexture.find(bundle);
  return it != resTexture.end() && Alive(it->second) ? it->second : nullptr;
}

Ref<GameObject> GameCaches::GetPrefabObject(const std::string& bundle, const std::string& name) {
  if (auto b = dictResPool.find(bundle); b != dictResPool.end())
    if (auto p = b->second.find(name); p != b->second.end())
      // A pooled object destroyed meanwhile is dropped and the next one tried.
      while (!p->second.empty()) {
        auto obj = std::move(p->second.front());
        p->second.pop_front();
        if (Alive(obj)) return obj;
      }
  auto b = resPrefab.find(bundle);
  if (b == resPrefab.end()) return nullptr;
  auto n = b->second.find(name);
  if (n == b->second.end() || n->second.empty()) return nullptr;
  // Only the first asset cached under the name serves as the template; if it is neither a
  // GameObject nor a Template, the result is null.
  EngineObject* first = n->second.front().Get();
  if (!Alive(first)) return nullptr;
  if (auto* go = dynamic_cast<GameObject*>(first)) return EngineObject::Instantiate(go);
  if (auto* tpl = dynamic_cast<Template*>(first)) return tpl->Instantiate();
  return nullptr;
}

void GameCaches::PutPrefabObject(const std::string& bundle, const std::string& name, GameObject* obj, int32_t limit) {
  if (!Alive(obj)) return;
  auto& pools = dictResPool[bundle];
  auto it = pools.find(name);
  if (it == pools.end()) it = pools.emplace(name, Pool()).first;
  // With limit 2 and two objects waiting, a third is destroyed. A negative limit destroys every
  // object handed in.
  if (limit != 0 && static_cast<int32_t>(it->second.size()) >= limit) {
    EngineObject::Destroy(obj);
    return;
  }
  Util::SetInvalidPos(obj->transform());
  it->second.push_back(Ref<GameObject>(obj));
}

namespace {
Ref<Texture2D> TextureOf(const WebRequest& req, const std::string& name) {
  return DecodePicture(name, std::span<const uint8_t>(req.bytes().data(), req.bytes().size()));
}
bool Failed(const WebRequest& r) { return !r.error().empty() || r.isNetworkError() || r.isHttpError(); }
}  // namespace

void GameCaches::StartLoadViewLoaderBg(const std::string& file, TextureCallback callback) {
  // Without a host no request is made and the callback never runs.
  if (host_) host_->StartCoroutine(LoadViewLoaderBg(file, std::move(callback)));
}

// The arguments are taken by value because the routine outlives the call that started it.
Routine GameCaches::LoadViewLoaderBg(std::string file, TextureCallback callback) {
  auto req = WebRequest::Get(Format("{0}{1}/{2}", AppConst::GetStreamingProtocol(), AppConst::realStreamingPath(), file));
  req->Send();
  co_await req;
  // A missing picture keeps the one shown, quietly.
  if (Failed(*req)) co_return;
  if (auto tex = TextureOf(*req, file); tex && callback) callback(tex);
}

void GameCaches::StartLoadPicFromURL(const std::string& url, TextureCallback callback) {
  if (host_) host_->StartCoroutine(LoadPicFromURL(url, std::move(callback)));
}

Routine GameCaches::LoadPicFromURL(std::string url, TextureCallback callback) {
  auto req = WebRequest::Get(url);
  req->Send();
  co_await req;
  if (Failed(*req)) {
    Debug::LogError("LoadPicFromURL FAIL " + (req->error().empty() ? Format("HTTP {0}", req->responseCode()) : req->error()));
    co_return;
  }
  if (auto tex = TextureOf(*req, url); tex && callback) callback(tex);
}

int64_t GameCaches::GetMemSize() {
  if (!thread_.joinable()) {
    {
      // An earlier stop leaves the flag set, so it is cleared before a new thread starts. The
      // first call usually returns 0, as no sample has been stored yet.
      std::lock_guard lk(stopMu_);
      stop_ = false;
    }
    thread_ = std::thread(&GameCaches::SampleLoop, this);
  }
  return memSize_.load();
}

void GameCaches::SampleLoop() {
  std::unique_lock lk(stopMu_);
  while (!stop_) {
    // The reading is taken unlocked so that a stop request need not wait for the mutex. A stop set
    // meanwhile is seen by the wait's predicate, which then returns at once.
    lk.unlock();
    memSize_.store(memReader ? memReader() : Vade::GetCurrentMemUsageKB());
    lk.lock();
    stopCv_.wait_for(lk, std::chrono::milliseconds(memSampleIntervalMs), [this] { return stop_; });
  }
}

void GameCaches::StopMemSampler() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lk(stopMu_);
    stop_ = true;
  }
  stopCv_.notify_all();
  thread_.join();
}

void GameCaches::FrameUpdate(ViewLoader& viewLoader) {
  viewLoader.Update();
  if (viewLoader.UpdateChangeViewIndex())
    StartLoadViewLoaderBg(Format("loadingbg{0}.jpg", viewLoader.GetChangeViewIndex()),
                          [&viewLoader](const Ref<Texture2D>& t) { viewLoader.SetLoadViewBg(t); });
  if (!luaPreLoadFinish && luaPreLoadFunc) {
    bool done = false;
    try {
      // Only a boxed true ends the preload. Null, another type or an exception leaves the function
      // in place, to be called again next frame.
      auto* b = dynamic_cast<const Boxed<bool>*>(luaPreLoadFunc->call().Get());
      done = b && b->value;
    } catch (const std::exception& e) {
      Debug::LogError(ExceptionText(e));
    }
    if (done) {
      luaPreLoadFunc->Dispose();
      luaPreLoadFunc.Reset();
      luaPreLoadFinish = true;
    }
  }
}

}  // namespace OvyraExtend
