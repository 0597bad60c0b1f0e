/*
 * Runs one gate connection on a background thread that connects, receives, sends and pings once
 * per turn, while other threads only set atomic flags or append to a locked byte queue. Outgoing
 * payloads are framed and scrambled under _sendLock, then copied into the write queue under
 * _writeLock, from which the network thread feeds the socket. Incoming bytes collect in a reader
 * buffer, are cut into frames by their first byte, and leave as packets through callbacks.
 * Payloads sent before the init key arrives are held plain and framed when it does. When both
 * locks are needed, _sendLock is taken first.
 */
#include "net/GameConnection.h"

#include <pthread.h>

#include <chrono>
#include <cstring>

#include "engine/core/Clock.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

using OvyraEngine::Debug;
using OvyraEngine::Format;

namespace OvyraExtend::Game::Network {
namespace GP = GateProtocol;

const char* ConnectionStatusName(ConnectionStatus s) {
  switch (s) {
    case ConnectionStatus::eDisconnected: return "eDisconnected";
    case ConnectionStatus::eConnecting: return "eConnecting";
    case ConnectionStatus::eConnected: return "eConnected";
  }
  return "eDisconnected";
}

// The target sits behind a mutex because a std::string cannot be an atomic like the other shared
// fields.
void GameConnection::Context::SetTarget(const std::string& host, int32_t port) {
  std::lock_guard<std::mutex> g(targetLock_);
  host_ = host;
  port_ = port;
}
std::string GameConnection::Context::Host() const {
  std::lock_guard<std::mutex> g(targetLock_);
  return host_;
}
int32_t GameConnection::Context::Port() const {
  std::lock_guard<std::mutex> g(targetLock_);
  return port_;
}

// The table is indexed by the first byte of a gate frame, so its order must match the values 0 to
// 4 of Gate2CltProtocol.
GameConnection::GameConnection()
    : _arrGate2CltHandlers{[](GameConnection& c) { return c._handlePingback(); },
                           [](GameConnection& c) { return c._handleInitKey(); },
                           [](GameConnection& c) { return c._handleServerStatus(); },
                           [](GameConnection& c) { return c._handleLuaPacket(); },
                           [](GameConnection& c) { return c._handleRawPacket(); }},
      _writeBuffer(MAX_RECV_COUNT),
      _receiveBuffer(MAX_RECV_COUNT) {
  _readerBuffer.SetGranularity(131072);
}

// Stop has to come before Wait: the loop ends only on the stop flag, and the join would otherwise
// block for good.
GameConnection::~GameConnection() {
  Stop();
  Wait();
}

GameConnection& GameConnection::Instance() {
  static GameConnection instance;
  return instance;
}

// Whole seconds, the unit of PING_INTERVAL and PING_TIMEOUT: 1500 ms gives 1. A clock before the
// start time gives 0 instead of wrapping to a huge unsigned value.
uint64_t GameConnection::Now() {
  int64_t ms = OvyraEngine::Clock::Get().UnixMs() - UnixTimeStart;
  return ms > 0 ? static_cast<uint64_t>(ms / 1000) : 0;
}

// ---------------------------------------------------------------- main thread

void GameConnection::Connect(const std::string& host, int32_t port) {
  ConnectionStatus s = _context.Status.load();
  // Disconnect only leaves a request, so a Connect straight after it is still refused until the
  // network thread has closed the old connection.
  if (s != ConnectionStatus::eDisconnected) {
    Debug::Log(Format("Connect Status Error {0}", ConnectionStatusName(s)));
    return;
  }
  _context.SetTarget(host, port);
  // Raised after the target is stored: a network thread that is already running may act on this
  // flag at once and would otherwise read the previous host and port.
  _context.Initiaitve.store(true);
  _context.Inited.store(true);
  Start();
}

void GameConnection::Disconnect() {
  Debug::Log("Disconnect initiaite");
  // The socket belongs to the network thread, so the close itself and its event happen at the
  // start of a later turn of the loop.
  _tempDestroy.store(true);
}

void GameConnection::Start() {
  // A thread that has finished stays joinable until Wait joins it, so after Stop a new thread
  // starts only once Wait has been called.
  if (_thread.joinable()) return;
  _stop.store(false);
  _thread = std::thread([this] {
    pthread_setname_np(pthread_self(), "NetworkThread");
    ThreadProc();
  });
}

void GameConnection::Stop() { _stop.store(true); }

// Called on the network thread itself, for instance from a callback, this returns without joining,
// since a thread cannot join itself.
void GameConnection::Wait() {
  // After the join a later Connect starts a new thread.
  if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

bool GameConnection::SendData(const ByteArray* array, int32_t offset, int32_t size) {
  if (!array) {
    Debug::LogError("SendData: the array is null");
    return false;
  }
  return SendData(array->Data(), array->Length(), offset, size);
}

// A true result means that the bytes are queued, not that they were sent. The bytes are copied, so
// the caller may reuse the array on return.
bool GameConnection::SendData(const uint8_t* array, int32_t arrayLength, int32_t offset, int32_t size) {
  if (size < 0 || offset < 0 || arrayLength < 0 || offset > arrayLength || (!array && arrayLength > 0)) {
    Debug::LogError(Format("SendData refused: offset {0}, size {1}, array of {2} bytes", offset, size, arrayLength));
    return false;
  }
  if (size == 0) size = arrayLength - offset;
  // A range that runs past the end is cut, not refused: offset 10 and size 50 in an array of 40
  // bytes queue 30 bytes. The sum is taken in 64 bits so that it cannot overflow.
  if (static_cast<int64_t>(offset) + size > arrayLength) size = arrayLength - offset;
  if (size == 0) return true;
  std::unique_lock<std::mutex> g(_writeLock);
  size_t need = static_cast<size_t>(_writeOffset) + static_cast<size_t>(size);
  // Tested before anything is copied, so the queue holds a frame whole or not at all. Exactly
  // MaxQueuedBytes is still accepted.
  if (need > static_cast<size_t>(MaxQueuedBytes)) {
    g.unlock();
    _overflow(static_cast<int64_t>(need));
    return false;
  }
  // Growth at least doubles the storage, which keeps repeated appends cheap: from 65535 bytes, a
  // need of 70000 resizes to 131070.
  if (need > _writeBuffer.size()) _writeBuffer.resize(std::max(need, _writeBuffer.size() * 2));
  std::memcpy(_writeBuffer.data() + _writeOffset, array + offset, static_cast<size_t>(size));
  _writeOffset += size;
  return true;
}

void GameConnection::_overflow(int64_t bytes) {
  Debug::LogError(Format("SendData: the send queue would hold {0} bytes, above {1}; closing the connection", bytes,
                         MaxQueuedBytes));
  // Closed by the network thread, which owns the socket and posts the close event.
  _tempDestroy.store(true);
}

size_t GameConnection::HeldSends() const {
  std::lock_guard<std::mutex> g(_sendLock);
  return _held.size();
}

int32_t GameConnection::QueuedBytes() const {
  std::lock_guard<std::mutex> g(_writeLock);
  return _writeOffset;
}

void GameConnection::FreePacket(NetPacketRef packet) {
  if (!packet) return;
  // Event packets from _postNetEvent are given no body, so only the packet itself goes back.
  if (packet->buffer) {
    _dataPool.Put(std::move(packet->buffer));
    packet->buffer = nullptr;
  }
  NetPacketPool::Put(std::move(packet));
}

void GameConnection::BuildFrame(PacketEncryptor& enc, uint16_t packetKey, uint8_t* payload, int32_t n,
                                Clt2GateProtocol type, ByteBuffer& out) {
  // One index serves the whole frame: it is sent in scrambled form and also drives the payload
  // scramble, so both must come from the same call.
  uint32_t index = enc.GetPacketIndex();
  uint32_t scrambled = PacketEncryptor::EncrpytPacketIndex(index, packetKey, n);
  // The payload behind the header on a 64-byte boundary: the scramble's wide stores to it
  // are aligned (the bytes on the wire are the same).
  uint8_t* f = out.ResetForWrite(GP::ClientHeaderSize + n, GP::ClientHeaderSize);
  // The type, the index and the length go in ahead of the payload and the check after it,
  // each little-endian: a reader of the length does not wait for the last of the payload.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the header words are stored in host order");
  // The length sits in the upper half of a 32-bit word whose lower half is the place of the check.
  // For n = 300 (0x012C) bytes 5 to 8 become 00 00 2C 01.
  const uint32_t lengthAbove = static_cast<uint32_t>(n) << 16;
  f[0] = static_cast<uint8_t>(type);
  std::memcpy(f + 1, &scrambled, 4);
  std::memcpy(f + 5, &lengthAbove, 4);
  // Checked, scrambled in the caller's storage and into the frame in one pass.
  const uint16_t check = PacketEncryptor::EncryptClientPacket(payload, n, index, f + GP::ClientHeaderSize, packetKey);
  // Overwrites only the two zero bytes at 5 and 6; the length at 7 and 8 stays. It must follow the
  // word store above, which would erase it.
  std::memcpy(f + 5, &check, 2);
}

void GameConnection::SendMessage(ByteBuffer& buffer, Clt2GateProtocol type) {
  if (_context.Status.load() != ConnectionStatus::eConnected) return;
  int32_t n = buffer.WritePosition();
  if (n > GP::MaxPayload) {
    // The length field is 16 bits: a longer payload would desynchronise the stream.
    Debug::LogError(Format("SendMessage refused: payload of {0} bytes is above {1}", n, GP::MaxPayload));
    return;
  }
  // Pings are refused here because their frame has no index, check or length; _sendPing queues it
  // directly.
  if (type != Clt2GateProtocol::eRawPacket && type != Clt2GateProtocol::eLuaPacket) {
    Debug::LogError(Format("SendMessage refused: frame type {0}", static_cast<int>(type)));
    return;
  }
  // Held across the key test and the framing, so a payload is either held before the key handler
  // empties the list or framed after it, and sends keep their order.
  std::lock_guard<std::mutex> g(_sendLock);
  if (!_keyKnown) {
    // Held until this connection's key: with the previous key the gate cannot read the frame.
    if (_heldBytes + n + GP::ClientHeaderSize > MaxQueuedBytes) {
      _overflow(_heldBytes + n + GP::ClientHeaderSize);
      return;
    }
    // A copy is needed because the buffer remains the caller's. The count includes the later
    // header, so a payload of 100 bytes counts as 109 towards the limit.
    _held.push_back({type, std::vector<uint8_t>(buffer.Data(), buffer.Data() + n)});
    _heldBytes += n + GP::ClientHeaderSize;
    return;
  }
  _queueFrame(buffer.Data(), n, type);
}

// The caller holds _sendLock, which guards the encryptor and the shared frame buffer and makes
// frames enter the queue in the order their indexes were drawn.
void GameConnection::_queueFrame(uint8_t* payload, int32_t n, Clt2GateProtocol type) {
  BuildFrame(_encryptor, _context.PacketKey.load(), payload, n, type, _sendByteBuffer);
  // The size is at least the 9 header bytes, so it never becomes 0, which SendData would take as
  // the whole capacity.
  SendData(_sendByteBuffer.Data(), _sendByteBuffer.Capacity(), 0, _sendByteBuffer.WritePosition());
}

// An empty delegate is stored as null, and the packets or events meant for it are then dropped.
void GameConnection::SetCallback(int which, NetPacketDelegate cb) {
  auto p = cb ? std::make_shared<const NetPacketDelegate>(std::move(cb)) : nullptr;
  std::lock_guard<std::mutex> g(callbackLock_);
  callbacks_[which] = std::move(p);
}
// Returns a shared reference so that the callback runs without the lock and survives being
// replaced meanwhile. The old callback can therefore still be running, or about to run, after
// SetCallback returns.
std::shared_ptr<const NetPacketDelegate> GameConnection::Callback(int which) const {
  std::lock_guard<std::mutex> g(callbackLock_);
  return callbacks_[which];
}
void GameConnection::SetEventCallBack(NetPacketDelegate cb) { SetCallback(0, std::move(cb)); }
void GameConnection::SetRawPacketCallBack(NetPacketDelegate cb) { SetCallback(1, std::move(cb)); }
void GameConnection::SetLuaPacketCallBack(NetPacketDelegate cb) { SetCallback(2, std::move(cb)); }

bool GameConnection::FeedReceived(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // Input larger than the receive buffer goes in pieces: 100000 bytes are dispatched as 65535
    // and then 34465. A frame split between pieces waits in the reader buffer.
    size_t n = std::min(bytes.size(), _receiveBuffer.size());
    std::memcpy(_receiveBuffer.data(), bytes.data(), n);
    bytes = bytes.subspan(n);
    if (!_dispatchPackets(static_cast<int32_t>(n))) {
      disconnect();
      _readerBuffer.Reset();  // also when never connected: the next feed starts clean
      _dataPool.SubmitFree();
      return false;
    }
  }
  _dataPool.SubmitFree();  // as the loop does after every turn
  return true;
}

// ---------------------------------------------------------------- network thread

void GameConnection::ThreadProc() {
  while (!_stop.load()) {
    // The exchange uses up the request, so it closes one connection at most. A request made while
    // a connect attempt blocks takes effect on the turn after it.
    if (_tempDestroy.exchange(false)) disconnect();
    uint64_t now = Now();
    try {
      switch (_context.Status.load()) {
        case ConnectionStatus::eDisconnected:
          _connectServer(now);
          break;
        case ConnectionStatus::eConnected:
          // Receiving comes before the ping check, so a pong that has already arrived is counted
          // before the timeout is judged.
          _recvPackets();
          if (_context.Status.load() != ConnectionStatus::eConnected) Debug::Log("Net ThreadProc disconnect after recv");
          _sendPackets();
          if (_context.Status.load() == ConnectionStatus::eConnected) _checkConnection(now);
          break;
        case ConnectionStatus::eConnecting:
          break;
      }
    } catch (const std::exception& e) {
      // The loop goes on after a close, so that a later Connect still connects.
      Debug::LogError(OvyraEngine::ExceptionText(e));
      disconnect();
    }
    _dataPool.SubmitFree();
    loopCount_.fetch_add(1);
    // The connected socket does not block, so without this pause the loop would keep a core busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The last close also runs on this thread, so a connection still open at Stop posts its
  // Disconnect event before the thread ends.
  disconnect();
}

void GameConnection::_connectServer(uint64_t now) {
  if (!_context.Inited.load() || !_context.Initiaitve.load()) return;
  // Cleared before the attempt, so each Connect gives one attempt and a failure is not retried.
  _context.Initiaitve.store(false);
  _context.Status.store(ConnectionStatus::eConnecting);
  // Packets and events carry this number, which lets a receiver tell those of an earlier
  // connection from the current ones.
  _context.ConnId.fetch_add(1);
  {
    std::lock_guard<std::mutex> g(_writeLock);
    _writeOffset = 0;
  }
  {
    // A new connection waits for its own key; what was held for the old one goes with it.
    std::lock_guard<std::mutex> g(_sendLock);
    _keyKnown = false;
    _held.clear();
    _heldBytes = 0;
  }
  _readerBuffer.Reset();
  _context.Pinging.store(false);
  std::string host = _context.Host();
  int32_t port = _context.Port();
  try {
    _socket.SetConnectTimeoutMs(connectTimeoutMs_.load());
    _socket.Connect(host, port);
    // Set only after connecting: from here on Recv and Send must return at once, because one
    // thread serves both in turn.
    _socket.SetIsNonBlocking(true);
    if (_socket.IsConnected()) {
      // Starts the ping interval, so the first ping is not due at once. The time was read before
      // the connect attempt, whose duration counts towards the interval.
      _context.LastPingTime.store(now);
      {
        // Emptied before the status says connected, so no frame of the main thread is lost.
        std::lock_guard<std::mutex> g(_writeLock);
        _writeOffset = 0;
      }
      // Set before the event is posted, so a Connected callback can already call SendMessage; its
      // payload is held until the key arrives.
      _context.Status.store(ConnectionStatus::eConnected);
      _postNetEvent(NetworkEvent::Connected);
    } else {
      Debug::Log(Format("connect {0}:{1} failure", host, port));
      disconnect();
    }
  } catch (const std::exception& e) {
    _onCatchException(e);
  }
}

void GameConnection::disconnect() {
  // The exchange lets only the first of several calls close the socket and post, so each
  // connection ends with one event: ConnectFailure if it was still connecting, Disconnect if it
  // was up.
  ConnectionStatus old = _context.Status.exchange(ConnectionStatus::eDisconnected);
  if (old == ConnectionStatus::eDisconnected) return;
  _socket.Close();
  if (old == ConnectionStatus::eConnecting) _postNetEvent(NetworkEvent::ConnectFailure);
  if (old == ConnectionStatus::eConnected) {
    _readerBuffer.Reset();
    _postNetEvent(NetworkEvent::Disconnect);
  }
  Debug::Log("Disconnect");
}

void GameConnection::_onCatchException(const std::exception& e) {
  Debug::Log(Format("catch exception->{0}, current status:{1}", e.what(), ConnectionStatusName(_context.Status.load())));
  disconnect();
}

void GameConnection::_postNetEvent(NetworkEvent ev) {
  auto cb = Callback(0);
  if (!cb) return;
  NetPacketRef p(new NetPacket());
  p->connId = _context.ConnId.load();
  p->ev = ev;
  (*cb)(std::move(p));
}

void GameConnection::_recvPackets() {
  // One read per turn. A positive count is data, SOCKET_ERROR_AGAIN means nothing has arrived yet,
  // and 0 or any other negative value ends the connection.
  int32_t n = _socket.Recv(_receiveBuffer, 0, MAX_RECV_COUNT, 0);
  if (n >= 1) {
    if (!_dispatchPackets(n)) disconnect();
  } else if (n == NSocket::SOCKET_ERROR_AGAIN) {
  } else if (n == 0) {
    Debug::Log("_recvPackets len = 0");
    disconnect();
  } else {
    Debug::Log("_recvPackets len < 0");
    disconnect();
  }
}

void GameConnection::_sendPackets() {
  if (_context.Status.load() != ConnectionStatus::eConnected) return;
  int32_t r = 0;
  try {
    // The guard lives inside the try block, so the lock is already released when the catch handler
    // closes the connection and runs the event callback.
    std::lock_guard<std::mutex> g(_writeLock);
    if (_writeOffset == 0) return;
    r = _socket.Send(std::span<const uint8_t>(_writeBuffer.data(), static_cast<size_t>(_writeOffset)), 0, _writeOffset, 0);
    if (r >= 1) {
      // A socket may take only part of the queue. With 1000 bytes queued and 400 taken, the other
      // 600 move to the front and go out on a later turn, ahead of newer frames.
      int32_t rest = _writeOffset - r;
      if (rest > 0) std::memmove(_writeBuffer.data(), _writeBuffer.data() + r, static_cast<size_t>(rest));
      _writeOffset = rest > 0 ? rest : 0;
      return;
    }
  } catch (const std::exception& e) {
    _onCatchException(e);
    return;
  }
  // The close happens outside the queue's lock.
  if (r == NSocket::SOCKET_ERROR_AGAIN) return;
  if (r == 0)
    Debug::Log("Socket Send Peer Closed");
  else
    Debug::Log("Socket Send Error (" + std::to_string(r) + ")");
  disconnect();
}

bool GameConnection::_dispatchPackets(int32_t n) {
  if (n <= 0) return true;
  _readerBuffer.Shrink();
  _readerBuffer.InternalWirte(_receiveBuffer.data(), static_cast<int32_t>(_receiveBuffer.size()), 0, n);
  while (_readerBuffer.UnReadCount() >= 2) {
    // Remembers the frame's first byte. A handler may have read part of a frame before finding it
    // incomplete, so the position returns here and the frame is parsed afresh when more bytes
    // arrive.
    int32_t start = _readerBuffer.ReadPosition();
    uint8_t h = _readerBuffer.ReadByte();
    // An unknown type gives no length to skip by, so the following frames cannot be found and the
    // connection has to close.
    if (h >= GP::HandlerCount) {
      Debug::LogError(Format("_dispatchPackets prototype >= _arrGate2CltHandlers.Length {0} {1}", h, GP::HandlerCount));
      return false;
    }
    HandlerResult r = _arrGate2CltHandlers[h](*this);
    if (r == HandlerResult::Incomplete) {
      _readerBuffer.SetReadPosition(start);
      break;
    }
    if (r == HandlerResult::Bad) return false;
    // With a close pending, the remaining frames are not delivered. The result is still true
    // because the stream itself was not bad; the loop closes it on its next turn.
    if (_tempDestroy.load()) break;
  }
  return true;
}

GameConnection::HandlerResult GameConnection::_handlePingback() {
  _context.Pinging.store(false);
  if (_readerBuffer.UnReadCount() < GP::PongBodySize) return HandlerResult::Incomplete;
  // The pong's 8 bytes are read only to step over them; its arrival is what counts.
  _readerBuffer.ReadULong();
  return HandlerResult::Consumed;
}

GameConnection::HandlerResult GameConnection::_handleInitKey() {
  if (_readerBuffer.UnReadCount() < GP::InitKeyBodySize) return HandlerResult::Incomplete;
  uint8_t body[GP::InitKeyBodySize];
  _readerBuffer.InternalRead(body, GP::InitKeyBodySize);
  // The first two bytes, shifted by the addend mod 256, say where the key's low and high bytes
  // lie. With 224 and 10 the positions are 11 (267 - 256) and 53, so the key is body[11] + 256 *
  // body[53].
  unsigned p0 = (body[0] + GP::InitKeyAddend) & 0xFFu;
  unsigned p1 = (body[1] + GP::InitKeyAddend) & 0xFFu;
  // A shifted byte can reach 255 while the body has 128 bytes, so larger positions are rejected
  // before they index it.
  if (p0 >= static_cast<unsigned>(GP::InitKeyBodySize) || p1 >= static_cast<unsigned>(GP::InitKeyBodySize)) {
    Debug::LogError(Format("_handleInitKey key position outside the {0} bytes: {1} {2}", GP::InitKeyBodySize, p0, p1));
    return HandlerResult::Bad;
  }
  // Stored before the held payloads are framed below, since _queueFrame reads the key from the
  // context.
  _context.PacketKey.store(static_cast<uint16_t>(body[p0] + 256u * body[p1]));
  {
    std::lock_guard<std::mutex> g(_sendLock);
    _keyKnown = true;
    std::vector<HeldSend> held = std::move(_held);
    _held.clear();
    _heldBytes = 0;
    for (HeldSend& h : held) _queueFrame(h.payload.data(), static_cast<int32_t>(h.payload.size()), h.type);
  }
  // Posted after _sendLock is released: a callback that calls SendMessage takes that lock, and the
  // mutex is not recursive.
  _postNetEvent(NetworkEvent::InitKey);
  return HandlerResult::Consumed;
}

GameConnection::HandlerResult GameConnection::_handleServerStatus() {
  _postNetEvent(NetworkEvent::ServerNotReady);
  return HandlerResult::Consumed;
}

GameConnection::HandlerResult GameConnection::_handleLuaPacket() { return _handlePacket(false); }
GameConnection::HandlerResult GameConnection::_handleRawPacket() { return _handlePacket(true); }

GameConnection::HandlerResult GameConnection::_handlePacket(bool raw) {
  if (_readerBuffer.UnReadCount() < GP::PacketHeaderSize) return HandlerResult::Incomplete;
  uint8_t randomKey = _readerBuffer.ReadByte();
  uint16_t n = _readerBuffer.ReadUShort();
  // With a length of 500 and only 200 bytes here, the frame is incomplete. The header bytes
  // already read are restored by the dispatcher.
  if (_readerBuffer.UnReadCount() < n) return HandlerResult::Incomplete;
  auto cb = Callback(raw ? 1 : 2);
  if (!cb) {
    // Without a callback the body is skipped unread, which keeps the stream aligned on the next
    // frame.
    _readerBuffer.SetReadPosition(_readerBuffer.ReadPosition() + n);
    return HandlerResult::Consumed;
  }
  ByteArrayRef body = _dataPool.Get(n);
  _readerBuffer.InternalRead(body->Data(), n);
  // Unscrambled in place, with a key derived from this frame's own random byte and length, so it
  // does not depend on earlier frames.
  PacketEncryptor::DecryptGatePacket(body->Data(), n, PacketEncryptor::DecrpytGateKey(randomKey, n));
  NetPacketRef p = NetPacketPool::Get();
  p->connId = _context.ConnId.load();
  p->buffer = std::move(body);
  p->len = n;
  (*cb)(std::move(p));
  return HandlerResult::Consumed;
}

void GameConnection::_checkConnection(uint64_t now) {
  uint64_t last = _context.LastPingTime.load();
  // LastPingTime is when the last ping was queued. After a ping at second 100, a missing pong
  // closes the connection at 110; with a pong, the next ping goes out at 130.
  if (_context.Pinging.load() && now - last >= PING_TIMEOUT) {
    _context.Pinging.store(false);
    disconnect();
    return;
  }
  if (now - last >= PING_INTERVAL) {
    _context.LastPingTime.store(now);
    _sendPing(now);
  }
}

// A ping is one type byte and the 8-byte clock, unscrambled, so it needs neither the init key nor
// _sendLock and can go out before the key arrives.
void GameConnection::_sendPing(uint64_t now) {
  _pingBuffer.Reset();
  _pingBuffer.WriteByte(static_cast<uint8_t>(Clt2GateProtocol::ePing));
  _pingBuffer.WriteULong(now);
  SendData(_pingBuffer.Data(), _pingBuffer.Capacity(), 0, _pingBuffer.WritePosition());
  _context.Pinging.store(true);
}

}  // namespace OvyraExtend::Game::Network
