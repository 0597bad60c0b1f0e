/*
 * Polls the request table for the loaded list until it appears or an error comes back.
 */
#include "resources/LoadVersionInfoOperation.h"

#include "engine/core/Log.h"
#include "resources/ResourceLoaderManager.h"

namespace OvyraExtend::Game::ResourceLoader {

void LoadVersionInfoOperation::OnInit(const std::string& name) {
  BaseLoadOperation::OnInit(name);
  m_ResType = ResourceType::Bytes;
  isFinish = false;
  m_DownloadingError.clear();
}

void LoadVersionInfoOperation::OnRelease() {
  BaseLoadOperation::OnRelease();
  isFinish = false;
  m_DownloadingError.clear();
}

bool LoadVersionInfoOperation::Update() {
  std::string err;
  auto r = ResourceLoaderManager::GetLoadedResource(Name, err);
  m_DownloadingError = err;
  if (r) {
    ResourceLoaderManager::UnloadResourceMD5(Name, false, 1);
    ResourceLoaderManager::OnLoadVersionInfo();
    isFinish = true;
    return false;
  }
  // Neither a resource nor an error means the load is still under way, so the wait goes on; an
  // error ends it just as a loaded list does.
  if (m_DownloadingError.empty()) return true;
  isFinish = true;
  return false;
}

bool LoadVersionInfoOperation::IsDone() const {
  // An error counts as done before isFinish is even looked at.
  if (!m_DownloadingError.empty()) {
    OvyraEngine::Debug::LogError(m_DownloadingError);
    return true;
  }
  return isFinish;
}

}  // namespace OvyraExtend::Game::ResourceLoader
