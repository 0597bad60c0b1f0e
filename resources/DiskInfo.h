#pragma once
// An index of stored resource files: the cache index (writable, written by its own
// thread) or the read-only index shipped in the package. Layout in docs/formats/diskinfo.md.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace OvyraExtend::Game::ResourceLoader {

class DiskInfo {
 public:
  static constexpr uint32_t FileMagic = 0xBBCCDDEE;
  static constexpr int MaxNameLen = 32;
  static constexpr int FileInfoSize = 40;

  struct FileInfo {
    std::string Name;
    uint32_t CRCValue = 0;
  };
  enum class OPType : int { ChangeCRC = 1, AddFileInfo = 2 };
  struct DiskFileWriteOP {
    OPType _opType = OPType::AddFileInfo;
    int _fileIndex = 0;
    uint32_t _crc32 = 0;
  };

  DiskInfo() = default;
  ~DiskInfo();
  DiskInfo(const DiskInfo&) = delete;
  DiskInfo& operator=(const DiskInfo&) = delete;

  // Opens (creating it and its directory when missing) the index file for reading and
  // writing, reads every record and starts the writer. False when it cannot be opened.
  bool Setup(const std::string& filePath);
  // An index from bytes (the read-only index); no writer.
  bool Setup(std::span<const uint8_t> data, bool readOnly);

  bool HasFile(const std::string& name, uint32_t crc) const;
  uint32_t GetCRC(const std::string& name) const;  // 0 when absent
  // Records a file (queues its write); false for a read-only index or a name over 32 characters.
  bool AddFile(const std::string& name, uint32_t crc);
  // Drains the pending writes, ends the writer and closes the file.
  void Destory();

  bool IsReadOnly() const { return m_IsReadOnly; }
  size_t Count() const { return infos.size(); }
  const std::vector<FileInfo>& Infos() const { return infos; }
  // Waits until every queued write has reached the file; false on time-out.
  bool WaitIdle(int timeoutMs);

 private:
  void Parse(std::span<const uint8_t> data);
  void WriterLoop();
  bool Perform(const DiskFileWriteOP& op, const FileInfo& rec);

  bool m_IsReadOnly = true;
  int m_FS = -1;
  std::string m_Path;
  std::thread m_FileWriteOPThread;
  std::mutex m_ListLock;  // guards the list, and infos against the writer
  std::condition_variable m_ListCv;
  std::condition_variable m_IdleCv;
  std::deque<DiskFileWriteOP> m_DiskFileWriteOPList;
  int m_Busy = 0;  // queued plus in-progress writes
  // Whole records physically in the file (writer thread after Setup): records past the
  // first damaged one are stale and must not come back when that one is repaired.
  int64_t m_RecordsInFile = 0;
  std::atomic<bool> m_bExitDiskFileWriteOPThread{false};
  std::unordered_map<std::string, int> dirs;
  std::vector<FileInfo> infos;
};

}  // namespace OvyraExtend::Game::ResourceLoader
