/*
 * Turns encoded picture and sound bytes into texture and audio clip objects, logging an error and
 * giving null when a loader rejects its input. LoadImage decodes the picture at once, while
 * FromPng reads just the header and leaves decoding to the first GetPixel; both end in the same
 * pixel buffer. The WAV and Ogg loaders work out a length from header fields and keep no samples,
 * so SetData and GetData work on clips made by Create.
 */
#include "engine/bundle/Assets.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "engine/bundle/JpegDecode.h"
#include "engine/core/Exception.h"

#include "engine/core/Log.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Texture2D, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Sprite, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(AudioClip, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

namespace {

// Big-endian, as PNG stores its numbers; the two readers below are little-endian for WAV and Ogg.
// None checks bounds, so callers test the size first.
uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

bool Texture2D::IsPng(std::span<const uint8_t> b) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool Texture2D::IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// The name is moved into the texture last, because each error message before that still needs it.
Ref<Texture2D> Texture2D::LoadImage(std::string name, std::span<const uint8_t> b) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  if (IsJpeg(b)) {
    if (!DecodeJpeg(b, kMaxImageSide, w, h, &rgba, error)) {
      Debug::LogError("Texture " + name + ": the JPEG does not decode: " + error);
      return nullptr;
    }
  } else if (IsPng(b)) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, b.data(), b.size())) {
      Debug::LogError("Texture " + name + ": the PNG does not decode: " + image.message);
      return nullptr;
    }
    // Checked between header and pixels, so an oversized picture is refused before its buffer is
    // allocated. At the limit, 4096 x 4096 x 4 bytes is 64 MiB.
    if (image.width == 0 || image.height == 0 || image.width > unsigned(kMaxImageSide) ||
        image.height > unsigned(kMaxImageSide)) {
      png_image_free(&image);
      Debug::LogError("Texture " + name + ": picture size out of range");
      return nullptr;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from the format: four
    // bytes per pixel here. Whatever the file's colour type, libpng converts to it.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
      Debug::LogError("Texture " + name + ": the PNG does not decode: " + image.message);
      png_image_free(&image);
      return nullptr;
    }
    w = int(image.width);
    h = int(image.height);
  } else {
    Debug::LogError("Texture " + name + ": neither a PNG nor a JPEG picture");
    return nullptr;
  }
  auto tex = MakeRef<Texture2D>(std::move(name), w, h, std::vector<uint8_t>(b.begin(), b.end()));
  // Handing over the pixels keeps GetPixel out of its decode branch, which understands PNG alone
  // and could not read a JPEG's encoded bytes.
  tex->rgba_ = std::move(rgba);
  return tex;
}

Texture2D::Texture2D(std::string name, int width, int height, std::vector<uint8_t> encoded)
    : width_(width), height_(height), encoded_(std::move(encoded)) {
  SetName(std::move(name));
}

Color Texture2D::GetPixel(int x, int y) const {
  if (!isReadable)
    throw InvalidOperationException("Texture '" + name() + "' is not readable, the texture memory can not be accessed from scripts");
  // Reached by textures that came without pixels, such as those from FromPng. The method is const,
  // but the decoded result stays in the mutable buffer, so later reads skip this branch.
  if (rgba_.empty()) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, encoded_.data(), encoded_.size()))
      throw ArgumentException("Texture '" + name() + "': " + image.message);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The index below is computed from width_ and height_, so a picture that decodes to another
    // size would be read out of bounds. The buffer is stored only after both checks pass, and a
    // failed read leaves it empty.
    if (image.width != static_cast<png_uint_32>(width_) || image.height != static_cast<png_uint_32>(height_) ||
        !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
      png_image_free(&image);
      throw ArgumentException("Texture '" + name() + "': the PNG does not decode to its size");
    }
    rgba_ = std::move(pixels);
  }
  const size_t cx = static_cast<size_t>(std::clamp(x, 0, width_ - 1));
  // Rows are stored top first while y counts from the bottom, hence the flip. With height 4, y = 0
  // reads row 3 and y = 9 is clamped to 3 and reads row 0.
  const size_t cy = static_cast<size_t>(height_ - 1 - std::clamp(y, 0, height_ - 1));
  const uint8_t* p = &rgba_[(cx + cy * static_cast<size_t>(width_)) * 4];
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

Ref<Texture2D> Texture2D::FromPng(std::string name, std::span<const uint8_t> b) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (b.size() < 24 || std::memcmp(b.data(), kSig, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
    Debug::LogError("Texture " + name + ": not a PNG image");
    return nullptr;
  }
  const uint32_t w = Be32(b.data() + 16), h = Be32(b.data() + 20);
  // The upper bound keeps both values positive once they are cast to int.
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) {
    Debug::LogError("Texture " + name + ": bad PNG size");
    return nullptr;
  }
  return MakeRef<Texture2D>(std::move(name), int(w), int(h), std::vector<uint8_t>(b.begin(), b.end()));
}

Sprite::Sprite(std::string name, Ref<Texture2D> texture, Rect rect, Vector2 pivot)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
  SetName(std::move(name));
}

AudioClip::AudioClip(std::string name, float length, int frequency, int channels, AudioFormat format)
    : length_(length), frequency_(frequency), channels_(channels), format_(format) {
  SetName(std::move(name));
}

Ref<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency, bool stream) {
  (void)stream;  // nothing is heard here: streamed and loaded clips are alike
  if (lengthSamples <= 0) throw ArgumentException("Length of created clip must be larger than 0");
  if (channels <= 0) throw ArgumentException("Number of channels in created clip must be greater than 0");
  if (frequency <= 0) throw ArgumentException("Frequency in created clip must be greater than 0");
  auto clip = MakeRef<AudioClip>(std::move(name), float(double(lengthSamples) / frequency), frequency, channels,
                                 AudioFormat::Unknown);
  // One float per sample and channel. samples() divides by the channel count again to recover
  // lengthSamples.
  clip->data_.assign(size_t(lengthSamples) * size_t(channels), 0.0f);
  return clip;
}

// The offset counts samples per channel, so it is multiplied by the channel count to get a
// position in data_. A refused call copies nothing.
bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  const size_t at = size_t(std::max(offsetSamples, 0)) * size_t(std::max(channels_, 1));
  // Testing at against the size first keeps the subtraction from wrapping, and subtracting rather
  // than adding avoids overflow. For 100 stereo samples, 200 floats, offset 90 gives at = 180: 20
  // more floats fit, 21 are refused.
  if (data_.empty() || offsetSamples < 0 || at > data_.size() || data.size() > data_.size() - at) return false;
  std::copy(data.begin(), data.end(), data_.begin() + std::ptrdiff_t(at));
  return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  const size_t at = size_t(std::max(offsetSamples, 0)) * size_t(std::max(channels_, 1));
  if (data_.empty() || offsetSamples < 0 || at > data_.size() || data.size() > data_.size() - at) return false;
  std::copy_n(data_.begin() + std::ptrdiff_t(at), data.size(), data.begin());
  return true;
}

Ref<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    Debug::LogError("AudioClip " + name + ": not a WAV file");
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0;
  uint64_t dataSize = 0;
  bool haveFmt = false, haveData = false;
  size_t pos = 12;
  // Walks the chunks in whatever order they come, skipping unknown ones. Each has a 4-byte tag and
  // a 4-byte length before its content.
  while (pos + 8 <= b.size()) {
    const uint8_t* c = b.data() + pos;
    const uint64_t len = Le32(c + 4);
    const uint64_t avail = b.size() - pos - 8;
    // Requiring 16 available bytes keeps the reads up to c + 23 inside the buffer.
    if (std::memcmp(c, "fmt ", 4) == 0 && len >= 16 && avail >= 16) {
      channels = Le16(c + 10);
      rate = int(Le32(c + 12));
      bits = Le16(c + 22);
      haveFmt = true;
    } else if (std::memcmp(c, "data", 4) == 0) {
      dataSize = std::min(len, avail);  // a cut file plays what it has
      haveData = true;
    }
    // RIFF pads chunks to an even length and leaves the pad byte out of len: a 5-byte chunk
    // advances pos by 8 + 5 + 1 = 14.
    pos += 8 + len + (len & 1);
  }
  if (!haveFmt || !haveData || channels <= 0 || rate <= 0 || bits <= 0) {
    Debug::LogError("AudioClip " + name + ": WAV file without format or data");
    return nullptr;
  }
  // Bits are rounded up to whole bytes, so 12-bit samples take 2. For 16-bit stereo at 44100 Hz a
  // frame is 4 bytes, and 176400 data bytes give 1 second.
  const double frameBytes = double(channels) * ((bits + 7) / 8);
  return MakeRef<AudioClip>(std::move(name), float(double(dataSize) / frameBytes / rate), rate, channels,
                            AudioFormat::Wav);
}

Ref<AudioClip> AudioClip::FromOgg(std::string name, std::span<const uint8_t> b) {
  // First page: "OggS", 27-byte header, segment table, then the identification packet
  // "\x01vorbis", version, channels, rate.
  if (b.size() < 28 || std::memcmp(b.data(), "OggS", 4) != 0) {
    Debug::LogError("AudioClip " + name + ": not an Ogg file");
    return nullptr;
  }
  // The segment table has one byte per segment, so the packet starts right after it. With one
  // segment body is 28, channels are at 39 and the rate at 40 to 43, which the body + 16 check
  // covers.
  const size_t segs = b[26];
  const size_t body = 27 + segs;
  if (b.size() < body + 16 || b[body] != 1 || std::memcmp(b.data() + body + 1, "vorbis", 6) != 0) {
    Debug::LogError("AudioClip " + name + ": Ogg file without a Vorbis stream");
    return nullptr;
  }
  const int channels = b[body + 11];
  const int rate = int(Le32(b.data() + body + 12));
  if (channels <= 0 || rate <= 0) {
    Debug::LogError("AudioClip " + name + ": bad Vorbis header");
    return nullptr;
  }
  // The granule position of the last page is the stream's sample count.
  uint64_t granule = 0;
  // Searches backwards so the first match is the last page. Starting 27 bytes, one page header,
  // before the end keeps the granule bytes at p + 6 to p + 13 in range. The field is
  // little-endian, so it is assembled from its highest byte down.
  for (size_t p = b.size() >= 27 ? b.size() - 27 : 0;; --p) {
    if (std::memcmp(b.data() + p, "OggS", 4) == 0) {
      for (int i = 7; i >= 0; --i) granule = (granule << 8) | b[p + 6 + i];
      break;
    }
    if (p == 0) break;
  }
  // All bits set is Ogg's mark for a page on which no packet ends, not a sample count; the clip
  // then gets length 0.
  if (granule == ~uint64_t(0)) granule = 0;
  return MakeRef<AudioClip>(std::move(name), float(double(granule) / rate), rate, channels, AudioFormat::Ogg);
}

}  // namespace OvyraEngine
