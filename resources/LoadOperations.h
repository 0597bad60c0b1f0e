#pragma once
// The load operations the loader polls each frame and requesters wait for: disk
// operations that open a cached bundle or read a cached file, and waiting operations that
// poll the request table until a resource and its dependencies are there.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ObjectPool.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/web/WebRequest.h"
#include "resources/BaseLoadOperation.h"
#include "resources/DownloadNotify.h"
#include "resources/LoadedResources.h"
#include "resources/ResourceType.h"

namespace OvyraExtend::Game::ResourceLoader {

// The loaded bundle an operation carries, or none.
LoadedAssetBundle* AsLoadedAssetBundle(const BaseLoadOperation& op);

// Credits newly read bytes of one load to its progress record: whole bytes only, so the
// fractions of small steps add up over later frames.
struct ProgressCredit {
  float m_lastProgress = 0;
  void Step(float progress, uint32_t totalSize, DownloadNotify& notify);
};

class LoadABFromDiskOperation : public BaseDiskLoadOperation {
 public:
  using BaseLoadOperation::OnInit;
  // Throws ArgumentNullException ("request") when there is no request.
  void OnInit(const std::string& assetBundleName, OvyraEngine::Ref<OvyraEngine::AssetBundleCreateRequest> request,
              OvyraEngine::Ref<DownloadNotify> notify, uint32_t totalSize);
  bool Update() override;
  void OnRelease() override;
  bool downloadIsDone() const override { return !m_Request || m_Request->isDone(); }
  void FinishDownload() override;
  LoadedAssetBundle* loadedAssetBundle() const { return AsLoadedAssetBundle(*this); }

 private:
  OvyraEngine::Ref<OvyraEngine::AssetBundleCreateRequest> m_Request;
  OvyraEngine::Ref<DownloadNotify> m_Notify;
  uint32_t m_TotalSize = 0;
  ProgressCredit m_credit;
};

class LoadResFromDiskOperation : public BaseDiskLoadOperation {
 public:
  using BaseLoadOperation::OnInit;
  void OnInit(const std::string& md5Name, ResourceType resType, OvyraEngine::Ref<OvyraEngine::WebRequest> request,
              OvyraEngine::Ref<DownloadNotify> notify, uint32_t totalSize);
  bool Update() override;
  void OnRelease() override;
  bool downloadIsDone() const override { return !m_Request || m_Request->IsDone(); }
  void FinishDownload() override;

 private:
  OvyraEngine::Ref<OvyraEngine::WebRequest> m_Request;
  ResourceType m_ResType = ResourceType::Bytes;
  OvyraEngine::Ref<DownloadNotify> m_Notify;
  uint32_t m_TotalSize = 0;
  ProgressCredit m_credit;
};

// Base of the operations that wait on the request table. A wait that can never end (the
// resource or a dependency has no request: not listed, or released by someone else) ends
// with an error instead, and every failed wait leaves the loader's list.
class BaseWaitOperation : public BaseLoadOperation {
 public:
  const std::string& error() const { return m_DownloadingError; }
  // Ends the wait with an error (a load that could not start).
  void Fail(std::string text) { m_DownloadingError = std::move(text); }

 protected:
  // GetLoadedResource of the name plus the never-ending-wait check.
  OvyraEngine::Ref<BaseLoadedResource> Poll(const std::string& md5Name);
  bool ReportError() const;
  std::string m_DownloadingError;
};

class JustLoadOperation : public BaseWaitOperation {
 public:
  void OnInit(const std::string& md5Name) override;
  bool Update() override;
  bool IsDone() const override;
  void OnRelease() override;
  LoadedAssetBundle* loadedAssetBundle() const { return AsLoadedAssetBundle(*this); }

 private:
  bool isDone = false;
};

class LoadLevelOperation : public BaseWaitOperation {
 public:
  using BaseLoadOperation::OnInit;
  void OnInit(const std::string& md5Name, const std::string& levelName, bool isAdditive,
              OvyraEngine::Ref<DownloadNotify> notify, uint32_t totalSize);
  bool Update() override;
  bool IsDone() const override;
  void OnRelease() override;
  float GetProgress() const;

 private:
  std::string m_LevelName;
  bool m_IsAdditive = false;
  OvyraEngine::Ref<OvyraEngine::SceneLoadRequest> m_Request;
  OvyraEngine::Ref<DownloadNotify> m_Notify;
  uint32_t m_TotalSize = 0;
  ProgressCredit m_credit;
};

class BaseLoadAssetOperation : public BaseWaitOperation {};

class LoadAssetOperation : public BaseLoadAssetOperation {
 public:
  using BaseLoadOperation::OnInit;
  // type null: any kind of asset.
  void OnInit(const std::string& md5Name, const std::string& assetName, const OvyraEngine::Type* type);
  bool Update() override;
  bool IsDone() const override;
  void OnRelease() override;
  // The loaded asset once done; none when it failed or the bundle lacks it.
  OvyraEngine::Ref<OvyraEngine::EngineObject> GetAsset() const;

 private:
  std::string m_AssetName;
  const OvyraEngine::Type* m_Type = nullptr;
  OvyraEngine::Ref<OvyraEngine::AssetBundleRequest> m_Request;
};

class LoadFileOperation : public BaseWaitOperation {
 public:
  using BaseLoadOperation::OnInit;
  void OnInit(const std::string& filePath, const std::string& md5Name, ResourceType type);
  bool Update() override;
  bool IsDone() const override;
  void OnRelease() override;
  const OvyraEngine::Ref<OvyraEngine::EngineObject>& GetObject() const { return m_Object; }
  const std::string& filePath() const { return m_FilePath; }

 private:
  std::string m_FilePath;
  OvyraEngine::Ref<OvyraEngine::EngineObject> m_Object;
  ResourceType m_Type = ResourceType::Bytes;
};

class LoadMainDepsOperation : public BaseWaitOperation {
 public:
  using BaseLoadOperation::OnInit;
  void OnInit(std::vector<std::string> loadDeps);
  bool Update() override;
  bool IsDone() const override;
  void OnRelease() override;
  bool HasError() const { return !m_DownloadingError.empty(); }

 private:
  bool m_IsFinish = false;
  std::vector<std::string> m_LoadDeps;
};

template <class T>
struct OperationPool {
  static inline ObjectPool::TUSObjectPool<T> pool{true};
  static OvyraEngine::Ref<T> Get() { return pool.Get(); }
  static void Put(OvyraEngine::Ref<T> op) { pool.Put(std::move(op)); }
};
struct JustLoadOperationPool : OperationPool<JustLoadOperation> {};
struct LoadABFromDiskOperationPool : OperationPool<LoadABFromDiskOperation> {};
struct LoadResFromDiskOperationPool : OperationPool<LoadResFromDiskOperation> {};

// Hands a finished, released disk operation back to its pool (other kinds are dropped).
void ReturnToPool(const OvyraEngine::Ref<BaseLoadOperation>& op);

}  // namespace OvyraExtend::Game::ResourceLoader
