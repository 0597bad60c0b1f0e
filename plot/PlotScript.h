#pragma once
// A plot script: header settings and the events in file order (the firing order).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "plot/PlotEvent.h"

namespace OvyraExtend {

class PlotDataProvider;

// Lines of a byte buffer ending in LF, CR or CR LF; the last line may have no end.
class TextLineReader {
 public:
  explicit TextLineReader(std::string_view text) : text_(text) {}
  std::optional<std::string_view> ReadLine();
  size_t Remaining() const { return text_.size() - pos_; }

 private:
  static constexpr size_t kUnknown = static_cast<size_t>(-1);
  std::string_view text_;
  size_t pos_ = 0;
  size_t nextLf_ = kUnknown;
  size_t nextCr_ = kUnknown;
};

inline std::optional<std::string_view> TextLineReader::ReadLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  // The nearer of the next LF and the next CR, each found with a vector scan. Both positions
  // are kept, so a file with one kind of end is not scanned for the other on every line.
  const char* d = text_.data();
  const size_t n = text_.size();
  auto next = [&](size_t& at, int c) {
    if (at < pos_ || at == kUnknown) {
      const void* hit = std::memchr(d + pos_, c, n - pos_);
      at = hit ? static_cast<size_t>(static_cast<const char*>(hit) - d) : n;
    }
    return at;
  };
  const size_t end = std::min(next(nextLf_, '\n'), next(nextCr_, '\r'));
  if (end == n) {
    std::string_view rest = text_.substr(pos_);
    pos_ = text_.size();
    return rest;
  }
  std::string_view line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return line;
}

class PlotScript : public OvyraEngine::Object {
  OVYRA_TYPE(PlotScript)
 public:
  // Throws on every failure of the load (FormatException, IOException for an early end).
  // The table defaults to the configuration hub's.
  static OvyraEngine::Ref<PlotScript> Load(std::span<const uint8_t> bytes, const PlotDataProvider* types = nullptr);
  void ReadText(TextLineReader& reader, const PlotDataProvider& types);
  // One "key:value" line: the value, and the key in name. IOException at the end of text,
  // FormatException for a line without ':'.
  static std::string ReadLine(TextLineReader& reader, std::string& name);
  // The same without copies; the views point into the reader's text. Inline: every line
  // of a script passes here.
  static std::string_view ReadValue(TextLineReader& reader, std::string_view* name = nullptr) {
    auto line = reader.ReadLine();
    if (!line) ThrowEarlyEnd();
    const size_t colon = line->find(':');
    if (colon == std::string_view::npos) ThrowNoColon(*line);
    if (name) *name = line->substr(0, colon);
    return line->substr(colon + 1);
  }
  [[noreturn]] static void ThrowEarlyEnd();
  [[noreturn]] static void ThrowNoColon(std::string_view line);

  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  int32_t GetFileId() const { return m_file_id; }
  const std::string& GetName() const { return m_name; }
  void SetName(std::string n) { m_name = std::move(n); }
  int32_t GetSceneId() const { return m_scene_id; }
  void SetSceneId(int32_t id) { m_scene_id = id; }
  bool IsShowUI() const { return m_showUI; }
  std::vector<OvyraEngine::Ref<PlotEvent>>& GetEvents() { return m_events; }
  const std::vector<OvyraEngine::Ref<PlotEvent>>& GetEvents() const { return m_events; }
  int32_t GetStartEffect() const { return m_starteffect; }
  bool SkipFadeIn() const { return m_skip_fadein; }
  bool IsRecoverCameraOnce() const { return m_is_recoverCameraOnce; }

  // True unless a listed index within the list names an incomplete event.
  bool IsWaitEventsComplete(int32_t index) const;
  // By time, equal times by index; loading and playing never sort.
  void SortEvents();
  void ReadBinary() {}
  void WriteBinary() {}
  // The authoring form (no prefix, CR LF lines); Load does not read it back.
  void WriteText(std::string& out) const;
  static void WriteLine(std::string& out, std::string_view text);

  bool hide_actors = false;
  bool not_skip = false;
  int32_t m_id = 0;
  int32_t m_file_id = -1;
  std::string m_name = "Name";
  int32_t m_scene_id = -1;
  std::vector<OvyraEngine::Ref<PlotEvent>> m_events;
  bool screen_black = false;
  int32_t m_starteffect = 0;
  bool m_showUI = false;
  bool m_skip_fadein = true;
  bool m_is_recoverCameraOnce = false;
};

}  // namespace OvyraExtend
