/*
 * Reads the server's line commands and applies them to the named actor's LineModule. OnLineCmd
 * picks the reader by the first byte; each reader checks the length, reads its fields and then
 * looks up the actor, and the member methods keep lineInfos and the drawn effects in step. Short
 * messages, unknown commands and missing actors are passed over quietly.
 */
#include "actors/LineModule.h"

#include <algorithm>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"

namespace OvyraExtend {

namespace {
// 4 + 2 + 4 bytes; ReadLine must read exactly this much, since the length checks rely on it.
constexpr int32_t kLineBytes = 10;  // line id, table id, destination id
LineInfo ReadLine(ByteBuffer& b) {
  LineInfo l;
  l.lineId = b.ReadUInt();
  l.lineConfigId = b.ReadUShort();
  l.destId = b.ReadUInt();
  return l;
}
LineModule* LinesOf(uint32_t globalId) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  return a ? a->lineModule.Get() : nullptr;
}
}  // namespace

void LineModule::OnLineCmd(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 1) return;
  switch (static_cast<C2SLineCMD>(buffer.ReadByte())) {
    case C2SLineCMD::AddLine:
      OnAddLine(buffer);
      break;
    case C2SLineCMD::RemoveLine:
      OnRemoveLine(buffer);
      break;
    case C2SLineCMD::SyncLine:
      OnSyncLine(buffer);
      break;
    default:
      break;
  }
}

void LineModule::OnAddLine(ByteBuffer& buffer) {
  // The actor id comes first, so a full message needs 14 bytes here.
  if (buffer.UnReadCount() < 4 + kLineBytes) return;
  uint32_t id = buffer.ReadUInt();
  LineInfo l = ReadLine(buffer);
  if (LineModule* m = LinesOf(id)) m->AddLine(l);
}

void LineModule::OnRemoveLine(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 8) return;
  uint32_t id = buffer.ReadUInt();
  uint32_t lineId = buffer.ReadUInt();
  if (LineModule* m = LinesOf(id)) m->RemoveLine(lineId);
}

void LineModule::OnSyncLine(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 6) return;
  uint32_t id = buffer.ReadUInt();
  int16_t count = buffer.ReadShort();
  std::vector<LineInfo> lines;
  // A negative count is none; entries stop where the body ends.
  for (int16_t i = 0; i < count && buffer.UnReadCount() >= kLineBytes; ++i) lines.push_back(ReadLine(buffer));
  if (LineModule* m = LinesOf(id)) m->SetLineInfos(std::move(lines));
}

void LineModule::AddLine(const LineInfo& info) {
  lineInfos.push_back(info);
  if (actor_) actor_->PlayLineEffect(info);
}

void LineModule::RemoveLine(uint32_t lineId) {
  // Lines are found by id alone; if an id was added twice, the first entry goes and the other
  // stays.
  auto it = std::find_if(lineInfos.begin(), lineInfos.end(), [&](const LineInfo& l) { return l.lineId == lineId; });
  if (it == lineInfos.end()) return;
  if (actor_) actor_->RemoveLineEffect(lineId);
  lineInfos.erase(it);
}

void LineModule::SetLineInfos(std::vector<LineInfo> infos) {
  lineInfos = std::move(infos);
  if (actor_)
    for (const LineInfo& l : lineInfos) actor_->PlayLineEffect(l);
}

}  // namespace OvyraExtend
