/*
 * Implements the operations the loader polls. Two of them finish a bundle open or a file read and
 * wrap the result as LoadedResource; the others wait through Poll for entries of the loader's
 * table and then use them, for example to load a scene or an asset. Each is set up by OnInit,
 * updated until Update returns false, and let go by OnRelease. Failures are kept as text in error
 * or m_DownloadingError, and a failed wait counts as done so that requesters stop waiting.
 * ProgressCredit turns progress fractions into bytes for a DownloadNotify.
 */
#include "resources/LoadOperations.h"

#include <cmath>

#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/scene/SceneManagement.h"
#include "engine/Transform.h"
#include "engine/Resources.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "resources/ResourceLoaderManager.h"

namespace OvyraExtend::Game::ResourceLoader {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;

std::string ResourceTypeName(ResourceType t) {
  switch (t) {
    case ResourceType::AssetBundle: return "AssetBundle";
    case ResourceType::AudioClipOGG: return "AudioClipOGG";
    case ResourceType::AudioClipWAV: return "AudioClipWAV";
    case ResourceType::Bytes: return "Bytes";
    case ResourceType::Text: return "Text";
    case ResourceType::Texture: return "Texture";
  }
  // Reached by a value that matches no case, which comes back as its number so that an error
  // message can still show it.
  return std::to_string(static_cast<int>(t));
}

void LoadedCustomResource::OnUnload(bool) {
  if (m_Resource) {
    // Clips and textures are destroyed explicitly, after a check that the object really is of the
    // kind m_Type claims. For the other types, dropping the reference below is enough.
    switch (m_Type) {
      case ResourceType::AudioClipOGG:
      case ResourceType::AudioClipWAV:
        if (!dynamic_cast<OvyraEngine::AudioClip*>(m_Resource.Get()))
          throw OvyraEngine::InvalidCastException("Specified cast is not valid.");
        OvyraEngine::EngineObject::DestroyImmediate(m_Resource.Get());
        break;
      case ResourceType::Texture:
        if (!dynamic_cast<OvyraEngine::Texture2D*>(m_Resource.Get()))
          throw OvyraEngine::InvalidCastException("Specified cast is not valid.");
        OvyraEngine::EngineObject::DestroyImmediate(m_Resource.Get());
        break;
      default: break;
    }
  }
  m_Resource.Reset();
}

LoadedAssetBundle* AsLoadedAssetBundle(const BaseLoadOperation& op) {
  // Null both when nothing is loaded yet and when the resource is of another kind.
  return dynamic_cast<LoadedAssetBundle*>(op.LoadedResource.Get());
}

void ProgressCredit::Step(float progress, uint32_t totalSize, DownloadNotify& notify) {
  const float delta = (progress - m_lastProgress) * static_cast<float>(totalSize);
  const auto bytes = static_cast<int32_t>(std::trunc(delta));
  // m_lastProgress moves only when at least one byte is credited, so small steps add up instead of
  // being lost. With totalSize 200, progress 0.004 is 0.8 bytes and credits nothing; a following
  // 0.012 is measured from 0 again and credits 2.
  if (bytes > 0) {
    m_lastProgress = progress;
    notify.AddDownloadBytes(bytes);
  }
}

// Only the two disk operations have a pool; an operation of another kind is left to its
// references.
void ReturnToPool(const Ref<BaseLoadOperation>& op) {
  if (auto* ab = dynamic_cast<LoadABFromDiskOperation*>(op.Get()))
    LoadABFromDiskOperationPool::Put(Ref<LoadABFromDiskOperation>(ab));
  else if (auto* rd = dynamic_cast<LoadResFromDiskOperation*>(op.Get()))
    LoadResFromDiskOperationPool::Put(Ref<LoadResFromDiskOperation>(rd));
}

// ---------------------------------------------------------------- disk operations

void LoadABFromDiskOperation::OnInit(const std::string& assetBundleName,
                                     Ref<OvyraEngine::AssetBundleCreateRequest> request, Ref<DownloadNotify> notify,
                                     uint32_t totalSize) {
  // Checked before any member changes, so a refused call leaves the operation as it was.
  if (!request) throw OvyraEngine::ArgumentNullException("Value cannot be null.\nParameter name: request");
  BaseLoadOperation::OnInit(assetBundleName);
  m_Request = std::move(request);
  m_Notify = std::move(notify);
  m_TotalSize = totalSize;
  m_credit = {};
}

bool LoadABFromDiskOperation::Update() {
  // Credit comes before the base Update, because that may call FinishDownload, which drops
  // m_Request and with it the final progress value.
  if (m_Notify && m_Request) m_credit.Step(m_Request->progress(), m_TotalSize, *m_Notify);
  return BaseDiskLoadOperation::Update();
}

void LoadABFromDiskOperation::FinishDownload() {
  // Runs once, since the base class sets done afterwards. A finished request without a bundle is a
  // failure: LoadedResource stays empty and error says why.
  if (m_Request && m_Request->assetBundle())
    LoadedResource = Ref<BaseLoadedResource>(new LoadedAssetBundle(Ref(m_Request->assetBundle()), Name));
  else
    error = Format("{0} is not a valid asset bundle.", Name);
  m_Request.Reset();
}

void LoadABFromDiskOperation::OnRelease() {
  BaseDiskLoadOperation::OnRelease();
  m_Request.Reset();
  m_Notify.Reset();
  m_TotalSize = 0;
  // A pooled operation is used again, and progress left over from the previous load would hold
  // back the credit of the next one.
  m_credit = {};
}

void LoadResFromDiskOperation::OnInit(const std::string& md5Name, ResourceType resType,
                                      Ref<OvyraEngine::WebRequest> request, Ref<DownloadNotify> notify,
                                      uint32_t totalSize) {
  if (!request) throw OvyraEngine::ArgumentNullException("Value cannot be null.\nParameter name: request");
  BaseLoadOperation::OnInit(md5Name);
  m_ResType = resType;
  m_Request = std::move(request);
  m_Notify = std::move(notify);
  m_TotalSize = totalSize;
  m_credit = {};
}

bool LoadResFromDiskOperation::Update() {
  if (m_Notify && m_Request) m_credit.Step(m_Request->downloadProgress(), m_TotalSize, *m_Notify);
  return BaseDiskLoadOperation::Update();
}

void LoadResFromDiskOperation::FinishDownload() {
  if (!m_Request) {
    error = "Empty Request";
    return;
  }
  // A failed request is passed on through error, with LoadedResource left empty and no decoding
  // tried.
  error = m_Request->error();
  if (error.empty()) {
    const auto& body = m_Request->bytes();
    Ref<OvyraEngine::EngineObject> obj;
    switch (m_ResType) {
      case ResourceType::AudioClipOGG: obj = OvyraEngine::AudioClip::FromOgg(Name, body); break;
      case ResourceType::AudioClipWAV: obj = OvyraEngine::AudioClip::FromWav(Name, body); break;
      case ResourceType::Bytes:
      case ResourceType::Text: obj = OvyraEngine::MakeRef<OvyraEngine::TextAsset>(Name, m_Request->text()); break;
      // Pictures of the package are PNG, but for a few JPEG ones (the plot picture).
      case ResourceType::Texture:
        // The picture format is decided by the content, not by the name.
        obj = OvyraEngine::Texture2D::IsJpeg(body) ? OvyraEngine::Texture2D::LoadImage(Name, body)
                                                   : OvyraEngine::Texture2D::FromPng(Name, body);
        break;
      // Asset bundles end up here too: they are opened by LoadABFromDiskOperation, not read as a
      // file body.
      default:
        error = Format("{0} : {1} is not a valid asset type.", Name, ResourceTypeName(m_ResType));
        m_Request.Reset();
        return;
    }
    // A body that does not decode is a failed load, not an empty success.
    if (!obj)
      error = Format("{0} : the file is not a valid {1}.", Name, ResourceTypeName(m_ResType));
    else
      LoadedResource = Ref<BaseLoadedResource>(new LoadedCustomResource(m_ResType, obj, Name));
  }
  // Dropped only after decoding, which reads the body from the request.
  m_Request.Reset();
}

void LoadResFromDiskOperation::OnRelease() {
  BaseDiskLoadOperation::OnRelease();
  // FinishDownload drops the request, so one that is still held here belongs to a load given up
  // early and is aborted.
  if (m_Request) m_Request->Abort();
  m_Request.Reset();
  m_Notify.Reset();
  m_TotalSize = 0;
  m_credit = {};
}

// ---------------------------------------------------------------- waiting operations

Ref<BaseLoadedResource> BaseWaitOperation::Poll(const std::string& md5Name) {
  auto& table = ResourceLoaderManager::LoadedResources();
  // A wait still under way costs one lookup; the full check runs once the resource is there.
  auto it = table.find(md5Name);
  if (it == table.end()) {
    m_DownloadingError = Format("{0} has no load request", md5Name);
    return nullptr;
  }
  if (!it->second->m_ErrorString && !it->second->m_Resource) {
    m_DownloadingError.clear();
    return nullptr;
  }
  auto r = ResourceLoaderManager::GetLoadedResource(md5Name, m_DownloadingError);
  if (r || !m_DownloadingError.empty()) return r;
  // The resource is there, but GetLoadedResource gave neither it nor an error. A dependency that
  // has no entry in the table would leave the operation waiting without end, so that case is
  // turned into an error.
  if (auto* vi = ResourceLoaderManager::GetVersionInfo())
    if (const auto* deps = vi->GetAllDependencies(md5Name))
      for (const auto& d : *deps)
        if (!d.empty() && !table.count(d)) {
          m_DownloadingError = Format("dependency {0} of {1} has no load request", d, md5Name);
          return nullptr;
        }
  return nullptr;
}

// Logs on each call while an error is set, so each IsDone poll of a failed operation logs it
// again.
bool BaseWaitOperation::ReportError() const {
  if (m_DownloadingError.empty()) return false;
  Debug::LogError(m_DownloadingError);
  return true;
}

void JustLoadOperation::OnInit(const std::string& md5Name) {
  BaseLoadOperation::OnInit(md5Name);
  isDone = false;
}

bool JustLoadOperation::Update() {
  // An error is final: the operation leaves the list and stays failed until OnRelease clears the
  // text.
  if (!m_DownloadingError.empty()) return false;
  auto r = Poll(Name);
  if (dynamic_cast<LoadedAssetBundle*>(r.Get())) {
    LoadedResource = r;
    isDone = true;
    return false;
  }
  LoadedResource.Reset();
  // Something was loaded under this name, but it is no bundle. Further polling would not change
  // that, so it becomes an error and ends the wait.
  if (r && m_DownloadingError.empty()) m_DownloadingError = Format("resource is not a LoadedAssetBundle {0}", Name);
  return m_DownloadingError.empty();
}

bool JustLoadOperation::IsDone() const { return ReportError() || isDone; }

void JustLoadOperation::OnRelease() {
  BaseLoadOperation::OnRelease();
  Name.clear();
  isDone = false;
  m_DownloadingError.clear();
}

void LoadLevelOperation::OnInit(const std::string& md5Name, const std::string& levelName, bool isAdditive,
                                Ref<DownloadNotify> notify, uint32_t totalSize) {
  BaseLoadOperation::OnInit(md5Name);
  m_LevelName = levelName;
  m_IsAdditive = isAdditive;
  m_Notify = std::move(notify);
  m_TotalSize = totalSize;
  m_credit = {};
}

namespace {

// A scene bundle carries its scene as a template named after the level: the template's
// children become the scene's top-level objects each time the scene is loaded.
void RegisterBundleScene(const Ref<BaseLoadedResource>& res, const std::string& level) {
  auto* loaded = dynamic_cast<LoadedAssetBundle*>(res.Get());
  if (!loaded || !loaded->m_AssetBundle) return;
  Ref<OvyraEngine::Template> tpl = loaded->m_AssetBundle->LoadAsset<OvyraEngine::Template>(level);
  if (!tpl) return;
  // The closure holds its own reference to the template, so the scene can be built again on later
  // loads even after this operation is released.
  OvyraEngine::SceneManagement::SceneManager::RegisterScene(level, [tpl] {
    std::vector<Ref<OvyraEngine::GameObject>> roots;
    Ref<OvyraEngine::GameObject> holder = tpl->Instantiate();
    if (!holder) return roots;
    OvyraEngine::Transform* t = holder->transform();
    // Detaching a child shortens the list, so the loop takes index 0 each time; a rising index
    // would skip every second child.
    while (t->childCount() > 0) {
      OvyraEngine::Transform* c = t->GetChild(0);
      c->SetParent(nullptr, true);
      roots.emplace_back(c->gameObject());
    }
    // Only the emptied holder goes. Destroying it before the children are detached would take them
    // with it.
    OvyraEngine::EngineObject::DestroyImmediate(holder.Get());
    return roots;
  });
}

}  // namespace

bool LoadLevelOperation::Update() {
  // Works in two phases: without m_Request it waits for the bundle, and with it the scene load is
  // followed until done. A poll that starts the scene load returns true, so the operation stays in
  // the list for the second phase.
  if (!m_Request) {
    if (!m_DownloadingError.empty()) return false;
    LoadedResource = Poll(Name);
    if (LoadedResource) RegisterBundleScene(LoadedResource, m_LevelName);
    // The scene is requested by name, so RegisterBundleScene has to come before this line.
    if (LoadedResource) m_Request = OvyraEngine::SceneLoadRequest::LoadSceneAsync(m_LevelName, m_IsAdditive);
    return m_DownloadingError.empty();
  }
  if (m_Request->isDone()) return false;
  if (m_Notify) m_credit.Step(m_Request->progress(), m_TotalSize, *m_Notify);
  return true;
}

bool LoadLevelOperation::IsDone() const {
  if (m_Request) return m_Request->isDone();
  return ReportError();
}

// The wait for the bundle counts as 0; the value starts to move only when the scene load itself is
// under way.
float LoadLevelOperation::GetProgress() const {
  if (!m_Request) return 0;
  if (m_Request->isDone()) return 1;
  return m_DownloadingError.empty() ? m_Request->progress() : 0;
}

void LoadLevelOperation::OnRelease() {
  BaseLoadOperation::OnRelease();
  Name.clear();
  m_LevelName.clear();
  m_IsAdditive = false;
  m_DownloadingError.clear();
  m_Request.Reset();
  m_Notify.Reset();
  m_TotalSize = 0;
  m_credit = {};
}

void LoadAssetOperation::OnInit(const std::string& md5Name, const std::string& assetName,
                                const OvyraEngine::Type* type) {
  BaseLoadOperation::OnInit(md5Name);
  m_AssetName = assetName;
  m_Type = type;
}

bool LoadAssetOperation::Update() {
  if (m_Request || !m_DownloadingError.empty()) return false;
  LoadedResource = Poll(Name);
  if (!LoadedResource) return m_DownloadingError.empty();
  if (auto* ab = dynamic_cast<LoadedAssetBundle*>(LoadedResource.Get()); ab && ab->m_AssetBundle) {
    m_Request = ab->m_AssetBundle->LoadAssetAsync(m_AssetName, m_Type);
    // The operation can leave the list now, because IsDone asks the asset request directly and
    // needs no further Update.
    return false;
  }
  m_DownloadingError = Format("resource is not a LoadedAssetBundle {0}", Name);
  Debug::LogError(m_DownloadingError);
  return false;
}

bool LoadAssetOperation::IsDone() const {
  if (m_Request) return m_Request->isDone();
  return ReportError();
}

Ref<OvyraEngine::EngineObject> LoadAssetOperation::GetAsset() const {
  // Null until the request is done, so an early caller cannot tell waiting from failure here and
  // should check IsDone first.
  return m_Request && m_Request->isDone() ? Ref(m_Request->asset()) : nullptr;
}

void LoadAssetOperation::OnRelease() {
  BaseLoadOperation::OnRelease();
  Name.clear();
  m_AssetName.clear();
  m_DownloadingError.clear();
  m_Type = nullptr;
  m_Request.Reset();
}

void LoadFileOperation::OnInit(const std::string& filePath, const std::string& md5Name, ResourceType type) {
  BaseLoadOperation::OnInit(md5Name);
  m_FilePath = filePath;
  m_Type = type;
}

bool LoadFileOperation::Update() {
  if (!m_DownloadingError.empty()) return false;
  LoadedResource = Poll(Name);
  if (!LoadedResource) return m_DownloadingError.empty();
  if (auto* cr = dynamic_cast<LoadedCustomResource*>(LoadedResource.Get())) {
    // IsDone goes by this reference, so setting it is what ends the wait on success.
    m_Object = cr->m_Resource;
  } else {
    m_DownloadingError = Format("resource is not a LoadedCustomResource {0}", Name);
    Debug::LogError(m_DownloadingError);
  }
  return false;
}

bool LoadFileOperation::IsDone() const { return ReportError() || static_cast<bool>(m_Object); }

void LoadFileOperation::OnRelease() {
  BaseLoadOperation::OnRelease();
  Name.clear();
  m_Object.Reset();
  m_FilePath.clear();
  m_DownloadingError.clear();
}

void LoadMainDepsOperation::OnInit(std::vector<std::string> loadDeps) {
  BaseLoadOperation::OnInit("MainDeps");
  m_LoadDeps = std::move(loadDeps);
}

bool LoadMainDepsOperation::Update() {
  // Stops at the first name that is not ready and starts from the front at the next poll. With
  // three names and the second pending, the third is not looked at yet. An empty list finishes at
  // the first Update.
  for (const auto& name : m_LoadDeps) {
    auto r = Poll(name);
    if (!m_DownloadingError.empty()) return false;
    if (!r) return true;
  }
  // Released in a second pass, once all names are loaded. Doing it in the loop above would repeat
  // the release for the early names at each poll while a later one is pending.
  for (const auto& name : m_LoadDeps) ResourceLoaderManager::UnloadResourceMD5(name, false, 1);
  m_IsFinish = true;
  return false;
}

bool LoadMainDepsOperation::IsDone() const { return ReportError() || m_IsFinish; }

void LoadMainDepsOperation::OnRelease() {
  BaseLoadOperation::OnRelease();
  Name.clear();
  m_LoadDeps.clear();
}

}  // namespace OvyraExtend::Game::ResourceLoader
