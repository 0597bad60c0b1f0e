#pragma once
// A plot script: header settings and the events in file order (the firing order).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // The same line and the place of its first ':' (line.size() when it has none), found in
  // one pass; false at the end of text.
  bool ReadSplit(std::string_view& line, size_t& colon);
  size_t Remaining() const { return text_.size() - pos_; }
  // The first c in text, or text.size(). Script lines are short: eight bytes at a time
  // without a library call.
  static size_t Find(std::string_view text, char c) { return FindEither(text.data(), 0, text.size(), c, c); }

 private:
  // The first a or b in d[from, n), or n.
  static size_t FindEither(const char* d, size_t from, size_t n, char a, char b);
  std::string_view text_;
  size_t pos_ = 0;
};

inline size_t TextLineReader::FindEither(const char* d, size_t i, size_t n, char a, char b) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const uint64_t ma = kOnes * static_cast<uint8_t>(a), mb = kOnes * static_cast<uint8_t>(b);
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, d + i, 8);
    const uint64_t xa = w ^ ma, xb = w ^ mb;
    // A byte of xa or xb that is zero marks a match; the lowest marked byte is exact
    // (little-endian: the lowest byte is the first).
    const uint64_t hit = (((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb)) & kHighs;
    if (hit) return i + static_cast<size_t>(std::countr_zero(hit) >> 3);
  }
  for (; i < n; ++i)
    if (d[i] == a || d[i] == b) return i;
  return n;
}

inline std::optional<std::string_view> TextLineReader::ReadLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  const size_t n = text_.size();
  const size_t end = FindEither(text_.data(), pos_, n, '\n', '\r');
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

inline bool TextLineReader::ReadSplit(std::string_view& line, size_t& colon) {
  const size_t n = text_.size();
  if (pos_ >= n) return false;
  const char* const d = text_.data();
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t i = pos_, end = n, c = kNone;
  bool ended = false;
#if defined(__SSE2__)
  // Sixteen bytes at a time: one compare per wanted byte gives the line end and the colon
  // of most script lines from a single block.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), co = _mm_set1_epi8(':');
  for (; i + 16 <= n; i += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const unsigned ends =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, lf), _mm_cmpeq_epi8(w, cr))));
    unsigned colons = c == kNone ? static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, co))) : 0u;
    if (ends) colons &= (ends & (0u - ends)) - 1;  // only those before the line's end
    if (colons) c = i + static_cast<size_t>(std::countr_zero(colons));
    if (ends) {
      end = i + static_cast<size_t>(std::countr_zero(ends));
      ended = true;
      break;
    }
  }
#endif
  for (; !ended && i < n; ++i) {
    const char ch = d[i];
    if (ch == '\n' || ch == '\r') {
      end = i;
      ended = true;
    } else if (ch == ':' && c == kNone) {
      c = i;
    }
  }
  line = std::string_view(d + pos_, end - pos_);
  colon = c == kNone ? line.size() : c - pos_;
  if (!ended) {
    pos_ = n;
  } else {
    pos_ = end + 1;
    if (d[end] == '\r' && pos_ < n && d[pos_] == '\n') ++pos_;
  }
  return true;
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
  [[gnu::always_inline]] static std::string_view ReadValue(TextLineReader& reader,
                                                           std::string_view* name = nullptr) {
    std::string_view line;
    size_t colon;
    if (!reader.ReadSplit(line, colon)) ThrowEarlyEnd();
    if (colon == line.size()) ThrowNoColon(line);
    if (name) *name = std::string_view(line.data(), colon);
    return std::string_view(line.data() + colon + 1, line.size() - colon - 1);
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
