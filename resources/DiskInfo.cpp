/*
 * Keeps an index of file names and CRCs in memory and mirrors changes to a file of fixed 40-byte
 * records. Setup reads the records through Parse and, for the writable kind, starts a thread
 * running WriterLoop. AddFile updates memory at once and queues the disk write, which that thread
 * carries out in order through Perform. A record's position in infos is also its position in the
 * file, so AddFile only appends or changes in place. The queue and m_Busy are shared with the
 * thread under m_ListLock, and Destory lets the queue drain before it closes the file.
 */
#include "resources/DiskInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend::Game::ResourceLoader {

using OvyraEngine::Debug;

namespace {

// Builds the value from its bytes, lowest first, so the host's byte order does not matter: EE DD
// CC BB reads as 0xBBCCDDEE.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// pwrite may take fewer bytes than asked, so pointer, count and offset move on by what was
// written: 20 of 36 bytes leaves 16 to write at off + 20. An interrupted call is repeated; another
// error returns false with errno set for the caller's log.
bool WriteAt(int fd, const uint8_t* p, size_t n, off_t off) {
  while (n > 0) {
    ssize_t w = ::pwrite(fd, p, n, off);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    off += w;
  }
  return true;
}

}  // namespace

DiskInfo::~DiskInfo() { Destory(); }

void DiskInfo::Parse(std::span<const uint8_t> data) {
  dirs.clear();
  infos.clear();
  infos.reserve(data.size() / FileInfoSize);
  for (size_t pos = 0; pos + FileInfoSize <= data.size(); pos += FileInfoSize) {
    const uint8_t* r = data.data() + pos;
    if (ReadU32(r) != FileMagic) break;  // everything after a damaged record is ignored
    FileInfo fi;
    fi.CRCValue = ReadU32(r + 4);
    fi.Name.assign(reinterpret_cast<const char*>(r + 8), MaxNameLen);
    // When a name occurs twice the later record wins here, but both keep their slot in infos so
    // that indexes still match file positions.
    dirs[fi.Name] = static_cast<int>(infos.size());
    infos.push_back(std::move(fi));
  }
}

bool DiskInfo::Setup(std::span<const uint8_t> data, bool readOnly) {
  m_IsReadOnly = readOnly;
  Parse(data);
  return true;
}

bool DiskInfo::Setup(const std::string& filePath) {
  m_IsReadOnly = false;
  m_Path = filePath;
  std::error_code ec;
  auto dir = std::filesystem::path(filePath).parent_path();
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) std::filesystem::create_directories(dir, ec);
  if (ec) {
    Debug::LogError(OvyraEngine::Format("DiskInfo: {0} : {1}", filePath, ec.message()));
    return false;
  }
  int fd = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogError(OvyraEngine::Format("DiskInfo: {0} : {1}", filePath, std::strerror(errno)));
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (off_t off = 0;;) {
    ssize_t r = ::pread(fd, buf, sizeof buf, off);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Debug::LogError(OvyraEngine::Format("DiskInfo: {0} : {1}", filePath, std::strerror(errno)));
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    bytes.insert(bytes.end(), buf, buf + r);
    off += r;
  }
  Parse(bytes);
  // Counted from the file size, not from infos: 400 bytes with a damaged third record give 10 here
  // but only 2 entries in infos. Perform needs the larger number.
  m_RecordsInFile = static_cast<int64_t>(bytes.size() / FileInfoSize);
  m_FS = fd;
  m_bExitDiskFileWriteOPThread = false;
  // Started last, because the thread uses m_FS, infos and m_RecordsInFile as soon as work is
  // queued.
  m_FileWriteOPThread = std::thread([this] { WriterLoop(); });
  return true;
}

bool DiskInfo::HasFile(const std::string& name, uint32_t crc) const {
  auto it = dirs.find(name);
  return it != dirs.end() && infos[it->second].CRCValue == crc;
}

uint32_t DiskInfo::GetCRC(const std::string& name) const {
  auto it = dirs.find(name);
  return it == dirs.end() ? 0 : infos[it->second].CRCValue;
}

bool DiskInfo::AddFile(const std::string& name, uint32_t crc) {
  if (m_IsReadOnly || name.size() > static_cast<size_t>(MaxNameLen)) return false;
  std::lock_guard lk(m_ListLock);
  DiskFileWriteOP op;
  auto it = dirs.find(name);
  if (it != dirs.end()) {
    infos[it->second].CRCValue = crc;
    op = {OPType::ChangeCRC, it->second, crc};
  } else {
    const int index = static_cast<int>(infos.size());
    dirs.emplace(name, index);
    infos.push_back({name, crc});
    // The CRC stays 0 here because WriterLoop copies the whole record from infos when it writes.
    op = {OPType::AddFileInfo, index, 0};
  }
  if (m_FS >= 0) {
    m_DiskFileWriteOPList.push_back(op);
    ++m_Busy;
    m_ListCv.notify_one();
  }
  return true;
}

bool DiskInfo::Perform(const DiskFileWriteOP& op, const FileInfo& rec) {
  // Index 3 starts at byte 120, so its magic is at 120 and its CRC at 124.
  const off_t base = static_cast<off_t>(op._fileIndex) * FileInfoSize;
  if (op._opType == OPType::ChangeCRC) {
    // Four aligned bytes inside one record: never torn across a sector.
    uint8_t crc[4];
    PutU32(crc, op._crc32);
    return WriteAt(m_FS, crc, 4, base + 4);
  }
  // Appending over the damaged record where reading stopped would make the stale records
  // behind it readable again; the next one is marked damaged first, so reading still stops
  // right after the records this index knows.
  if (op._fileIndex + 1 < m_RecordsInFile) {
    const uint8_t zero[4] = {};
    if (!WriteAt(m_FS, zero, 4, base + FileInfoSize)) return false;
    ::fdatasync(m_FS);
  }
  m_RecordsInFile = std::max<int64_t>(m_RecordsInFile, op._fileIndex + 1);
  // The body goes down first and the magic last, each synced, so a crash leaves either
  // the old (damaged, ignored) record or the whole new one, never a half record that reads as good.
  uint8_t body[FileInfoSize - 4] = {};
  PutU32(body, rec.CRCValue);
  std::memcpy(body + 4, rec.Name.data(), std::min<size_t>(rec.Name.size(), MaxNameLen));
  if (!WriteAt(m_FS, body, sizeof body, base + 4)) return false;
  ::fdatasync(m_FS);
  uint8_t magic[4];
  PutU32(magic, FileMagic);
  return WriteAt(m_FS, magic, 4, base);
}

void DiskInfo::WriterLoop() {
  bool dirty = false;
  for (;;) {
    DiskFileWriteOP op;
    FileInfo rec;
    {
      std::unique_lock lk(m_ListLock);
      if (m_DiskFileWriteOPList.empty()) {
        if (dirty) {
          lk.unlock();
          ::fdatasync(m_FS);
          dirty = false;
          continue;
        }
        if (m_bExitDiskFileWriteOPThread) return;
        // Needs no predicate: after a wake-up or the time-out the loop checks the list and the
        // exit flag again.
        m_ListCv.wait_for(lk, std::chrono::milliseconds(60));
        continue;
      }
      op = m_DiskFileWriteOPList.front();
      m_DiskFileWriteOPList.pop_front();
      // Copied under the lock, since an AddFile on another thread may grow infos and move its
      // elements during the write.
      if (op._opType == OPType::AddFileInfo) rec = infos[op._fileIndex];
    }
    if (!Perform(op, rec))
      Debug::LogError(OvyraEngine::Format("DiskInfo: {0} : {1}", m_Path, std::strerror(errno)));
    dirty = true;
    std::lock_guard lk(m_ListLock);
    // Lowered after the write, even a failed one, so WaitIdle cannot hang on an error. The last
    // fdatasync may still follow.
    if (--m_Busy == 0) m_IdleCv.notify_all();
  }
}

bool DiskInfo::WaitIdle(int timeoutMs) {
  std::unique_lock lk(m_ListLock);
  return m_IdleCv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return m_Busy == 0; });
}

void DiskInfo::Destory() {
  if (m_FileWriteOPThread.joinable()) {
    {
      std::lock_guard lk(m_ListLock);
      m_bExitDiskFileWriteOPThread = true;
    }
    m_ListCv.notify_one();
    // The thread empties the list before it obeys the flag, and it uses m_FS, so the file is
    // closed only after the join.
    m_FileWriteOPThread.join();
  }
  if (m_FS >= 0) {
    ::close(m_FS);
    m_FS = -1;
  }
}

}  // namespace OvyraExtend::Game::ResourceLoader
