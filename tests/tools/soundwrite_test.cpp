// The sample sound writer: what it writes reads back as clips of the asked length, rate and
// channels, and its Ogg pages carry the framing's own checksum.
#include <gtest/gtest.h>

#include <span>

#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "tools/soundwrite/SoundWriter.h"

using namespace OvyraEngine;
namespace Sound = OvyraTools::Sound;

namespace {

// The span only views the string, which must outlive every use of it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(SoundWrite, ClipsReadBackWithTheirFacts) {
  Debug::SetEcho(false);
  // Both formats run with mono, stereo and zero seconds; an empty sound must still read back as a
  // clip.
  struct Case {
    bool ogg;
    double seconds;
    uint32_t rate;
    uint8_t channels;
  } cases[] = {{false, 0.1, 22050, 1}, {false, 2, 44100, 2}, {false, 0, 8000, 1},
               {true, 0.15, 22050, 1}, {true, 3, 44100, 2},  {true, 0, 48000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ogg ? "ogg " : "wav ") << c.seconds << " s " << c.rate << " Hz");
    const std::string bytes = c.ogg ? Sound::Ogg(c.seconds, c.rate, c.channels) : Sound::Wav(c.seconds, c.rate, c.channels);
    Ref<AudioClip> clip = c.ogg ? AudioClip::FromOgg("s", Bytes(bytes)) : AudioClip::FromWav("s", Bytes(bytes));
    // Stops the test on a null clip, before the lines below use it.
    ASSERT_TRUE(clip);
    // A length need not be a whole number of samples: 0.15 s at 22050 Hz is 3307.5. Half a sample
    // there is about 0.00002 s, well within the tolerance.
    EXPECT_NEAR(clip->length(), c.seconds, 1e-4);
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.rate));
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->format(), c.ogg ? AudioFormat::Ogg : AudioFormat::Wav);
  }
}

TEST(SoundWrite, OggPagesCarryTheFramingChecksum) {
  // The framing's check value for "123456789".
  EXPECT_EQ(Sound::OggCrc("123456789"), 0x89A1897Fu);
  const std::string page = Sound::OggPage(0x04, 7, 1, "x");
  std::string zeroed = page;
  // Bytes 22 to 25 of an Ogg page header hold the checksum, which is computed with those four
  // bytes set to zero.
  for (int i = 22; i < 26; ++i) zeroed[i] = 0;
  const uint32_t crc = Sound::OggCrc(zeroed);
  uint32_t stored = 0;
  // The field is little-endian, so reading from byte 25 down to 22 puts the highest byte first: 78
  // 56 34 12 becomes 0x12345678. The cast keeps a negative char from setting the upper bits.
  for (int i = 3; i >= 0; --i) stored = (stored << 8) | static_cast<uint8_t>(page[22 + i]);
  EXPECT_EQ(stored, crc);
}

}  // namespace
