#pragma once
// The one TCP connection to the gate, run by the thread "NetworkThread": it connects,
// receives, sends, pings and closes. The main thread asks for connections and closes,
// queues frames, and hears of packets and events through three callbacks that run on
// the network thread (NetPacketQueue turns them into a list the main thread swaps out).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/ByteArrayPool.h"
#include "net/ByteBuffer.h"
#include "net/GateProtocol.h"
#include "net/NetPacket.h"
#include "net/PacketEncryptor.h"
#include "interop/NSocket.h"

namespace OvyraExtend::Game::Network {

enum class ConnectionStatus : int32_t { eDisconnected = 0, eConnecting = 1, eConnected = 2 };
const char* ConnectionStatusName(ConnectionStatus s);

using NetPacketDelegate = std::function<void(NetPacketRef)>;

class GameConnection {
 public:
  static constexpr int64_t UnixTimeStart = 0;  // 1970-01-01 00:00 UTC, in Unix milliseconds
  static constexpr int32_t MAX_RECV_COUNT = 65535;
  static constexpr uint64_t PING_INTERVAL = 30;
  static constexpr uint64_t PING_TIMEOUT = 10;
  // Bytes the send queue (with the sends held for the key) may hold while the gate does not
  // read. Passing it closes the connection: the script hears the close as any other.
  static constexpr int32_t MaxQueuedBytes = 4 * 1024 * 1024;

  // State shared by the main and the network thread.
  class Context {
   public:
    std::atomic<ConnectionStatus> Status{ConnectionStatus::eDisconnected};
    std::atomic<bool> Pinging{false};
    std::atomic<bool> Inited{false};
    std::atomic<bool> Initiaitve{false};
    std::atomic<uint32_t> ConnId{0};
    std::atomic<uint16_t> PacketKey{0};
    std::atomic<uint64_t> LastPingTime{0};

    void SetTarget(const std::string& host, int32_t port);
    std::string Host() const;
    int32_t Port() const;

   private:
    mutable std::mutex targetLock_;
    std::string host_;
    int32_t port_ = 0;
  };

  GameConnection();
  ~GameConnection();  // stops and joins the network thread
  GameConnection(const GameConnection&) = delete;
  GameConnection& operator=(const GameConnection&) = delete;

  static GameConnection& Instance();

  // ---- main thread ----
  void Connect(const std::string& host, int32_t port);
  void Disconnect();
  uint32_t GetConnId() const { return _context.ConnId.load(); }
  // Appends bytes to the send queue (also used by the network thread). A size of 0 means
  // the whole array from offset; a negative size or a range outside the array is refused.
  bool SendData(const uint8_t* array, int32_t arrayLength, int32_t offset, int32_t size);
  bool SendData(const ByteArray* array, int32_t offset, int32_t size);
  // Gives the body array and the packet back to their pools.
  void FreePacket(NetPacketRef packet);
  void Stop();
  void Wait();
  // Frames, scrambles and queues the bytes 0 .. WritePosition of buffer; dropped when not
  // connected. The buffer holds scrambled bytes afterwards. Before the connection's init key
  // has arrived the plain bytes are held instead, and framed with that key once it is known.
  void SendMessage(ByteBuffer& buffer, Clt2GateProtocol type);

  void SetEventCallBack(NetPacketDelegate cb);
  void SetRawPacketCallBack(NetPacketDelegate cb);
  void SetLuaPacketCallBack(NetPacketDelegate cb);
  // Time allowed to one connect attempt (default 10 s); applies from the next attempt.
  void SetConnectTimeoutMs(int32_t ms) { connectTimeoutMs_.store(ms > 0 ? ms : NSocket::DefaultConnectTimeoutMs); }

  ConnectionStatus Status() const { return _context.Status.load(); }
  uint16_t PacketKey() const { return _context.PacketKey.load(); }
  bool IsPinging() const { return _context.Pinging.load(); }
  // Turns of the network loop so far: lets a test wait for the loop to have passed a point.
  uint64_t LoopCount() const { return loopCount_.load(); }
  int32_t QueuedBytes() const;
  // Sends waiting for this connection's init key.
  size_t HeldSends() const;

  // Hands bytes to the frame dispatcher as if the socket had received them; a bad frame
  // closes the connection. For tests and fuzzing, on a connection whose thread is not running.
  bool FeedReceived(std::span<const uint8_t> bytes);

  // The outgoing frame of one payload, as SendMessage builds it: scrambles payload in
  // place and writes the whole frame into out (reset first). n must fit 16 bits.
  static void BuildFrame(PacketEncryptor& enc, uint16_t packetKey, uint8_t* payload, int32_t n,
                         Clt2GateProtocol type, ByteBuffer& out);

 private:
  enum class HandlerResult { Incomplete, Consumed, Bad };
  using Gate2CltHandler = HandlerResult (*)(GameConnection&);

  void Start();
  void ThreadProc();
  void _connectServer(uint64_t now);
  void disconnect();
  void _recvPackets();
  void _sendPackets();
  void _postNetEvent(NetworkEvent ev);
  void _onCatchException(const std::exception& e);
  bool _dispatchPackets(int32_t n);
  HandlerResult _handlePingback();
  HandlerResult _handleInitKey();
  HandlerResult _handleServerStatus();
  HandlerResult _handleLuaPacket();
  HandlerResult _handleRawPacket();
  HandlerResult _handlePacket(bool raw);
  void _checkConnection(uint64_t now);
  void _sendPing(uint64_t now);
  static uint64_t Now();
  std::shared_ptr<const NetPacketDelegate> Callback(int which) const;
  void SetCallback(int which, NetPacketDelegate cb);

  Gate2CltHandler _arrGate2CltHandlers[GateProtocol::HandlerCount];
  mutable std::mutex callbackLock_;
  std::shared_ptr<const NetPacketDelegate> callbacks_[3];  // event, raw, script

  std::thread _thread;
  std::atomic<bool> _stop{false};
  std::atomic<bool> _tempDestroy{false};
  std::atomic<uint64_t> loopCount_{0};
  std::atomic<int32_t> connectTimeoutMs_{NSocket::DefaultConnectTimeoutMs};

  struct HeldSend {
    Clt2GateProtocol type;
    std::vector<uint8_t> payload;
  };
  void _queueFrame(uint8_t* payload, int32_t n, Clt2GateProtocol type);
  void _overflow(int64_t bytes);

  // The outgoing scrambler and frame buffer, the key state and the held sends: SendMessage
  // (main thread) and the init key (network thread) both frame under it.
  mutable std::mutex _sendLock;
  bool _keyKnown = false;
  std::vector<HeldSend> _held;
  int64_t _heldBytes = 0;

  mutable std::mutex _writeLock;
  std::vector<uint8_t> _writeBuffer;
  int32_t _writeOffset = 0;

  Context _context;
  ByteArrayPool _dataPool;
  ByteBuffer _sendByteBuffer;
  PacketEncryptor _encryptor;
  std::vector<uint8_t> _receiveBuffer;
  PacketEncryptor _decryptor;
  ByteBuffer _pingBuffer;
  ByteBuffer _readerBuffer;
  NSocket _socket;
};

}  // namespace OvyraExtend::Game::Network
