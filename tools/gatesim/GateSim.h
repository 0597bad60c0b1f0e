#pragma once
// A gate simulator that speaks the client's gate protocol over TCP on 127.0.0.1:
// init key, pong, server-not-ready, script and raw packets, plus the faults tests need
// (split frames, stall, drop). Usable in-process (tests) and as the gatesim tool.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tools/gatesim/BattleCodec.h"

namespace GateSimulator {

using Bytes = std::vector<uint8_t>;

// One client-to-gate frame, descrambled.
struct ClientFrame {
  uint8_t type = 0;          // 0 ping, 1 raw, 2 script
  uint32_t index = 0;        // plain packet index (0 for pings)
  uint16_t check = 0;        // check field as sent
  bool checkOk = true;       // the check matches the plain payload
  Bytes payload;             // plain payload
  uint64_t pingClock = 0;    // pings: the client's clock seconds
};

// The gate's side of the frame formats.
struct GateCodec {
  // An init-key frame whose body yields key; p0/p1 are the key byte positions (0..127
  // for a good frame; anything else makes the client see a bad frame).
  static Bytes InitKeyFrame(uint16_t key, unsigned p0 = 17, unsigned p1 = 90);
  static Bytes PongFrame(uint64_t value = 0);
  static Bytes ServerStatusFrame();
  static Bytes PacketFrame(bool raw, std::span<const uint8_t> payload, uint8_t randomKey = 0x6B);
  // Parses one client frame from the front of in: bytes consumed, 0 when incomplete,
  // -1 for an unknown frame type.
  static int ParseClientFrame(std::span<const uint8_t> in, uint16_t packetKey, ClientFrame& out);
  // The same without copying: descrambles the payload where it lies in the frame.
  // On return *payload points at it inside in (pings: *payloadSize 0).
  static int DecodeInPlace(std::span<uint8_t> in, uint16_t packetKey, ClientFrame& header, uint8_t** payload,
                           int32_t* payloadSize);
  static uint32_t UnscrambleIndex(uint32_t scrambled, uint16_t packetKey, int32_t size);
  static void DecryptClientPayload(uint8_t* payload, int32_t size, uint32_t index);
  // The same in one pass with the data check: returns the check of the plain bytes.
  static uint16_t DecryptClientPayload(uint8_t* payload, int32_t size, uint32_t index, uint16_t packetKey);
  // The log line of a raw placement (5) or move request (6): id, x, z as sent and the
  // scene coordinates they stand for; empty for any other payload.
  static std::string DescribeActorPosition(std::span<const uint8_t> payload);
  // The walk-log line of the client's own moves: raw 0 (move begin), 2 (change path),
  // 1 (move end), 4 (change direction), and of its trigger, jump and big-jump battle packets;
  // empty for any other payload.
  static std::string DescribeWalk(std::span<const uint8_t> payload);
};

class GateSim {
 public:
  GateSim();
  ~GateSim();
  GateSim(const GateSim&) = delete;
  GateSim& operator=(const GateSim&) = delete;

  // Listens on 127.0.0.1 (port 0: an ephemeral one).
  bool Start(uint16_t port = 0);
  void Stop();
  uint16_t Port() const { return port_; }

  // ---- behaviour (any thread) ----
  void SetPacketKey(uint16_t key) { packetKey_.store(key); }
  uint16_t PacketKey() const { return packetKey_.load(); }
  // Send the init-key frame as soon as a client connects (on by default).
  void SetAutoInitKey(bool on) { autoInitKey_.store(on); }
  void SetAnswerPings(bool on) { answerPings_.store(on); }
  // Stop reading from the client (and so stop answering); the client's sends back up.
  void SetStall(bool on) { stall_.store(on); }
  // Answer a request: when a client frame of that kind arrives whose payload starts with
  // prefix, send reply (a packet of replyRaw's kind), or drop the client when dropAfter.
  // Every reply whose prefix matches is sent, in the order they were added.
  void AddReply(bool requestRaw, Bytes prefix, bool replyRaw, Bytes reply, bool dropAfter = false);
  // Among the replies to such a request, wait this long before sending the next one, so
  // that the client takes what came before in an earlier frame.
  void AddReplyPause(bool requestRaw, Bytes prefix, int pauseMs);
  // A gate into another scene: each walk end (raw 1) of the local player within radius
  // scene units of (x, z) is answered with reply, as a server moves a player who reached
  // a gate.
  void AddGate(double x, double z, double radius, bool replyRaw, Bytes reply);
  // Frames sent to each new client right after the init key.
  void AddOnConnect(Bytes frameBytes);
  // Answer a client battle command by name with a server battle command; a value "$name"
  // takes the request's field of that name.
  void AddBattleReply(std::string clientCommand, std::string serverCommand, BattleCodec::Values values);
  // The local player's own change show (actor: its id) is answered with the shape for
  // showCD seconds (eChangeShow) and its cool-down of showCD + waitCD (eChangeShowWaitCD).
  void AnswerChangeShow(uint32_t actor, uint32_t showCD, uint32_t waitCD);
  // The special skill is answered with its cool-down (eSpecialSkillCD) and, when
  // passiveSkill is not 0, a passive skill that fired (eFirePassiveSkill).
  void AnswerSpecialSkill(uint32_t cdMs, uint32_t passiveSkill);
  // Combat mode: attacks naming a known target are answered with eStruck and eSyncHP, and
  // eDie when the target's hit points reach 0. Each new client starts from the hit points set.
  void SetCombat(bool on);
  void SetCombatHp(uint32_t actor, int64_t hp, int64_t maxHp);
  void SetCombatDamage(int64_t damage);
  std::optional<std::pair<int64_t, int64_t>> CombatHp(uint32_t actor) const;
  // Combat mode: when the monster dies a drop (scene object kind 2) is announced where the
  // gate last placed the monster (its raw 5 or 1 messages, or SetActorPos).
  void SetCombatDrop(uint32_t monster, uint32_t drop, uint32_t tableId, uint8_t configType);
  // Where the gate placed an actor, in the wire's hundredths.
  void SetActorPos(uint32_t actor, uint32_t x, uint32_t z);
  // A script request starting with prefix and then the drop's id (4 bytes) removes an
  // announced drop (raw 8).
  void SetPickDropRequest(Bytes prefix);
  // Drops announced and still on the ground.
  std::vector<uint32_t> Drops() const;
  bool WaitDropsGone(int timeoutMs = 5000) const;
  // Trigger ids the client sent, in order.
  std::vector<int32_t> Triggers() const;
  // The client's walk as the gate decoded it, one line a packet (GateCodec::DescribeWalk).
  std::vector<std::string> Walk() const;
  bool WaitWalk(size_t n, int timeoutMs = 5000) const;

  // ---- actions on the current client (any thread; run in order by the gate thread) ----
  void Send(Bytes bytes);
  // Writes bytes in pieces cut at the given offsets, pausing gapMs between pieces.
  void SendSplit(Bytes bytes, std::vector<size_t> offsets, int gapMs = 5);
  void SendRaw(std::span<const uint8_t> payload);
  // The server's target lock (raw 34).
  void SendLockTarget(uint32_t actor);
  void SendScript(std::span<const uint8_t> payload) { Send(GateCodec::PacketFrame(false, payload)); }
  void SendServerNotReady() { Send(GateCodec::ServerStatusFrame()); }
  void SendInitKey(uint16_t key) {
    SetPacketKey(key);
    Send(GateCodec::InitKeyFrame(key));
  }
  void DropClient();

  // ---- what the gate saw ----
  std::vector<ClientFrame> Frames() const;  // raw and script frames, in order
  // Lines about what the gate received that a log reader wants: raw messages 5 and 6.
  std::vector<std::string> Log() const;
  size_t FrameCount() const;
  size_t PingCount() const;
  int Accepted() const;
  bool ClientConnected() const;
  size_t BytesReceived() const;
  // Bounded waits; false when the time passed first.
  bool WaitFrames(size_t n, int timeoutMs = 5000) const;
  bool WaitPings(size_t n, int timeoutMs = 5000) const;
  bool WaitAccepted(int n, int timeoutMs = 5000) const;
  bool WaitClientGone(int timeoutMs = 5000) const;
  bool WaitBytes(size_t n, int timeoutMs = 5000) const;

  // One line of a gatesim script (see docs/formats/gate.md); false with *error on a bad line.
  bool ApplyScriptLine(const std::string& line, std::string* error);
  bool ApplyScript(const std::string& text, std::string* error);

 private:
  struct Action {
    enum Kind { kSend, kSplit, kDrop } kind;
    Bytes bytes;
    std::vector<size_t> offsets;
    int gapMs = 0;
  };
  struct BattleReply {
    std::string clientCommand, serverCommand;
    BattleCodec::Values values;
  };
  void HandleBattle(const ClientFrame& f);
  void SendBattle(const std::string& command, const BattleCodec::Values& values);
  struct Reply {
    bool requestRaw;
    Bytes prefix;
    bool replyRaw;
    Bytes reply;
    bool dropAfter;
    int pauseMs = 0;
  };

  void Run();
  void OnAccept(int fd);
  void CloseClient();
  bool WriteAll(const uint8_t* p, size_t n);
  void WriteSplit(const Bytes& bytes, const std::vector<size_t>& offsets, int gapMs);
  void ReadClient();
  void HandleFrame(const ClientFrame& f);
  void Push(Action a);
  template <class Pred>
  bool WaitFor(Pred p, int timeoutMs) const;

  int listenFd_ = -1;
  int wakeR_ = -1, wakeW_ = -1;
  int clientFd_ = -1;  // gate thread only
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<uint16_t> packetKey_{0x3A5C};
  std::atomic<bool> autoInitKey_{true};
  std::atomic<bool> answerPings_{true};
  std::atomic<bool> stall_{false};

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::deque<Action> actions_;
  std::vector<Reply> replies_;
  struct Gate {
    double x, z, radius;
    bool replyRaw;
    Bytes reply;
  };
  std::vector<Gate> gates_;
  std::vector<Bytes> onConnect_;
  std::vector<size_t> onConnectCuts_;
  bool dropOnConnect_ = false;
  std::vector<ClientFrame> frames_;
  std::vector<std::string> log_;
  size_t pings_ = 0;
  int accepted_ = 0;
  bool clientConnected_ = false;
  size_t bytesReceived_ = 0;
  Bytes inbox_;  // gate thread only
  std::vector<BattleReply> battleReplies_;
  bool combat_ = false;
  int64_t combatDamage_ = 100;
  std::map<uint32_t, std::pair<int64_t, int64_t>> combatHp_, combatHpStart_;
  std::vector<int32_t> triggers_;
  std::vector<std::string> walk_;
  struct DropPlan {
    uint32_t drop, tableId;
    uint8_t configType;
  };
  std::map<uint32_t, DropPlan> combatDrops_;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> positions_;
  std::vector<uint32_t> drops_;
  Bytes pickDropPrefix_;
  // Notes where a raw payload the gate sends places an actor (lock_ held).
  void NotePosition(std::span<const uint8_t> payload);
  void AnnounceDrop(uint32_t monster);
  void HandlePickDrop(const ClientFrame& f);
};

}  // namespace GateSimulator
