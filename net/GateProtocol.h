#pragma once
// Constants of the gate protocol, shared with the gate (docs/formats/gate.md).
#include <cstdint>

namespace OvyraExtend::Game::Network {

// Frame type of client-to-gate frames.
enum class Clt2GateProtocol : uint8_t { ePing = 0, eRawPacket = 1, eLuaPacket = 2 };

// Handler byte of gate-to-client frames.
enum class Gate2CltProtocol : uint8_t { ePong = 0, eInitKey = 1, eServerStatus = 2, eLuaPacket = 3, eRawPacket = 4 };

namespace GateProtocol {

inline constexpr int32_t HandlerCount = 5;
inline constexpr int32_t ClientHeaderSize = 9;     // type, index (4), check (2), length (2)
inline constexpr int32_t PingFrameSize = 9;        // type, clock seconds (8)
inline constexpr int32_t PongBodySize = 8;
inline constexpr int32_t InitKeyBodySize = 128;
inline constexpr int32_t PacketHeaderSize = 3;     // random key (1), length (2)
inline constexpr int32_t MaxPayload = 65535;       // the length field is 16 bits

// Added (mod 256) to bytes 0 and 1 of the init-key body to give the two key positions.
inline constexpr uint8_t InitKeyAddend = 0x2B;

// Scrambler constants.
inline constexpr uint8_t CheckSeedA = 0x5A;
inline constexpr uint8_t CheckSeedB = 0xC3;
inline constexpr uint16_t CheckMask = 0x6E39;
inline constexpr uint32_t PayloadSeed = 0x9E3779B1u;
inline constexpr uint8_t OutgoingTail = 0xA7;
inline constexpr uint32_t IndexMask = 0x3C6EF372u;
inline constexpr uint8_t IncomingByte = 0x5D;
// Largest step of the packet counter; the step is the random number's low bits (mask).
inline constexpr uint32_t StepMax = 7;
static_assert((StepMax & (StepMax + 1)) == 0, "the step maximum is a low-bit mask");

}  // namespace GateProtocol
}  // namespace OvyraExtend::Game::Network
