/*
 * Holds typed preferences in memory and keeps them in one checksummed file. The first access loads
 * the file unless Open has already done so; setters and deletions change only the map, mark it
 * dirty and raise the generation, and Save writes it out. One mutex guards the shared store, and
 * the helpers that load it expect the caller to hold that mutex. Saving goes through a temporary
 * file and a rename, and loading knows how to finish or discard an interrupted save.
 */
#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "engine/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"

namespace OvyraEngine {
namespace {

using Value = std::variant<int, float, std::string>;
constexpr const char* kMagic = "OVYPREFS";

// lock guards the other fields. dirty means that the map holds changes Save has not written yet.
struct PrefsStore {
  std::mutex lock;
  std::string path;
  bool opened = false;
  bool dirty = false;
  std::map<std::string, Value, std::less<>> values;
};
// Lives outside the store so that it can be read without the lock: a caller that caches values
// compares it with the number it saw last and reads again when it differs.
std::atomic<uint64_t> gGeneration{0};
void Changed() { gGeneration.fetch_add(1, std::memory_order_release); }

PrefsStore& St() {
  // Never deleted, so code that runs during static destruction can still use it.
  static PrefsStore* s = new PrefsStore();
  return *s;
}

// As in a fresh process: nothing read yet, the file opened again on the next use.
const bool kPlayerPrefsResetRegistered = ProcessState::OnReset("preferences", ProcessState::Layer::Engine, [] {
  PrefsStore& s = St();
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.path.clear();
    s.opened = s.dirty = false;
    s.values.clear();
  }
  Changed();
});

// Body: JSON {"key": {"i": 1} | {"f": 1.5} | {"s": "text"}}; header: magic, version, crc32, length.
std::string Encode(const std::map<std::string, Value, std::less<>>& values) {
  // Each value sits under a tag for its kind, so an int 1 and a float 1 stay distinct after
  // loading. One int 1 under key a gives the body {"a":{"i":1}}, and the header then ends in the
  // length 13, counted in bytes.
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) j[k] = {{"i", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[k] = {{"f", *f}};
    else j[k] = {{"s", std::get<std::string>(v)}};
  }
  std::string body = j.dump();
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return Format("{0} 1 {1:x8} {2}\n", kMagic, static_cast<uint32_t>(crc), body.size()) + body;
}

// Null when the text is not one complete, intact store.
bool Decode(const std::string& text, std::map<std::string, Value, std::less<>>& out) {
  auto nl = text.find('\n');
  if (nl == std::string::npos) return false;
  std::istringstream head(text.substr(0, nl));
  std::string magic, crcHex;
  int version = 0;
  size_t length = 0;
  if (!(head >> magic >> version >> crcHex >> length) || magic != kMagic || version != 1) return false;
  std::string body = text.substr(nl + 1);
  // Catches a file that was cut short or has extra bytes at its end before the checksum is worked
  // out.
  if (body.size() != length) return false;
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  // Compared as text, so the header must hold eight lowercase hex digits, just as Encode writes
  // them.
  if (Format("{0:x8}", static_cast<uint32_t>(crc)) != crcHex) return false;
  // With exceptions turned off, a parse error gives a discarded value, which the object test below
  // turns away.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object()) return false;
  // Filled apart from out, so a bad entry halfway through leaves the caller's map untouched.
  std::map<std::string, Value, std::less<>> values;
  for (auto& [k, v] : j.items()) {
    if (!v.is_object() || v.size() != 1) return false;
    if (v.contains("i") && v["i"].is_number_integer()) values[k] = v["i"].get<int>();
    else if (v.contains("f") && v["f"].is_number()) values[k] = v["f"].get<float>();
    else if (v.contains("s") && v["s"].is_string()) values[k] = v["s"].get<std::string>();
    else return false;
  }
  out = std::move(values);
  return true;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    // write may accept only part of the data, so the loop goes on from the offset reached; a call
    // interrupted by a signal is simply repeated.
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

void LoadLocked(PrefsStore& s) {
  // Raised on every load, even one that ends with no values, because whatever callers cached
  // belongs to the former contents.
  Changed();
  s.values.clear();
  s.dirty = false;
  std::string tmp = s.path + ".tmp", text;
  // A complete temporary file means the last save got as far as writing it: finish it.
  if (ReadFile(tmp, text)) {
    std::map<std::string, Value, std::less<>> v;
    // An intact temporary file wins over the main one, because it is the newer of the two. Its
    // values are used even if the rename fails.
    if (Decode(text, v)) {
      std::error_code ec;
      std::filesystem::rename(tmp, s.path, ec);
      s.values = std::move(v);
      return;
    }
    std::error_code ec;
    std::filesystem::remove(tmp, ec);  // a torn write: the old file still holds the last save
  }
  if (!ReadFile(s.path, text)) return;
  if (!Decode(text, s.values)) {
    Debug::LogError(Format("The preference file {0} is damaged; starting with empty preferences", s.path));
    std::error_code ec;
    // Moved aside, so that the next save does not overwrite the damaged contents.
    std::filesystem::rename(s.path, s.path + ".bad", ec);
    s.values.clear();
  }
}

PrefsStore& Opened() {
  auto& s = St();
  if (!s.opened) {
    s.opened = true;
    // A path given to Open earlier is kept; the default applies only when none is set.
    if (s.path.empty()) s.path = Application::persistentDataPath() + "/prefs.dat";
    LoadLocked(s);
  }
  return s;
}

template <class T>
T Get(std::string_view key, T def) {
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  auto& o = Opened();
  auto it = o.values.find(key);
  if (it == o.values.end()) return def;
  // Kinds are not converted: after SetInt, GetFloat on the same key answers its default, although
  // HasKey says true.
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return def;  // stored under another kind
}

// The store is JSON text, which holds UTF-8 only.
bool IsUtf8(std::string_view t) {
  for (size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one. For E2
    // 82 AC, n is 3, the mask 0x7F >> 3 keeps 2 from the lead byte, and the two following bytes
    // extend it to 0x82 and then 0x20AC.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > t.size()) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(t[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are no UTF-8.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0 in two bytes, below the minimum of 0x80 for that length,
    // and is refused.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

void Set(std::string_view key, Value v) {
  const auto* text = std::get_if<std::string>(&v);
  // Checked before anything is stored, because dumping invalid UTF-8 makes the JSON library throw,
  // and one bad entry would then stop every later save.
  if (!IsUtf8(key) || (text && !IsUtf8(*text))) {
    Debug::LogError("PlayerPrefs: a key or text that is not UTF-8 is not stored");
    return;
  }
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  auto& o = Opened();
  o.values.insert_or_assign(std::string(key), std::move(v));
  o.dirty = true;
  Changed();
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int def) { return Get<int>(key, def); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float def) { return Get<float>(key, def); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  return Get<std::string>(key, std::string(def));
}

bool PlayerPrefs::HasKey(std::string_view key) {
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  return Opened().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  auto& o = Opened();
  auto it = o.values.find(key);
  // Deleting an absent key changes nothing, so it neither calls for a save nor raises the
  // generation.
  if (it != o.values.end()) {
    o.values.erase(it);
    o.dirty = true;
    Changed();
  }
}

void PlayerPrefs::DeleteAll() {
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  auto& o = Opened();
  o.values.clear();
  // Only memory is emptied here; the file keeps its old values until the next Save.
  o.dirty = true;
  Changed();
}

bool PlayerPrefs::Save() {
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  auto& o = Opened();
  if (!o.dirty) return true;
  std::error_code ec;
  auto dir = std::filesystem::path(o.path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  // Beside the target, so that the rename stays within one file system and replaces the old file
  // in one step.
  std::string tmp = o.path + ".tmp";
  std::string data = Encode(o.values);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on a file whose contents were never written.
  bool ok = fd >= 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), o.path.c_str()) == 0;
  if (!ok) {
    Debug::LogError(Format("Could not save the preferences to {0}: {1}", o.path, std::strerror(errno)));
    // Removed so that a later load does not take it for an interrupted save. dirty stays set, so
    // the next Save tries again.
    std::filesystem::remove(tmp, ec);
    return false;
  }
  if (!dir.empty()) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);  // make the rename itself durable
      ::close(dfd);
    }
  }
  o.dirty = false;
  return true;
}

void PlayerPrefs::Open(const std::string& path) {
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  s.path = path;
  s.opened = true;
  // Loads at once, even if a store is already open; changes not yet saved are dropped.
  LoadLocked(s);
}

uint64_t PlayerPrefs::Generation() { return gGeneration.load(std::memory_order_acquire); }

const std::string& PlayerPrefs::path() {
  auto& s = St();
  std::lock_guard<std::mutex> g(s.lock);
  return Opened().path;
}

}  // namespace OvyraEngine
