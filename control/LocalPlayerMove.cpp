// The local player's own walking reported to the server: move begin, change path, move end
// and change direction, written into its send buffer and sent as raw packets.
#include <cmath>
#include <limits>

#include "actors/ActorMgr.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "net/Clt2LogicProtocol.h"
#include "net/GameConnection.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Game::Network::GameConnection;
using Game::Network::Clt2GateProtocol;

// Turns a coordinate into the packets' whole-number units, dropping the fraction: if GridScals
// were 100, 12.5 would become 1250.
uint32_t LocalPlayer::ScalePos(float v) {
  const double scaled = static_cast<double>(v * static_cast<float>(GridScals));
  if (!(scaled > 0)) return 0;  // NaN and negatives
  // A double beyond the range of uint32_t has no defined conversion, so it is capped before the
  // cast.
  if (scaled >= 4294967296.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(scaled);
}

int16_t LocalPlayer::DirAngle(Vector3 dir) {
  // One of -3 … 3: the peer reads whole radians.
  const double a = std::atan2(static_cast<double>(dir.z), static_cast<double>(dir.x));
  // The fraction is cut toward zero: facing along z is 1.57 radians and gives 1, facing along
  // negative x is 3.14 and gives 3.
  return static_cast<int16_t>(std::trunc(a));
}

uint32_t LocalPlayer::ConnectionId() {
  // A set currentConnId takes the place of the game connection's own id.
  return currentConnId ? currentConnId() : GameConnection::Instance().GetConnId();
}

// Forgets the walk known to the previous connection, so that the next begin is sent and no change
// or end goes out before it.
void LocalPlayer::OnConnected() {
  sentConnId_ = ConnectionId();
  startSend = false;
  destEndX = destEndY = 0;
}

void LocalPlayer::SendRaw() {
  SendRawPacket(*_sendByteBuffer);
}

// One buffer serves all packets and is reset here, so a packet must be sent before the next one is
// begun.
ByteBuffer& LocalPlayer::packetBuffer() {
  // A walk begun on an earlier connection is unknown to this one.
  if (ConnectionId() != sentConnId_) OnConnected();
  if (!_sendByteBuffer) _sendByteBuffer = Ref<ByteBuffer>(new ByteBuffer());
  _sendByteBuffer->Reset();
  return *_sendByteBuffer;
}

void LocalPlayer::SendMoveBegin(Vector3 dist) {
  // Checked before startSend: a flag left from an earlier connection would otherwise suppress the
  // begin on the new one.
  if (ConnectionId() != sentConnId_) OnConnected();
  // One begin per walk. Later changes of destination go out through SendChangePath until
  // SendMoveEnd clears the flag.
  if (startSend) return;
  ByteBuffer& b = packetBuffer();
  const Vector3 p = GetPositon();
  // The order of the writes is the packet's layout: id, own position, destination, scene.
  b.WriteByte(static_cast<uint8_t>(Clt2LogicProtocol::eMoveBegin));
  b.WriteUInt(ScalePos(p.x));
  b.WriteUInt(ScalePos(p.z));
  b.WriteUInt(ScalePos(dist.x));
  b.WriteUInt(ScalePos(dist.z));
  b.WriteUInt(LogicManager::sceneMemId);
  SendRaw();
  startSend = true;
}

void LocalPlayer::SendChangePath(Vector3 dist) {
  if (ConnectionId() != sentConnId_) OnConnected();
  if (!startSend) return;
  const Vector3 p = GetPositon();
  const uint32_t x = ScalePos(p.x), z = ScalePos(p.z), dx = ScalePos(dist.x), dz = ScalePos(dist.z);
  // Compared in scaled units, so a destination that differs by less than one unit from the present
  // position, or from the last one sent, causes no packet.
  if (dx == x && dz == z) return;
  if (dx == destEndX && dz == destEndY) return;
  destEndX = dx;
  destEndY = dz;
  ByteBuffer& b = packetBuffer();
  b.WriteByte(static_cast<uint8_t>(Clt2LogicProtocol::eChangePath));
  b.WriteUInt(x);
  b.WriteUInt(z);
  b.WriteUInt(dx);
  b.WriteUInt(dz);
  b.WriteUInt(LogicManager::sceneMemId);
  SendRaw();
}

void LocalPlayer::SendMoveEnd() {
  if (ConnectionId() != sentConnId_) OnConnected();
  if (!startSend) return;
  ByteBuffer& b = packetBuffer();
  const Vector3 p = GetPositon();
  b.WriteByte(static_cast<uint8_t>(Clt2LogicProtocol::eMoveEnd));
  b.WriteUInt(ScalePos(p.x));
  b.WriteUInt(ScalePos(p.z));
  b.WriteUInt(LogicManager::sceneMemId);
  SendRaw();
  // Cleared together with the last destination, so the next walk may send the same destination
  // again.
  startSend = false;
  destEndX = destEndY = 0;
}

void LocalPlayer::SendChangeDir(int16_t angle) {
  ByteBuffer& b = packetBuffer();
  b.WriteByte(static_cast<uint8_t>(Clt2LogicProtocol::eChangeDir));
  b.WriteShort(angle);
  SendRaw();
}

void LocalPlayer::SetRemoteDirection(Vector3 dir, bool immediately) {
  Player::SetDirection(dir, immediately);
  SendChangeDir(DirAngle(dir));
}

void LocalPlayer::onMoveStarted(Vector3 dist, bool initiative) {
  Player::onMoveStarted(dist, initiative);
  // A move not begun on the player's own initiative is shown locally but not reported.
  if (initiative) SendMoveBegin(dist);
  Util::PCallMethod("", "OnClostFishOper");
  if (ActorController* c = GetActorController()) c->CheckTranfer(false);
}

void LocalPlayer::OnMoveChanged(Vector3 dist, bool initiative) {
  Player::OnMoveChanged(dist, initiative);
  if (initiative) SendChangePath(dist);
}

void LocalPlayer::onMoveStoped(bool initiative) {
  Player::onMoveStoped(initiative);
  if (initiative) SendMoveEnd();
  // Cleared after SendMoveEnd, which needs it still set to send. It is cleared for the other stops
  // too, so the next walk starts with a begin.
  startSend = false;
  tryMount = false;
  lastMovePos = Vector3();
}

}  // namespace OvyraExtend
