/*
 * Plays the game's gate on a loopback TCP port for one client at a time: it sends the init key,
 * unscrambles and records the client's frames, and answers them by rules set in code or by script
 * lines. GateCodec builds and parses the frames, while GateSim runs one thread whose poll loop
 * accepts, reads and sends. Other threads hand it bytes through a queue and a wake pipe. The
 * client socket and the inbox are used by that thread alone, without a lock; rules and records are
 * shared under lock_, and changed_ wakes those who wait on them. Connect bytes are put together
 * when a client is accepted, so rules about them have to be set before that.
 */
#include "tools/gatesim/GateSim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
// Lets the AVX2 functions be compiled on this processor family. They carry a target attribute of
// their own, so the rest of the code needs no AVX2 switch, and HasAvx2 is asked at run time before
// one is called.
#define GATESIM_X86 1
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "net/GateProtocol.h"
#include "net/PacketEncryptor.h"

namespace GateSimulator {
namespace GP = OvyraExtend::Game::Network::GateProtocol;
using OvyraExtend::Game::Network::PacketEncryptor;

namespace {
// Works byte by byte, so p needs no alignment. The top byte is widened to unsigned before its
// shift because 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t Le64(const uint8_t* p) { return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }
void PutLe16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Whitespace is skipped, so "0A 1b" and "0A1B" give the same two bytes, and an odd number of
// digits is refused. Empty text succeeds with no bytes, so a caller that needs some has to check
// for that.
bool ParseHex(const std::string& text, Bytes& out) {
  out.clear();
  std::string h;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) h.push_back(c);
  if (h == "-") return true;  // an empty payload
  if (h.size() % 2) return false;
  for (size_t i = 0; i < h.size(); i += 2) {
    char* end = nullptr;
    std::string byte = h.substr(i, 2);
    long v = std::strtol(byte.c_str(), &end, 16);
    if (!end || *end) return false;
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------- codec

Bytes GateCodec::InitKeyFrame(uint16_t key, unsigned p0, unsigned p1) {
  Bytes f(1 + GP::InitKeyBodySize);
  f[0] = static_cast<uint8_t>(OvyraExtend::Game::Network::Gate2CltProtocol::eInitKey);
  uint8_t* body = f.data() + 1;
  uint32_t x = 0x12345678u ^ key;
  for (int i = 0; i < GP::InitKeyBodySize; ++i) {
    x = x * 1103515245u + 12345u;
    body[i] = static_cast<uint8_t>(x >> 16);
  }
  // These writes follow the filler loop because they replace bytes it has laid down.
  body[0] = static_cast<uint8_t>(p0 - GP::InitKeyAddend);
  body[1] = static_cast<uint8_t>(p1 - GP::InitKeyAddend);
  // A place below 2 would overwrite the stored places themselves. For such a place, or one of 128
  // and up, the key byte is left out and the filler stays.
  if (p0 >= 2 && p0 < 128) body[p0] = static_cast<uint8_t>(key);
  if (p1 >= 2 && p1 < 128) body[p1] = static_cast<uint8_t>(key >> 8);
  return f;
}

// Type byte 0, then the value in eight bytes, lowest first. ReadClient passes in the clock of the
// client's ping, so the client gets its own value back.
Bytes GateCodec::PongFrame(uint64_t value) {
  Bytes f{0};
  for (int i = 0; i < 8; ++i) f.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return f;
}

Bytes GateCodec::ServerStatusFrame() { return Bytes{2}; }

// The header is the type (4 raw, 3 script), the random key and a two-byte length; the payload
// follows. Only the payload is scrambled, with a key made from the random key and the length, so
// the receiver has both in plain form before it needs them.
Bytes GateCodec::PacketFrame(bool raw, std::span<const uint8_t> payload, uint8_t randomKey) {
  Bytes f;
  f.reserve(4 + payload.size());
  f.push_back(raw ? 4 : 3);
  f.push_back(randomKey);
  // This one number goes into the header and into the scramble key, and it has 16 bits: a payload
  // may have 65535 bytes at most.
  uint16_t n = static_cast<uint16_t>(payload.size());
  PutLe16(f, n);
  f.insert(f.end(), payload.begin(), payload.end());
  // The body scramble is a plain xor, so the client's descramble does it.
  PacketEncryptor::DecryptGatePacket(f.data() + 4, n, PacketEncryptor::DecrpytGateKey(randomKey, n));
  return f;
}

namespace {
// Inline in the frame decode, where it sits on the way to the payload.
inline uint32_t PlainIndex(uint32_t scrambled, uint16_t packetKey, int32_t size) {
  // The bytes are mixed back first, since the xor applies to the mixed form. The packet key fills
  // the low 16 bits of the mask and the payload size the high ones: key 0x1234 with size 100 gives
  // 0x00641234. A wrong key or size thus yields a wrong index, and with it a wrong payload.
  uint32_t v = PacketEncryptor::MixIndexBytes(scrambled);
  return v ^ (static_cast<uint32_t>(packetKey) + 65536u * static_cast<uint32_t>(size)) ^ GP::IndexMask;
}
}  // namespace

uint32_t GateCodec::UnscrambleIndex(uint32_t scrambled, uint16_t packetKey, int32_t size) {
  return PlainIndex(scrambled, packetKey, size);
}

#if GATESIM_X86
namespace {
// The client's flag: one processor test for both sides.
inline bool HasAvx2() { return OvyraExtend::Game::Network::kHasAvx2; }
__attribute__((target("avx2"))) inline __m256i LoadWords(const uint8_t* p, int32_t word) {
  // Word offsets count 4 bytes and may be negative: -1 from q starts four bytes below it. The load
  // asks for no alignment.
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * word));
}
__attribute__((target("avx2"))) inline void StoreWords(uint8_t* p, int32_t word, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 4 * word), v);
}
// The plain words of a scrambled block from the scrambled block below: the words one lower
// are its own moved up one with the top word of the block below shifted in.
__attribute__((target("avx2"))) inline __m256i PlainBlock(__m256i cur, __m256i lower, __m256i iv) {
  // The byte shift works within 128-bit halves, so the permute first joins the top half of the
  // lower block to the bottom half of this one. With words 0-7 in lower and 8-15 in cur, moved
  // holds words 7-14.
  const __m256i moved = _mm256_alignr_epi8(cur, _mm256_permute2x128_si256(lower, cur, 0x21), 12);
  return _mm256_xor_si256(_mm256_xor_si256(cur, moved), iv);
}
// The plain words of a scrambled block from the words one lower, read as they lie.
__attribute__((target("avx2"))) inline __m256i PlainFromLower(__m256i cur, __m256i lower, __m256i iv) {
  return _mm256_xor_si256(_mm256_xor_si256(cur, lower), iv);
}
// All the words (16 or more), eight at a time from the bottom up, and the xor of the plain
// words. That xor needs no pass of its own: each plain word is its scrambled word, the one
// below and the index, so the inner words cancel and it is the last scrambled word, the
// start value and the index when the count is odd. A block's words one lower come from a
// load one word lower where that load stays inside a 64-byte line of an aligned payload
// (the second block of a line), and from the scrambled block below, kept in a register,
// for the first block of a line: a load across two lines costs two, and shuffles compete
// with the stores. Four blocks a step, their loads ahead of their stores. A block goes
// back one block late, so that the last eight words, worked out from their scrambled
// values over a block the loop also reaches, are read before it.
__attribute__((target("avx2"))) inline void UnchainAvx2(uint8_t* p, int32_t words, uint32_t index, uint32_t first,
                                                 uint32_t* plainXor) {
  // The index is the same for all words, so one copy in the eight lanes serves the whole payload.
  const __m256i iv = _mm256_set1_epi32(static_cast<int>(index));
  uint32_t last;
  // Taken now, while the word is still scrambled; the last store below replaces it.
  std::memcpy(&last, p + 4 * (words - 1), 4);
  *plainXor ^= last ^ first ^ ((words & 1) ? index : 0);
  __m256i below = LoadWords(p, 0);
  // The lowest block has no block beneath it. Its words are moved up one lane and the start value
  // is put into lane 0, which gives first, then words 0 to 6.
  const __m256i belowBottom = _mm256_blend_epi32(
      _mm256_permutevar8x32_epi32(below, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6)),
      _mm256_set1_epi32(static_cast<int>(first)), 0x01);
  // The block that goes back next, at the words just below q.
  __m256i pending = _mm256_xor_si256(_mm256_xor_si256(below, belowBottom), iv);
  // From here on q is the next block to load and pending belongs to the 32 bytes below it. Each
  // path keeps that: it stores pending before it makes a new one.
  uint8_t* q = p + 32;
  uint8_t* const stop = p + 4 * words;
  // The strict comparison leaves the last one to eight words to the step after the loops. With 16
  // words nothing here or in the loops runs. With 17, this step takes words 8-15 and the final one
  // takes 9-16.
  if (q + 32 < stop) {
    // The second block of the first line on its own: the steps start on a line.
    const __m256i cur = LoadWords(q, 0);
    const __m256i lower = LoadWords(q, -1);
    StoreWords(q, -8, pending);
    pending = PlainFromLower(cur, lower, iv);
    below = cur;
    q += 32;
  }
  for (; q + 128 < stop; q += 128) {
    // The loads have to come first: bLower begins with the top word of a's block and dLower with
    // that of c's, and the stores below turn both plain.
    const __m256i a = LoadWords(q, 0);
    const __m256i b = LoadWords(q, 8);
    const __m256i bLower = LoadWords(q, 7);
    const __m256i c = LoadWords(q, 16);
    const __m256i d = LoadWords(q, 24);
    const __m256i dLower = LoadWords(q, 23);
    StoreWords(q, -8, pending);
    StoreWords(q, 0, PlainBlock(a, below, iv));
    StoreWords(q, 8, PlainFromLower(b, bLower, iv));
    StoreWords(q, 16, PlainBlock(c, b, iv));
    pending = PlainFromLower(d, dLower, iv);
    below = d;
  }
  // Up to three more blocks, one at a time. They take their lower neighbours from the register, so
  // they need no second load.
  for (; q + 32 < stop; q += 32) {
    const __m256i cur = LoadWords(q, 0);
    StoreWords(q, -8, pending);
    pending = PlainBlock(cur, below, iv);
    below = cur;
  }
  // Both loads come before pending is stored, since they reach into its block, which is still
  // scrambled in memory. Unless the count is a multiple of eight, the two blocks overlap, but the
  // shared words get the same plain values from both stores.
  const __m256i highest = PlainFromLower(LoadWords(p, words - 8), LoadWords(p, words - 9), iv);
  StoreWords(q, -8, pending);
  StoreWords(p, words - 8, highest);
}

// The whole payload of 16 words or more on the wide path; returns the check of the plain
// bytes.
__attribute__((target("avx2"))) uint16_t DecryptWide(uint8_t* p, int32_t size, uint32_t index, uint16_t packetKey) {
  // Leaves one to four bytes as a tail: 65 bytes are 16 words and one byte, 68 bytes are 16 words
  // and four.
  const int32_t words = (size - 1) / 4;
  // Stands in for the scrambled word below word 0. The size is part of it, so a wrong length
  // spoils the first word.
  const uint32_t first = static_cast<uint32_t>(size) ^ index ^ GP::PayloadSeed;
  uint32_t plainXor = 0;
  // The one to four tail bytes are the top of the last four, read before the words change
  // and written with the last plain word's top bytes as one word after them.
  const int32_t tail = size - 4 * words;
  uint32_t lastFour, last, belowLast;
  std::memcpy(&lastFour, p + size - 4, 4);
  std::memcpy(&last, p + 4 * words - 4, 4);
  std::memcpy(&belowLast, p + 4 * words - 8, 4);
  UnchainAvx2(p, words, index, first, &plainXor);
  // One byte value unscrambles the tail, and the multiplication copies it to all four lanes. The
  // shift drops the bytes that belong to the last word and brings the tail down to bit 0, with
  // zeros above, as the check expects.
  const uint32_t tailPlain =
      (lastFour ^ (0x01010101u * (static_cast<uint8_t>(index) ^ GP::OutgoingTail))) >> (32 - 8 * tail);
  plainXor ^= tailPlain;
  // The plain last word in the low half, the tail in the high half. Shifting by the tail's length
  // leaves the payload's last four bytes: with one tail byte, bytes 1 to 3 of the word and then
  // the tail.
  const uint64_t both = (last ^ belowLast ^ index) | (static_cast<uint64_t>(tailPlain) << 32);
  const uint32_t top = static_cast<uint32_t>(both >> (8 * tail));
  std::memcpy(p + size - 4, &top, 4);
  return PacketEncryptor::FinishDataVerify(plainXor, size, packetKey);
}
}  // namespace
#endif

// For callers that want the bytes and not the check: the packet key goes into the check alone, so
// 0 does for it and the result is dropped.
void GateCodec::DecryptClientPayload(uint8_t* p, int32_t size, uint32_t index) {
  DecryptClientPayload(p, size, index, 0);
}

// Unscrambles in place and returns the check computed over the plain bytes, for comparison with
// the one in the frame header. The wide, SSE2 and scalar paths have to give the same bytes and the
// same check, so a change to one belongs in the others.
uint16_t GateCodec::DecryptClientPayload(uint8_t* p, int32_t size, uint32_t index, uint16_t packetKey) {
  // An empty payload still has a check value, so an empty frame can be verified like any other.
  if (!p || size <= 0) return PacketEncryptor::FinishDataVerify(0, 0, packetKey);
#if GATESIM_X86
  // 64 bytes make just 15 words, since the tail keeps at least one byte, so 65 is the first size
  // the wide path can take.
  if (size >= 65 && HasAvx2()) return DecryptWide(p, size, index, packetKey);  // 16 words or more
#endif
  uint32_t plainXor = 0;  // of the plain words, for the check, taken as they come out
  // At least one byte is left to the tail loop: 5 bytes are one word and one tail byte, and 4 or
  // fewer are all tail.
  int32_t words = size >= 5 ? (size - 1) / 4 : 0;
  if (words > 0) {
    // plain word j = scrambled j ^ scrambled j-1 ^ index. From the last word down, each
    // step still finds its predecessor scrambled, so blocks of words can go at once.
    const uint32_t first = static_cast<uint32_t>(size) ^ index ^ GP::PayloadSeed;
    // Words from j upward are plain, those below it still scrambled. Both loops keep this as they
    // count j down.
    int32_t j = words;
    auto scalarDownTo = [&](int32_t stop) {
      while (j > stop) {
        --j;
        uint32_t s, prev;
        std::memcpy(&s, p + 4 * j, 4);
        if (j > 0)
          std::memcpy(&prev, p + 4 * j - 4, 4);
        else
          prev = first;
        uint32_t plain = s ^ prev ^ index;
        plainXor ^= plain;
        std::memcpy(p + 4 * j, &plain, 4);
      }
    };
#if defined(__SSE2__)
    const __m128i iv = _mm_set1_epi32(static_cast<int>(index));
    __m128i sum = _mm_setzero_si128();
    // The lowest word of a block needs the word below it, so word 0 stays out. With 9 words the
    // blocks are 5-8 and 1-4, and the scalar step does word 0 with the start value.
    while (j - 4 >= 1) {
      j -= 4;
      __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * j));
      __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * j - 4));
      __m128i plain = _mm_xor_si128(_mm_xor_si128(cur, prev), iv);
      sum = _mm_xor_si128(sum, plain);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * j), plain);
    }
    // Folds the four lanes into one: the first shuffle swaps the halves, the second swaps
    // neighbours, and lane 0 ends up with the xor of all four.
    sum = _mm_xor_si128(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_xor_si128(sum, _mm_shuffle_epi32(sum, 0xB1));
    plainXor ^= static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
#endif
    scalarDownTo(0);
  }
  uint8_t t = static_cast<uint8_t>(index) ^ GP::OutgoingTail;
  for (int32_t off = 4 * words; off < size; ++off) {
    p[off] ^= t;
    // Puts each tail byte where it would lie in a word, so the check sees the tail as one more
    // word filled up with zeros. DecryptWide does the same with its shift.
    plainXor ^= static_cast<uint32_t>(p[off]) << (8 * (off & 3));
  }
  return PacketEncryptor::FinishDataVerify(plainXor, size, packetKey);
}

// Returns the bytes used, 0 when more are needed, or -1 for a type the gate does not take. Until
// the frame is complete the input is left as it was, so the caller can try again with more bytes.
// The payload pointer points into the input and lasts no longer than it.
int GateCodec::DecodeInPlace(std::span<uint8_t> in, uint16_t packetKey, ClientFrame& out, uint8_t** payload,
                             int32_t* payloadSize) {
  *payload = nullptr;
  *payloadSize = 0;
  if (in.empty()) return 0;
  uint8_t type = in[0];
  // Checked before the length, so a stream that makes no sense is refused at its first byte.
  if (type > 2) return -1;
  // Both forms need 9 bytes: a ping is its type and an 8-byte clock, a packet header is type,
  // index (4), check (2) and length (2).
  if (in.size() < 9) return 0;
  out.type = type;
  out.index = 0;
  out.check = 0;
  out.checkOk = true;
  out.pingClock = 0;
  if (type == 0) {
    out.pingClock = Le64(in.data() + 1);
    return 9;
  }
  // The length is plain, and it has to be read first because the index is unscrambled with it.
  uint16_t n = Le16(in.data() + 7);
  if (in.size() < 9u + n) return 0;
  out.check = Le16(in.data() + 5);
  out.index = PlainIndex(Le32(in.data() + 1), packetKey, n);
  uint8_t* p = in.data() + 9;
  // A wrong check does not stop the decoding: the frame is used up and reported with checkOk
  // false, and the caller judges it.
  out.checkOk = DecryptClientPayload(p, n, out.index, packetKey) == out.check;
  *payload = p;
  *payloadSize = n;
  return 9 + n;
}

// Decodes a copy, so the caller's bytes stay scrambled and an incomplete frame can be parsed again
// later. In the result the payload is an owned copy as well.
int GateCodec::ParseClientFrame(std::span<const uint8_t> in, uint16_t packetKey, ClientFrame& out) {
  // Limits the copy to one frame. With several frames waiting, the bytes of the later ones are not
  // copied each time.
  size_t need = std::min<size_t>(in.size(), 9);
  if (in.size() >= 9 && in[0] != 0) need = std::min<size_t>(in.size(), 9u + Le16(in.data() + 7));
  // The copy placed with its payload on a 32-byte boundary, for the unscramble's wide steps.
  Bytes copy(need + 31);
  // The step from the payload's place to the next 32-byte boundary: an address whose low five bits
  // are 9 gives 23. The 31 spare bytes make room for the largest step.
  const size_t lead = (0 - reinterpret_cast<uintptr_t>(copy.data() + GP::ClientHeaderSize)) & 31;
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (need) std::memcpy(copy.data() + lead, in.data(), need);
  uint8_t* p;
  int32_t n;
  out = ClientFrame{};
  int used = DecodeInPlace(std::span<uint8_t>(copy.data() + lead, need), packetKey, out, &p, &n);
  if (used > 0 && n > 0) out.payload.assign(p, p + n);
  return used;
}

// ---------------------------------------------------------------- server

GateSim::GateSim() = default;
// A std::thread destroyed while joinable ends the program, so the server thread is joined first.
GateSim::~GateSim() { Stop(); }

// Binds to the loopback address, so the gate is reached from this machine alone. On a server that
// runs already it returns true and keeps the old port, whatever was asked for.
bool GateSim::Start(uint16_t port) {
  if (thread_.joinable()) return true;
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 8) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // With port 0 the system chooses a free one, and this reads back which.
  socklen_t len = sizeof a;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // A byte written to this pipe ends the poll in Run early. Non-blocking ends let Run drain it
  // until it is empty, and keep Push from hanging on a full one.
  int p[2];
  if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wakeR_ = p[0];
  wakeW_ = p[1];
  stop_.store(false);
  // Started last, because Run reads the descriptors and the stop flag from its first turn.
  thread_ = std::thread([this] { Run(); });
  return true;
}

// The order matters: the flag first, then the wake-up, then the join, and only then the closing of
// descriptors the thread was polling. Run closes the client itself on its way out. A second call
// finds no thread and returns.
void GateSim::Stop() {
  if (!thread_.joinable()) return;
  stop_.store(true);
  char c = 1;
  [[maybe_unused]] ssize_t w = ::write(wakeW_, &c, 1);
  thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  ::close(wakeR_);
  ::close(wakeW_);
  listenFd_ = wakeR_ = wakeW_ = -1;
}

// Queues the action and wakes the server thread, which does the sending; the caller does not wait
// for it. Actions are carried out in the order they came.
void GateSim::Push(Action a) {
  {
    std::lock_guard<std::mutex> g(lock_);
    actions_.push_back(std::move(a));
  }
  char c = 1;
  [[maybe_unused]] ssize_t w = ::write(wakeW_, &c, 1);
}

void GateSim::Send(Bytes bytes) { Push(Action{Action::kSend, std::move(bytes), {}, 0}); }
// The offsets are positions in bytes, not lengths of pieces; WriteSplit tells which of them count.
void GateSim::SendSplit(Bytes bytes, std::vector<size_t> offsets, int gapMs) {
  Push(Action{Action::kSplit, std::move(bytes), std::move(offsets), gapMs});
}
void GateSim::DropClient() { Push(Action{Action::kDrop, {}, {}, 0}); }

// Adds a lasting rule, not a single answer: it fires for each frame of its kind that starts with
// the prefix. When several rules match, they fire in the order they were added, and an empty
// prefix matches every frame of the kind.
void GateSim::AddReply(bool requestRaw, Bytes prefix, bool replyRaw, Bytes reply, bool dropAfter) {
  std::lock_guard<std::mutex> g(lock_);
  replies_.push_back(Reply{requestRaw, std::move(prefix), replyRaw, std::move(reply), dropAfter});
}

// A rule without a reply that holds back the matching rules added after it. Placed between two
// replies with the same prefix, it puts time between them.
void GateSim::AddReplyPause(bool requestRaw, Bytes prefix, int pauseMs) {
  std::lock_guard<std::mutex> g(lock_);
  replies_.push_back(Reply{requestRaw, std::move(prefix), true, {}, false, pauseMs});
}

// Answers walks that end within the radius around x, z, given in scene units. HandleFrame converts
// the client's hundredths before it compares.
void GateSim::AddGate(double x, double z, double radius, bool replyRaw, Bytes reply) {
  std::lock_guard<std::mutex> g(lock_);
  gates_.push_back(Gate{x, z, radius, replyRaw, std::move(reply)});
}

// Expects finished frames, header included. They go out behind the init key in the order they were
// added, to each client that connects.
void GateSim::AddOnConnect(Bytes frameBytes) {
  std::lock_guard<std::mutex> g(lock_);
  onConnect_.push_back(std::move(frameBytes));
}

// Sends everything or returns false. A false result also means there is no client, so later writes
// after a lost connection end at once.
bool GateSim::WriteAll(const uint8_t* p, size_t n) {
  while (n > 0 && clientFd_ >= 0) {
    // Without this flag, writing to a client that has gone would raise SIGPIPE and could end the
    // whole process; this way it comes back as an error.
    ssize_t w = ::send(clientFd_, p, n, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pf{clientFd_, POLLOUT, 0};
        ::poll(&pf, 1, 50);
        if (stop_.load()) return false;
        continue;
      }
      CloseClient();
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return clientFd_ >= 0;
}

void GateSim::OnAccept(int fd) {
  if (clientFd_ >= 0) CloseClient();  // one client at a time: the newest wins
  clientFd_ = fd;
  // Turns off the joining of small writes, so the pieces from WriteSplit can leave one by one.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A half frame left by the previous client must not be joined to the new one's first bytes.
  inbox_.clear();
  Bytes first;
  std::vector<size_t> cuts;
  bool drop;
  // The init key and the connect frames form one buffer, so the cuts count from the init key's
  // first byte when it is sent.
  if (autoInitKey_.load()) first = GateCodec::InitKeyFrame(packetKey_.load());
  {
    std::lock_guard<std::mutex> g(lock_);
    ++accepted_;
    clientConnected_ = true;
    // Each client fights the world afresh.
    combatHp_ = combatHpStart_;
    // Drops of the last fight can no longer be picked up. Frames, pings, triggers, the walk and
    // the log do go on across clients, so their counts are totals.
    drops_.clear();
    for (auto& f : onConnect_) first.insert(first.end(), f.begin(), f.end());
    cuts = onConnectCuts_;
    drop = dropOnConnect_;
  }
  changed_.notify_all();
  // Runs after the notification and without the lock, so WaitAccepted may return before these
  // bytes have been sent.
  WriteSplit(first, cuts, 5);
  if (drop) CloseClient();
}

// Offsets should rise. One that does not go beyond the last cut, or that reaches the end, is
// passed over: 10 bytes with cuts at 4, 4 and 20 go out as 4 and 6 bytes. The pauses hold up the
// server thread.
void GateSim::WriteSplit(const Bytes& bytes, const std::vector<size_t>& offsets, int gapMs) {
  size_t from = 0;
  for (size_t cut : offsets) {
    if (cut <= from || cut >= bytes.size()) continue;
    WriteAll(bytes.data() + from, cut - from);
    from = cut;
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
  }
  if (from < bytes.size()) WriteAll(bytes.data() + from, bytes.size() - from);
}

// Takes lock_ itself, so it must not be called with the lock held. The -1 it leaves in clientFd_
// is how the loops in WriteAll, ReadClient and Run learn that the client is gone.
void GateSim::CloseClient() {
  if (clientFd_ < 0) return;
  ::close(clientFd_);
  clientFd_ = -1;
  {
    std::lock_guard<std::mutex> g(lock_);
    clientConnected_ = false;
  }
  changed_.notify_all();
}

void GateSim::ReadClient() {
  uint8_t buf[65536];
  // The socket is not put into non-blocking mode, so the flag keeps this one read from holding up
  // the server thread.
  ssize_t n = ::recv(clientFd_, buf, sizeof buf, MSG_DONTWAIT);
  // Zero bytes mean the client closed its side. EAGAIN and EINTR mean there is nothing to read
  // now, and the client stays.
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    CloseClient();
    return;
  }
  if (n < 0) return;
  // TCP keeps no frame borders: a read may bring half a frame or several, so what is incomplete
  // waits here for the next read.
  inbox_.insert(inbox_.end(), buf, buf + n);
  {
    std::lock_guard<std::mutex> g(lock_);
    bytesReceived_ += static_cast<size_t>(n);
  }
  size_t used = 0;
  for (;;) {
    ClientFrame f;
    int c = GateCodec::ParseClientFrame(std::span<const uint8_t>(inbox_).subspan(used), packetKey_.load(), f);
    if (c == 0) break;
    if (c < 0) {
      CloseClient();  // a stream the gate cannot read: it hangs up, as a gate would
      return;
    }
    used += static_cast<size_t>(c);
    if (f.type == 0) {
      {
        std::lock_guard<std::mutex> g(lock_);
        ++pings_;
      }
      changed_.notify_all();
      // With pongs switched off the ping is still counted, so a client can be watched while it
      // goes unanswered.
      if (answerPings_.load()) {
        Bytes pong = GateCodec::PongFrame(f.pingClock);
        WriteAll(pong.data(), pong.size());
      }
    } else {
      {
        std::lock_guard<std::mutex> g(lock_);
        frames_.push_back(f);
        // The two describers look for different message bytes, 5 and 6 against 0 to 4, so a frame
        // adds at most one line to the log here.
        if (f.type == 1)
          if (std::string line = GateCodec::DescribeActorPosition(f.payload); !line.empty()) log_.push_back(line);
        if (f.type == 1)
          if (std::string line = GateCodec::DescribeWalk(f.payload); !line.empty()) {
            walk_.push_back(line);
            log_.push_back(line);
          }
      }
      // Waiters are told that the frame came before it is handled, so WaitFrames may return while
      // its answers are still to be sent.
      changed_.notify_all();
      HandleFrame(f);
    }
    // Handling a frame can close the client, by a drop rule or a failed write. The rest of the
    // inbox is then of no use, and the next OnAccept clears it.
    if (clientFd_ < 0) return;
  }
  // The handled frames are removed in one go after the loop, since erasing from the front moves
  // what remains.
  inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(used));
}

// Needs the message byte and three 4-byte numbers, 13 bytes in all, and gives an empty string for
// anything else. The message 5 with id 1, x 10 and z 20 becomes "raw 5 placed: id 1 x 10 z 20 ->
// scene (10.0, 20.0)".
std::string GateCodec::DescribeActorPosition(std::span<const uint8_t> p) {
  if (p.size() < 13 || (p[0] != 5 && p[0] != 6)) return {};
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 | static_cast<uint32_t>(p[at + 2]) << 16 |
           static_cast<uint32_t>(p[at + 3]) << 24;
  };
  const uint32_t id = u32(1), x = u32(5), z = u32(9);
  // The client sends whole scene units, truncated toward zero.
  char line[160];
  std::snprintf(line, sizeof line, "raw %u %s: id %u x %u z %u -> scene (%.1f, %.1f)", static_cast<unsigned>(p[0]),
                p[0] == 5 ? "placed" : "move request", id, x, z, static_cast<double>(x), static_cast<double>(z));
  return line;
}

// Gives an empty string for a message that has nothing to do with walking. Messages 0, 1, 2 and 4
// of the wrong size give a "walk bad" line instead, so that a malformed walk shows up in the
// record.
std::string GateCodec::DescribeWalk(std::span<const uint8_t> p) {
  if (p.empty()) return {};
  auto u32 = [&](size_t at) -> uint32_t {
    if (at + 4 > p.size()) return 0;
    return static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 | static_cast<uint32_t>(p[at + 2]) << 16 |
           static_cast<uint32_t>(p[at + 3]) << 24;
  };
  auto length = [&](size_t want, const char* name) -> std::string {
    if (p.size() == want) return {};
    return std::string("walk bad ") + name + " length " + std::to_string(p.size());
  };
  char line[200];
  switch (p[0]) {
    case 0:
    // Start and change of direction share one layout: the message byte and five 4-byte numbers, 21
    // bytes.
    case 2: {
      const char* name = p[0] == 0 ? "begin" : "change";
      if (std::string bad = length(21, name); !bad.empty()) return bad;
      std::snprintf(line, sizeof line, "walk %s %u %u -> %u %u scene %u", name, u32(1), u32(5), u32(9), u32(13), u32(17));
      return line;
    }
    case 1:
      if (std::string bad = length(13, "end"); !bad.empty()) return bad;
      std::snprintf(line, sizeof line, "walk end %u %u scene %u", u32(1), u32(5), u32(9));
      return line;
    case 4: {
      if (std::string bad = length(3, "dir"); !bad.empty()) return bad;
      // The angle is signed, so FF FF is -1 and not 65535.
      const int16_t angle = static_cast<int16_t>(static_cast<uint16_t>(p[1] | p[2] << 8));
      std::snprintf(line, sizeof line, "walk dir %d", static_cast<int>(angle));
      return line;
    }
    case 3: {
      // Message 3 covers the battle commands. The trigger and the two jumps count as walking; an
      // attack gives an empty string and is left to HandleBattle.
      auto d = BattleCodec::Decode(p.data(), p.size());
      if (!d) return {};
      auto f = [&](const char* k) { return static_cast<long long>(d->fields[k]); };
      if (d->name == "eTrigger") {
        std::snprintf(line, sizeof line, "walk trigger %lld", f("trigger"));
      } else if (d->name == "eJump") {
        std::snprintf(line, sizeof line, "walk jump %lld %lld -> %lld %lld", f("startX"), f("startZ"), f("endX"),
                      f("endZ"));
      } else if (d->name == "eBigJump") {
        std::snprintf(line, sizeof line, "walk bigjump %lld %lld -> %lld %lld %lld last %lld clip %lld", f("startX"),
                      f("startZ"), f("endX"), f("endY"), f("endZ"), f("last"), f("clip"));
      } else {
        return {};
      }
      return line;
    }
    default:
      return {};
  }
}

std::vector<std::string> GateSim::Walk() const {
  std::lock_guard<std::mutex> g(lock_);
  return walk_;
}

// Counts lines since the simulator was made, bad-length ones included, not those since the call.
bool GateSim::WaitWalk(size_t n, int timeoutMs) const {
  return WaitFor([&] { return walk_.size() >= n; }, timeoutMs);
}

std::vector<std::string> GateSim::Log() const {
  std::lock_guard<std::mutex> g(lock_);
  return log_;
}

// A value such as "$show" is a place holder: HandleBattle puts in the number from that field of
// the client's command when it arrives.
void GateSim::AddBattleReply(std::string clientCommand, std::string serverCommand, BattleCodec::Values values) {
  std::lock_guard<std::mutex> g(lock_);
  battleReplies_.push_back({std::move(clientCommand), std::move(serverCommand), std::move(values)});
}
// Adds two rules for one request, fired in this order: the first echoes the wanted shape with no
// waiting time, the second sends the whole wait, which is the shape's time plus the extra wait.
// With 30 and 10 the second carries 40.
void GateSim::AnswerChangeShow(uint32_t actor, uint32_t showCD, uint32_t waitCD) {
  const std::string a = std::to_string(actor);
  AddBattleReply("eChangeShow", "eChangeShow",
                 {{"actor", a}, {"show", "$show"}, {"showCD", std::to_string(showCD)}, {"waitCD", "0"}});
  AddBattleReply("eChangeShow", "eChangeShowWaitCD",
                 {{"actor", a}, {"waitCD", std::to_string(std::min<uint64_t>(uint64_t{showCD} + waitCD, UINT32_MAX))}});
}
// A passive skill of 0 means there is none, and then only the cool-down is sent.
void GateSim::AnswerSpecialSkill(uint32_t cdMs, uint32_t passiveSkill) {
  AddBattleReply("eSpecialSkill", "eSpecialSkillCD", {{"ms", std::to_string(cdMs)}});
  if (passiveSkill != 0) AddBattleReply("eSpecialSkill", "eFirePassiveSkill", {{"skill", std::to_string(passiveSkill)}});
}
void GateSim::SetCombat(bool on) {
  std::lock_guard<std::mutex> g(lock_);
  combat_ = on;
}
// Sets the fight in progress and the state that OnAccept restores, so a reconnecting client meets
// the actor with these hit points again.
void GateSim::SetCombatHp(uint32_t actor, int64_t hp, int64_t maxHp) {
  std::lock_guard<std::mutex> g(lock_);
  combatHp_[actor] = {hp, maxHp};
  combatHpStart_[actor] = {hp, maxHp};
}
void GateSim::SetCombatDamage(int64_t damage) {
  std::lock_guard<std::mutex> g(lock_);
  combatDamage_ = damage;
}
// Empty for an actor that was given no hit points; such an actor cannot be hurt either.
std::optional<std::pair<int64_t, int64_t>> GateSim::CombatHp(uint32_t actor) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = combatHp_.find(actor);
  if (it == combatHp_.end()) return std::nullopt;
  return it->second;
}
// One plan for a monster: a second call replaces the first. AnnounceDrop uses it when HandleBattle
// brings the monster down to 0.
void GateSim::SetCombatDrop(uint32_t monster, uint32_t drop, uint32_t tableId, uint8_t configType) {
  std::lock_guard<std::mutex> g(lock_);
  combatDrops_[monster] = DropPlan{drop, tableId, configType};
}
// The position decides where the monster's drop is placed. It has the units of the placement
// message, because AnnounceDrop copies it into one unchanged.
void GateSim::SetActorPos(uint32_t actor, uint32_t x, uint32_t z) {
  std::lock_guard<std::mutex> g(lock_);
  positions_[actor] = {x, z};
}
// The drop id is expected right behind the prefix. An empty prefix turns the handling of pick-ups
// off.
void GateSim::SetPickDropRequest(Bytes prefix) {
  std::lock_guard<std::mutex> g(lock_);
  pickDropPrefix_ = std::move(prefix);
}
std::vector<uint32_t> GateSim::Drops() const {
  std::lock_guard<std::mutex> g(lock_);
  return drops_;
}
// Also true at once when no drop was announced yet, so wait for the monster's death first.
bool GateSim::WaitDropsGone(int timeoutMs) const {
  return WaitFor([&] { return drops_.empty(); }, timeoutMs);
}
// Notes where a placement or move end puts an actor, so that a later drop lands there. The inner
// block ends before Send, because Push takes the same lock.
void GateSim::SendRaw(std::span<const uint8_t> payload) {
  {
    std::lock_guard<std::mutex> g(lock_);
    NotePosition(payload);
  }
  Send(GateCodec::PacketFrame(true, payload));
}
namespace {
// Raw 34: the server's lock of the local player's target.
Bytes LockTargetPayload(uint32_t actor) {
  return Bytes{34, static_cast<uint8_t>(actor), static_cast<uint8_t>(actor >> 8), static_cast<uint8_t>(actor >> 16),
               static_cast<uint8_t>(actor >> 24)};
}
}  // namespace

void GateSim::SendLockTarget(uint32_t actor) { SendRaw(LockTargetPayload(actor)); }

// The caller holds lock_. A payload of another kind is ignored, and the latest position of an
// actor replaces the earlier one.
void GateSim::NotePosition(std::span<const uint8_t> p) {
  // 5 (placement) and 1 (move end) both start: id, x, z.
  if (p.size() < 13 || (p[0] != 5 && p[0] != 1)) return;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 | static_cast<uint32_t>(p[at + 2]) << 16 |
           static_cast<uint32_t>(p[at + 3]) << 24;
  };
  positions_[u32(1)] = {u32(5), u32(9)};
}

// Runs on the server thread and writes directly, after lock_ is released. A monster without a plan
// leaves nothing, and one whose position was not noted drops its item at 0, 0.
void GateSim::AnnounceDrop(uint32_t monster) {
  DropPlan plan{};
  std::pair<uint32_t, uint32_t> at{0, 0};
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = combatDrops_.find(monster);
    if (it == combatDrops_.end()) return;
    plan = it->second;
    if (auto p = positions_.find(monster); p != positions_.end()) at = p->second;
    // Recorded before the packets go out, so a quick pick-up request finds the id in the list.
    drops_.push_back(plan.drop);
    log_.push_back("drop " + std::to_string(plan.drop) + " announced where " + std::to_string(monster) + " died");
  }
  changed_.notify_all();
  auto le = [](Bytes& b, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  Bytes create{18}, place{5}, desc{51}, end{15};
  le(create, plan.drop, 4);
  le(create, plan.tableId, 4);
  create.push_back(2);  // a drop
  create.push_back(plan.configType);
  le(place, plan.drop, 4);
  le(place, at.first, 4);
  le(place, at.second, 4);
  le(desc, plan.drop, 4);
  // These widths add up to 26 zero bytes behind the id. Their sum fixes the packet's length, so it
  // has to stay the same.
  for (int width : {4, 4, 8, 8, 1, 1}) le(desc, 0, width);  // nobody's, unprotected
  le(end, plan.drop, 4);
  // The packet that creates the drop goes first, since the others refer to it by its id.
  for (const Bytes* b : {&create, &place, &desc, &end}) {
    Bytes frame = GateCodec::PacketFrame(true, *b);
    WriteAll(frame.data(), frame.size());
  }
}

void GateSim::HandlePickDrop(const ClientFrame& f) {
  uint32_t id = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    const Bytes& prefix = pickDropPrefix_;
    if (prefix.empty() || f.payload.size() < prefix.size() + 4 ||
        !std::equal(prefix.begin(), prefix.end(), f.payload.begin()))
      return;
    // Four bytes, lowest first, straight after the prefix; the size test above made sure that they
    // are there.
    const uint8_t* p = f.payload.data() + prefix.size();
    id = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
    auto it = std::find(drops_.begin(), drops_.end(), id);
    // A second request for the same drop ends here too, because the first one took the id off the
    // list. It is logged and gets no answer.
    if (it == drops_.end()) {
      log_.push_back("pick-up of unknown drop " + std::to_string(id) + " ignored");
      return;
    }
    drops_.erase(it);
    log_.push_back("drop " + std::to_string(id) + " picked up");
  }
  changed_.notify_all();
  Bytes remove{8, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
               static_cast<uint8_t>(id >> 24)};
  Bytes frame = GateCodec::PacketFrame(true, remove);
  WriteAll(frame.data(), frame.size());
}

std::vector<int32_t> GateSim::Triggers() const {
  std::lock_guard<std::mutex> g(lock_);
  return triggers_;
}

// Writes at once instead of going through Push, so it is for the server thread alone and must not
// be called with lock_ held: a failed write calls CloseClient, which locks.
void GateSim::SendBattle(const std::string& command, const BattleCodec::Values& values) {
  std::string why;
  auto payload = BattleCodec::Build(command, values, &why);
  if (!payload) return;  // script lines were checked when they were read
  Bytes frame = GateCodec::PacketFrame(true, *payload);
  WriteAll(frame.data(), frame.size());
}

// Sends the scripted replies to a battle command first and then, with combat on, works out a hit
// for an attack. Packets that Decode does not know pass without effect.
void GateSim::HandleBattle(const ClientFrame& f) {
  auto d = BattleCodec::Decode(f.payload.data(), f.payload.size());
  if (!d) return;
  std::vector<BattleReply> replies;
  bool combat;
  int64_t damage;
  {
    std::lock_guard<std::mutex> g(lock_);
    // The rules are copied, so the place holders can be filled in for this one command and the
    // sending can go on without the lock.
    for (const auto& r : battleReplies_)
      if (r.clientCommand == d->name) replies.push_back(r);
    combat = combat_;
    damage = combatDamage_;
    if (d->name == "eTrigger") triggers_.push_back(static_cast<int32_t>(d->fields["trigger"]));
  }
  if (d->name == "eTrigger") changed_.notify_all();
  for (auto& r : replies) {
    for (auto& [k, v] : r.values)
      if (v.size() > 1 && v[0] == '$') {
        // "$target" takes the number the client sent as target; a name the command does not have
        // gives 0.
        auto it = d->fields.find(v.substr(1));
        v = it == d->fields.end() ? "0" : std::to_string(it->second);
      }
    SendBattle(r.serverCommand, r.values);
  }
  if (!combat || (d->name != "eNormalAttack" && d->name != "eSkillAttack")) return;
  const uint32_t target = static_cast<uint32_t>(d->fields["target"]);
  int64_t hp = 0, maxHp = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = combatHp_.find(target);
    // An attack on nobody, or on an actor without hit points set, gets no hit. Scripted replies
    // have gone out already.
    if (target == 0 || it == combatHp_.end()) return;
    if (it->second.first <= 0) return;  // already dead
    // Hit points stop at 0: 30 less a damage of 50 leaves 0, while eStruck still reports 50.
    it->second.first = std::max<int64_t>(0, it->second.first - damage);
    hp = it->second.first;
    maxHp = it->second.second;
  }
  changed_.notify_all();
  const std::string t = std::to_string(target), h = std::to_string(hp), m = std::to_string(maxHp);
  // The hit, the new hit points, then the death and its drop. Death is sent once, because later
  // attacks return at the check for a dead target.
  SendBattle("eStruck", {{"actor", t}, {"hp", h}, {"maxHp", m}, {"damage", std::to_string(damage)}});
  SendBattle("eSyncHP", {{"actor", t}, {"hp", h}, {"maxHp", m}});
  if (hp == 0) {
    SendBattle("eDie", {{"actor", t}});
    AnnounceDrop(target);
  }
}

// The built-in answers to battle commands and pick-ups go out before the scripted ones, and the
// answers of gates come last. Matches are collected under the lock and sent after it is released.
void GateSim::HandleFrame(const ClientFrame& f) {
  if (f.type == 1) HandleBattle(f);
  if (f.type == 2) HandlePickDrop(f);
  std::vector<Reply> matches;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (auto& r : replies_) {
      bool kind = r.requestRaw == (f.type == 1);
      bool prefix = f.payload.size() >= r.prefix.size() && std::equal(r.prefix.begin(), r.prefix.end(), f.payload.begin());
      if (kind && prefix) {
        matches.push_back(r);
        // A scripted raw reply may place an actor, so its position is noted as in SendRaw; the
        // lock is held already.
        if (r.replyRaw) NotePosition(r.reply);
      }
    }
    // A walk end: x and z in hundredths from offset 1.
    if (f.type == 1 && f.payload.size() == 13 && f.payload[0] == 1) {
      auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(f.payload[at]) | static_cast<uint32_t>(f.payload[at + 1]) << 8 |
               static_cast<uint32_t>(f.payload[at + 2]) << 16 | static_cast<uint32_t>(f.payload[at + 3]) << 24;
      };
      // A client value of 1250 is 12.5 scene units, the measure in which the gates are given.
      const double x = u32(1) / 100.0, z = u32(5) / 100.0;
      for (const Gate& gate : gates_) {
        const double dx = x - gate.x, dz = z - gate.z;
        // Squares are compared, which needs no root. A walk that ends exactly on the edge counts
        // as inside.
        if (dx * dx + dz * dz > gate.radius * gate.radius) continue;
        char line[120];
        std::snprintf(line, sizeof line, "walk reached the gate at (%.1f, %.1f)", gate.x, gate.z);
        walk_.push_back(line);
        log_.push_back(line);
        // Goes behind the matching rules. The gate stays in place, so each walk that ends in it is
        // answered again, and overlapping gates all answer.
        matches.push_back(Reply{true, {}, gate.replyRaw, gate.reply, false});
      }
    }
  }
  changed_.notify_all();
  // A pause delays its own rule and those after it. After a drop the remaining replies have no
  // effect, since WriteAll finds no client.
  for (auto& r : matches) {
    if (r.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.pauseMs));
    if (!r.reply.empty()) {
      Bytes frame = GateCodec::PacketFrame(r.replyRaw, r.reply);
      WriteAll(frame.data(), frame.size());
    }
    if (r.dropAfter) CloseClient();
  }
}

// The server thread's loop: it sleeps in poll, then takes a new client, reads the present one and
// sends what is queued. The 10 ms limit means that a change of the stop or stall flag is noticed
// soon even without a wake-up.
void GateSim::Run() {
  while (!stop_.load()) {
    pollfd fds[3];
    int n = 0;
    fds[n++] = {wakeR_, POLLIN, 0};
    fds[n++] = {listenFd_, POLLIN, 0};
    // While stalled, the client is neither polled nor read, so its data piles up in the socket
    // buffers. Queued actions are still sent.
    bool watchClient = clientFd_ >= 0 && !stall_.load();
    if (watchClient) fds[n++] = {clientFd_, POLLIN, 0};
    ::poll(fds, static_cast<nfds_t>(n), 10);
    if (fds[0].revents & POLLIN) {
      char drain[64];
      // Empties the pipe, or one old byte would end each later poll at once.
      while (::read(wakeR_, drain, sizeof drain) > 0) {
      }
    }
    if (fds[1].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) OnAccept(fd);
    }
    // The third slot was filled only if watchClient was true. It may belong to a client that
    // OnAccept has just replaced; ReadClient then looks at the new socket, and its read does not
    // wait.
    if (watchClient && clientFd_ >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) ReadClient();
    // Actions wait for a client to act on.
    while (clientFd_ >= 0 && !stop_.load()) {
      Action a;
      {
        // One action at a time is taken under the lock and carried out without it, so others can
        // go on queueing. After a drop the loop ends, and what is left waits for the next client.
        std::lock_guard<std::mutex> g(lock_);
        if (actions_.empty()) break;
        a = std::move(actions_.front());
        actions_.pop_front();
      }
      if (a.kind == Action::kDrop) {
        CloseClient();
      } else if (a.kind == Action::kSend) {
        WriteAll(a.bytes.data(), a.bytes.size());
      } else {
        WriteSplit(a.bytes, a.offsets, a.gapMs);
      }
    }
  }
  CloseClient();
}

// ---------------------------------------------------------------- observation

template <class Pred>
bool GateSim::WaitFor(Pred p, int timeoutMs) const {
  // The predicate runs with lock_ held: it reads the members directly and must not call the
  // getters, which lock too. A condition that is met already returns true at once, and a timeout
  // returns the predicate's last answer.
  std::unique_lock<std::mutex> g(lock_);
  return changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), p);
}

// A copy made under the lock, so the caller can go through it while the server records more.
std::vector<ClientFrame> GateSim::Frames() const {
  std::lock_guard<std::mutex> g(lock_);
  return frames_;
}
size_t GateSim::FrameCount() const {
  std::lock_guard<std::mutex> g(lock_);
  return frames_.size();
}
size_t GateSim::PingCount() const {
  std::lock_guard<std::mutex> g(lock_);
  return pings_;
}
int GateSim::Accepted() const {
  std::lock_guard<std::mutex> g(lock_);
  return accepted_;
}
bool GateSim::ClientConnected() const {
  std::lock_guard<std::mutex> g(lock_);
  return clientConnected_;
}
// Counts what came off the socket, headers, pings and incomplete frames included, over all
// clients.
size_t GateSim::BytesReceived() const {
  std::lock_guard<std::mutex> g(lock_);
  return bytesReceived_;
}
// The number is a total since the start: to wait for one more frame, take FrameCount first and ask
// for one above it.
bool GateSim::WaitFrames(size_t n, int t) const { return WaitFor([&] { return frames_.size() >= n; }, t); }
bool GateSim::WaitPings(size_t n, int t) const { return WaitFor([&] { return pings_ >= n; }, t); }
bool GateSim::WaitAccepted(int n, int t) const { return WaitFor([&] { return accepted_ >= n; }, t); }
bool GateSim::WaitClientGone(int t) const { return WaitFor([&] { return !clientConnected_; }, t); }
bool GateSim::WaitBytes(size_t n, int t) const { return WaitFor([&] { return bytesReceived_ >= n; }, t); }

// ---------------------------------------------------------------- scripts

namespace {
// The rest of a line as field=value pairs.
bool ReadFields(std::istream& in, BattleCodec::Values& values, std::string* why) {
  // Words are split at whitespace, so a value cannot contain a space. The first equals sign
  // divides, "clip=" gives an empty value, and a repeated name keeps its last value. Whether a
  // field exists is left to Build.
  std::string pair;
  while (in >> pair) {
    auto eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) {
      *why = "a battle field is name=value: " + pair;
      return false;
    }
    values[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  return true;
}
// World packets named in scripts: another player's fishing stage (44), a wedding
// procession's announcement (13 of kind 14, then 5 and 15), its updates (42) and the local
// player's locked target (34).
void PutLe(Bytes& b, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WorldPackets(const std::string& verb, std::istream& in, std::vector<Bytes>& out, std::string* why) {
  // The packets are appended in sending order; the caller makes each one a raw rule with the same
  // prefix. On bad input the comma expressions set the message and yield false. "fish 7 3" gives
  // 44, then 07 00 00 00, 08 00 00 00 and 03.
  if (verb == "fish") {
    uint32_t id = 0, stage = 0;
    if (!(in >> id >> stage) || stage > 255) return *why = "fish needs a player id and a stage (0 to 255)", false;
    Bytes b{44};
    PutLe(b, id, 4);
    PutLe(b, stage ? 8u : 0u, 4);  // the fishing bit while a stage is shown
    b.push_back(static_cast<uint8_t>(stage));
    out.push_back(std::move(b));
    return true;
  }
  if (verb == "wedding") {
    uint32_t id = 0, table = 0, job = 0;
    double x = 0, z = 0;
    // The table and job ids go out in two bytes each, hence their limit. The place is sent as
    // unsigned hundredths, so negative coordinates are refused.
    if (!(in >> id >> table >> job >> x >> z) || table > 0xFFFF || job > 0xFFFF || x < 0 || z < 0)
      return *why = "wedding needs an id, a table id, a job id and a place x z", false;
    Bytes a{13};
    PutLe(a, id, 4);
    a.push_back(14);  // a wedding procession
    a.push_back(0);
    PutLe(a, job, 2);  // the level field carries the job whose look it wears
    PutLe(a, 300, 2);
    PutLe(a, table, 2);
    a.push_back(0);
    a.push_back(100);
    a.push_back(100);
    PutLe(a, 0, 4);
    Bytes placed{5};
    PutLe(placed, id, 4);
    // Scene units become hundredths, cut to whole numbers: 12.5 goes out as 1250.
    PutLe(placed, static_cast<uint32_t>(x * 100), 4);
    PutLe(placed, static_cast<uint32_t>(z * 100), 4);
    Bytes done{15};
    PutLe(done, id, 4);
    out = {std::move(a), std::move(placed), std::move(done)};
    return true;
  }
  if (verb == "weddingdesc") {
    uint32_t id = 0, value = 0;
    std::string what;
    if (!(in >> id >> what >> value) || (what != "follower" && what != "dynamic"))
      return *why = "weddingdesc needs an id, follower or dynamic, and a value", false;
    Bytes b{42};
    PutLe(b, id, 4);
    PutLe(b, value, 4);
    b.push_back(what == "follower" ? 3 : 4);
    out.push_back(std::move(b));
    return true;
  }
  if (verb == "locktarget") {
    uint32_t id = 0;
    if (!(in >> id)) return *why = "locktarget needs a global id (0 lets go)", false;
    out.push_back(LockTargetPayload(id));
    return true;
  }
  return *why = "on ... needs reply, pause, drop, fish, wedding, weddingdesc or locktarget", false;
}

}  // namespace

// Reads one command and applies it at once. A blank line or a pure comment succeeds without
// effect, and an error carries the whole line. The order of the branches matters: the "on" and
// "send" forms told apart by their next letter are tried before the plain ones.
bool GateSim::ApplyScriptLine(const std::string& rawLine, std::string* error) {
  std::string line = rawLine.substr(0, rawLine.find('#'));
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return true;
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ": " + rawLine;
    return false;
  };
  auto kindOf = [](const std::string& k, bool& raw) {
    if (k == "raw") return raw = true, true;
    if (k == "script") return raw = false, true;
    return false;
  };
  if (cmd == "key") {
    unsigned long k;
    // Read into a wider type so that 70000 is refused and not cut to 16 bits.
    if (!(in >> k) || k > 0xFFFF) return fail("key needs a 16-bit value");
    SetPacketKey(static_cast<uint16_t>(k));
  } else if (cmd == "noinitkey") {
    SetAutoInitKey(false);
  } else if (cmd == "nopong") {
    SetAnswerPings(false);
  } else if (cmd == "on" && (in >> std::ws, in.peek() == 'b')) {
    // on battle <client command> reply battle <server command> <field>=<value>...
    std::string kind, client, verb, kind2, server;
    // The branch was chosen by peeking at one letter without taking it, so the whole word is still
    // there to be read and compared.
    if (!(in >> kind >> client >> verb >> kind2 >> server) || kind != "battle" || verb != "reply" || kind2 != "battle")
      return fail("on battle needs <client command> reply battle <command>");
    if (!BattleCodec::FindClient(client)) return fail("unknown client battle command " + client);
    BattleCodec::Values values;
    std::string why;
    if (!ReadFields(in, values, &why)) return fail(why);
    // Place holders get their numbers only when the client's command comes. A copy with 0 in their
    // places lets Build check the command, field names and numbers now, so a mistake is reported
    // with its line.
    BattleCodec::Values probe = values;
    for (auto& [k, v] : probe)
      if (!v.empty() && v[0] == '$') v = "0";
    if (!BattleCodec::Build(server, probe, &why)) return fail(why);
    AddBattleReply(client, server, values);
  } else if (cmd == "gate") {
    // gate <x> <z> <radius> reply <raw|script> <hex>
    double x = 0, z = 0, radius = 0;
    std::string verb, k2, rest;
    bool repRaw = true;
    Bytes reply;
    // The radius test is written as a negation so that a value that is not a number fails it as
    // well.
    if (!(in >> x >> z >> radius >> verb >> k2) || !std::isfinite(x) || !std::isfinite(z) || !(radius > 0) ||
        radius > 1000 || verb != "reply" || !kindOf(k2, repRaw))
      return fail("gate needs x, z, a radius (above 0, at most 1000) and reply raw|script <hex>");
    std::getline(in, rest);
    // The "-" that stands for an empty payload passes ParseHex but is refused here: a gate has to
    // answer with something.
    if (!ParseHex(rest, reply) || reply.empty()) return fail("gate reply needs hex bytes");
    AddGate(x, z, radius, repRaw, std::move(reply));
  } else if (cmd == "on") {
    // on <raw|script> <hex prefix> reply <raw|script> <hex> | on <raw|script> <hex prefix> drop
    std::string k1, prefixHex, verb;
    bool reqRaw, repRaw = true;
    Bytes prefix, reply;
    // The prefix is read as one word, so its hex has no spaces, while a reply takes the rest of
    // the line and may have them. "-" as the prefix matches every frame of the kind.
    if (!(in >> k1 >> prefixHex >> verb) || !kindOf(k1, reqRaw) || !ParseHex(prefixHex, prefix))
      return fail("on needs a kind and a hex prefix");
    if (verb == "drop") {
      AddReply(reqRaw, prefix, true, {}, true);
    } else if (verb == "pause") {
      int ms = 0;
      // The limit matters because the server thread sleeps through the pause and serves nothing
      // meanwhile.
      if (!(in >> ms) || ms <= 0 || ms > 10000) return fail("pause needs milliseconds (1 to 10000)");
      AddReplyPause(reqRaw, prefix, ms);
    } else if (verb == "reply") {
      std::string k2, rest;
      if (!(in >> k2) || !kindOf(k2, repRaw)) return fail("reply needs a kind");
      std::getline(in, rest);
      if (!ParseHex(rest, reply)) return fail("reply needs hex bytes");
      AddReply(reqRaw, prefix, repRaw, reply, false);
    } else {
      std::vector<Bytes> packets;
      std::string why;
      if (!WorldPackets(verb, in, packets, &why)) return fail(why);
      // One script line may give several rules. Sharing the prefix, they fire together and in
      // packet order.
      for (Bytes& b : packets) AddReply(reqRaw, prefix, true, std::move(b), false);
    }
  } else if (cmd == "send" && (in >> std::ws, in.peek() == 'b')) {
    // send battle <command> <field>=<value>...: sent to each client when it connects.
    std::string kind, name;
    in >> kind >> name;
    BattleCodec::Values values;
    std::string why;
    if (!ReadFields(in, values, &why)) return fail(why);
    // Built once, when the script is read: a bad command fails with its line, and each client gets
    // the same finished frame.
    auto payload = BattleCodec::Build(name, values, &why);
    if (!payload) return fail(why);
    AddOnConnect(GateCodec::PacketFrame(true, *payload));
  } else if (cmd == "send" && (in >> std::ws, in.peek() == 'l')) {
    // send locktarget <id>: the server's target lock (raw 34), sent to each client when it connects.
    std::string kind;
    uint32_t id = 0;
    if (!(in >> kind >> id) || kind != "locktarget") return fail("send locktarget needs an actor id");
    AddOnConnect(GateCodec::PacketFrame(true, LockTargetPayload(id)));
  } else if (cmd == "drop") {
    // drop <monster> <drop id> <table id> <config type>: announced where the monster dies.
    uint32_t monster = 0, drop = 0, table = 0, kind = 0;
    // The config type is read as a wide number and narrowed later, since reading into a uint8_t
    // would take a single character instead.
    if (!(in >> monster >> drop >> table >> kind) || kind > 255)
      return fail("drop needs a monster, a drop id, a table id and a config type");
    SetCombatDrop(monster, drop, table, static_cast<uint8_t>(kind));
  } else if (cmd == "pickdrop") {
    // pickdrop <hex prefix>: the script request that picks a drop up, its id following.
    std::string hex;
    Bytes prefix;
    // An empty prefix is refused because HandlePickDrop takes it to mean that pick-ups are off.
    if (!(in >> hex) || !ParseHex(hex, prefix) || prefix.empty()) return fail("pickdrop needs a hex prefix");
    SetPickDropRequest(std::move(prefix));
  } else if (cmd == "changeshow") {
    // changeshow <actor> <shape seconds> <wait seconds>
    uint32_t actor = 0, showCD = 0, waitCD = 0;
    if (!(in >> actor >> showCD >> waitCD)) return fail("changeshow needs an actor id and two second counts");
    AnswerChangeShow(actor, showCD, waitCD);
  } else if (cmd == "specialskill") {
    // specialskill <cool-down ms> [<passive skill>]
    uint32_t ms = 0, passive = 0;
    if (!(in >> ms)) return fail("specialskill needs a cool-down in milliseconds");
    // The passive skill may be left out, and then stays 0, meaning none. If more text follows, it
    // has to be a number.
    if (!(in >> std::ws).eof() && !(in >> passive)) return fail("specialskill's passive skill is a number");
    AnswerSpecialSkill(ms, passive);
  } else if (cmd == "combat") {
    std::string v;
    if (!(in >> v) || (v != "on" && v != "off")) return fail("combat needs on or off");
    SetCombat(v == "on");
  } else if (cmd == "hp") {
    uint32_t id;
    int64_t hp, maxHp;
    if (!(in >> id >> hp >> maxHp)) return fail("hp needs an actor id, hit points and a maximum");
    SetCombatHp(id, hp, maxHp);
  } else if (cmd == "damage") {
    int64_t n;
    if (!(in >> n) || n < 0) return fail("damage needs a non-negative number");
    SetCombatDamage(n);
  } else if (cmd == "send") {
    // send <raw|script> <hex>: sent to each client when it connects.
    std::string k, hex;
    bool raw;
    Bytes payload;
    if (!(in >> k >> hex) || !kindOf(k, raw) || !ParseHex(hex, payload)) return fail("send needs a kind and hex bytes");
    if (raw) {
      // NotePosition expects the lock to be held. The block releases it before AddOnConnect, which
      // locks again and would otherwise hang.
      std::lock_guard<std::mutex> g(lock_);
      NotePosition(payload);
    }
    AddOnConnect(GateCodec::PacketFrame(raw, payload));
  } else if (cmd == "notready") {
    AddOnConnect(GateCodec::ServerStatusFrame());
  } else if (cmd == "stall") {
    SetStall(true);
  } else if (cmd == "split") {
    // split <offset>...: the connect bytes (init key and sends) are written in pieces.
    std::vector<size_t> cuts;
    size_t v;
    while (in >> v) cuts.push_back(v);
    // At least one offset is needed. A later split line replaces the earlier offsets, and they
    // reach clients that connect from then on.
    if (cuts.empty()) return fail("split needs offsets");
    std::lock_guard<std::mutex> g(lock_);
    onConnectCuts_ = cuts;
  } else if (cmd == "drop") {
    std::lock_guard<std::mutex> g(lock_);
    dropOnConnect_ = true;
  } else {
    return fail("unknown command");
  }
  return true;
}

// Stops at the first line that fails and returns its error. The lines before it have taken effect
// and stay so.
bool GateSim::ApplyScript(const std::string& text, std::string* error) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!ApplyScriptLine(line, error)) return false;
  return true;
}

}  // namespace GateSimulator
