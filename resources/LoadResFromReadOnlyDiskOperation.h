#pragma once
// Copies one file (a loose resource or the version list) out of the read-only package into
// the cache directory. The loader records and loads the copy once this ends without error.
#include <cstdint>
#include <string>

#include "engine/web/WebRequest.h"
#include "resources/BaseLoadOperation.h"
#include "resources/DownloadNotify.h"
#include "resources/ResourceType.h"

namespace OvyraExtend::Game::ResourceLoader {

class LoadResFromReadOnlyDiskOperation : public BaseDiskLoadOperation {
 public:
  enum class State : int32_t { Downloading = 0, Saving = 1, Unpack = 2, Finish = 3, Error = 4 };

  void OnInit(const std::string& md5Name, ResourceType type, OvyraEngine::Ref<OvyraEngine::WebRequest> request,
              OvyraEngine::Ref<DownloadNotify> notify, uint32_t totalSize);
  bool Update() override;
  void OnRelease() override;
  bool downloadIsDone() const override { return m_State == State::Finish || m_State == State::Error; }
  void FinishDownload() override {}

  const OvyraEngine::Ref<DownloadNotify>& GetNotify() const { return m_Notify; }
  uint32_t GetTotalSize() const { return m_TotalSize; }
  ResourceType ResType() const { return m_ResType; }
  State state() const { return m_State; }
  const std::string& DataPath() const { return dataPath; }

 private:
  void Credit();

  OvyraEngine::Ref<OvyraEngine::WebRequest> m_Request;
  State m_State = State::Downloading;
  ResourceType m_ResType = ResourceType::Bytes;
  OvyraEngine::Ref<DownloadNotify> m_Notify;
  uint32_t m_TotalSize = 0;
  uint32_t m_DownloadedSize = 0;
  std::string dataPath;
};

}  // namespace OvyraExtend::Game::ResourceLoader
