#pragma once
// Silent sample sounds: a PCM WAV file, or an Ogg stream whose pages carry the Vorbis
// identification header and the final granule position. That is all a clip's facts need
// (length, rate, channels); there is no audio data to decode.
#include <cstdint>
#include <string>

namespace OvyraTools::Sound {

inline void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
inline void Put64(std::string& s, uint64_t v) {
  Put32(s, uint32_t(v & 0xFFFFFFFFu));
  Put32(s, uint32_t(v >> 32));
}

// 16-bit PCM of silence.
inline std::string Wav(double seconds, uint32_t rate, uint16_t channels) {
  const uint32_t frames = uint32_t(seconds * rate + 0.5);
  const uint32_t data = frames * channels * 2u;
  std::string s = "RIFF";
  Put32(s, 36 + data);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, channels);
  Put32(s, rate);
  Put32(s, rate * channels * 2u);
  Put16(s, channels * 2u);
  Put16(s, 16);
  s += "data";
  Put32(s, data);
  s.append(data, '\0');
  return s;
}

// The page checksum of the Ogg framing: CRC-32, polynomial 0x04C11DB7, no reflection.
inline uint32_t OggCrc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char c : page) {
    crc ^= uint32_t(c) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// One page holding one packet shorter than 255 bytes.
inline std::string OggPage(uint8_t flags, uint64_t granule, uint32_t sequence, const std::string& packet) {
  std::string p = "OggS";
  p += '\0';  // version
  p += char(flags);
  Put64(p, granule);
  Put32(p, 0x5EED);  // stream serial
  Put32(p, sequence);
  Put32(p, 0);  // checksum, filled below
  p += char(1);
  p += char(packet.size());
  p += packet;
  const uint32_t crc = OggCrc(p);
  for (int i = 0; i < 4; ++i) p[22 + i] = char((crc >> (8 * i)) & 0xFF);
  return p;
}

inline std::string Ogg(double seconds, uint32_t rate, uint8_t channels) {
  std::string id = "\x01vorbis";
  Put32(id, 0);  // version
  id += char(channels);
  Put32(id, rate);
  Put32(id, 0);       // bit rate maximum
  Put32(id, 96000);   // nominal
  Put32(id, 0);       // minimum
  id += char(0xB8);   // block sizes 256 and 2048
  id += char(1);      // framing
  const uint64_t samples = uint64_t(seconds * rate + 0.5);
  return OggPage(0x02, 0, 0, id) + OggPage(0x04, samples, 1, std::string());
}

}  // namespace OvyraTools::Sound
