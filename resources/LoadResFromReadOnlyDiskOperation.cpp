/*
 * Drives a web request to its end, writes the received bytes to a cache file and settles in Finish
 * or Error. OnInit arms the state machine, Update moves it on by at most one state per call, and
 * Credit reports progress while the request runs. A failed request or write leaves its text in
 * error.
 */
#include "resources/LoadResFromReadOnlyDiskOperation.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Exception.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/ResourceUnpackThreadMgr.h"

namespace OvyraExtend::Game::ResourceLoader {

void LoadResFromReadOnlyDiskOperation::OnInit(const std::string& md5Name, ResourceType type,
                                              OvyraEngine::Ref<OvyraEngine::WebRequest> request,
                                              OvyraEngine::Ref<DownloadNotify> notify, uint32_t totalSize) {
  // Checked before any member changes, so a throw leaves the operation as it was.
  if (!request) throw OvyraEngine::ArgumentNullException("Value cannot be null.\nParameter name: request");
  BaseLoadOperation::OnInit(md5Name);
  m_ResType = type;
  m_Request = std::move(request);
  m_Notify = std::move(notify);
  m_TotalSize = totalSize;
  m_DownloadedSize = 0;
  m_State = State::Downloading;
}

void LoadResFromReadOnlyDiskOperation::OnRelease() {
  BaseDiskLoadOperation::OnRelease();
  m_Request.Reset();
  m_Notify.Reset();
}

// Reports only the growth since the last call: with a total of 1000, progress 0.25 credits 250 and
// a later 0.5 credits 250 more. A request that is done counts as the full total, and progress that
// falls back credits nothing. Needs both m_Request and m_Notify.
void LoadResFromReadOnlyDiskOperation::Credit() {
  const uint32_t current = m_Request->IsDone()
                               ? m_TotalSize
                               : static_cast<uint32_t>(static_cast<float>(m_TotalSize) * m_Request->downloadProgress());
  if (current > m_DownloadedSize) {
    m_Notify->AddDownloadBytes(static_cast<int64_t>(current) - m_DownloadedSize);
    m_DownloadedSize = current;
  }
}

bool LoadResFromReadOnlyDiskOperation::Update() {
  switch (m_State) {
    case State::Downloading:
      if (!m_Request) {
        error = "Empty Request";
        m_State = State::Error;
        break;
      }
      if (m_Notify) Credit();
      if (m_Request->IsDone()) {
        if (m_Request->error().empty()) {
          dataPath = ResourceLoaderManager::GetRealCacheDataPath() + "/" + Name;
          std::ofstream f(dataPath, std::ios::binary | std::ios::trunc);
          const auto& bytes = m_Request->bytes();
          f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
          // Closing flushes the buffer, so a write that fails only then still shows in the stream
          // test below.
          f.close();
          if (!f) {
            error = "Cannot write " + dataPath + ": " + std::strerror(errno);
            m_State = State::Error;
          } else {
            m_State = State::Saving;
          }
        } else {
          error = m_Request->error();
          m_State = State::Error;
        }
        m_Request.Reset();
      }
      break;
    case State::Saving:
      // The copy is written in one go above; this state only marks the frame it finished in.
      m_State = State::Finish;
      break;
    case State::Unpack: {
      bool hasError = false;
      if (ResourceUnpackThreadMgr::IsFinish(dataPath, hasError))
        m_State = State::Finish;
      else if (hasError)
        m_State = State::Error;
      break;
    }
    case State::Finish:
    case State::Error:
      break;
  }
  return BaseDiskLoadOperation::Update();
}

}  // namespace OvyraExtend::Game::ResourceLoader
