#pragma once
// A plot script: header settings and the events in file order (the firing order).
#include <cstddef>
#include <cstdint>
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
  // The same without copies; the views point into the reader's text.
  static std::string_view ReadValue(TextLineReader& reader, std::string_view* name = nullptr);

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
