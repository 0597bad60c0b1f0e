#pragma once
// Waits for the version-list request and hands the list to the loader.
#include <string>

#include "resources/BaseLoadOperation.h"
#include "resources/ResourceType.h"

namespace OvyraExtend::Game::ResourceLoader {

class LoadVersionInfoOperation : public BaseLoadOperation {
 public:
  void OnInit(const std::string& name) override;
  bool Update() override;
  bool IsDone() const override;
  void OnRelease() override;
  const std::string& error() const { return m_DownloadingError; }

 private:
  ResourceType m_ResType = ResourceType::Bytes;
  std::string m_DownloadingError;
  bool isFinish = false;
};

}  // namespace OvyraExtend::Game::ResourceLoader
