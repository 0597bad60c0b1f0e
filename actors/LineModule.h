#pragma once
// The lines an actor draws to other actors, as the server adds, removes and resyncs them.
#include <cstdint>
#include <vector>

#include "skills/ActorModule.h"
#include "net/ByteBuffer.h"

namespace OvyraExtend {

struct LineInfo {
  uint32_t lineId = 0;
  uint16_t lineConfigId = 0;
  uint32_t destId = 0;
};

class LineModule : public ActorModule {
 public:
  enum class C2SLineCMD : uint8_t { AddLine = 1, RemoveLine = 2, SyncLine = 3 };

  ModuleId GetModuleId() const override { return ModuleId::eLine; }

  std::vector<LineInfo> lineInfos;

  void AddLine(const LineInfo& info);
  void RemoveLine(uint32_t lineId);
  void SetLineInfos(std::vector<LineInfo> infos);
  const std::vector<LineInfo>& GetLines() const { return lineInfos; }

  static void OnLineCmd(ByteBuffer& buffer);
  static void OnAddLine(ByteBuffer& buffer);
  static void OnRemoveLine(ByteBuffer& buffer);
  static void OnSyncLine(ByteBuffer& buffer);
};

}  // namespace OvyraExtend
