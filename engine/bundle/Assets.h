#pragma once
// Asset kinds a bundle or a loose file can hold. Headless: a texture keeps its encoded
// bytes and size, an audio clip its length and format facts; nothing is decoded to pixels
// or samples.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/Math.h"

namespace OvyraEngine {

class Texture2D final : public EngineObject {
  OVYRA_TYPE(Texture2D)
 public:
  Texture2D(std::string name, int width, int height, std::vector<uint8_t> encoded);
  // Size from the PNG header; null (with an error logged) when the bytes are no PNG.
  static Ref<Texture2D> FromPng(std::string name, std::span<const uint8_t> bytes);
  // A PNG or JPEG picture, chosen by its signature and decoded whole, so that damaged bytes
  // give null (with an error logged) rather than a texture that fails later. Pictures
  // larger than kMaxImageSide on a side are refused.
  static Ref<Texture2D> LoadImage(std::string name, std::span<const uint8_t> bytes);
  static constexpr int kMaxImageSide = 4096;
  static bool IsPng(std::span<const uint8_t> bytes);
  static bool IsJpeg(std::span<const uint8_t> bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  // The encoded file bytes (PNG, or JPEG for a picture loaded as one).
  const std::vector<uint8_t>& encoded() const { return encoded_; }
  // Textures read for the GPU only are not readable from the CPU.
  bool isReadable = false;
  // The pixel at (x, y), each clamped into the image; (0, 0) is the bottom-left pixel (the
  // start of the PNG's last row), as texture coordinates run.
  // The PNG is decoded on the first read. Throws when the texture is not readable or its
  // bytes do not decode.
  Color GetPixel(int x, int y) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> encoded_;
  mutable std::vector<uint8_t> rgba_;  // decoded on first read
};

// A named rectangle of a texture (an atlas entry).
class Sprite final : public EngineObject {
  OVYRA_TYPE(Sprite)
 public:
  Sprite(std::string name, Ref<Texture2D> texture, Rect rect, Vector2 pivot);
  Texture2D* texture() const { return texture_.Get(); }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
};

enum class AudioFormat : int { Unknown = 0, Ogg = 1, Wav = 2 };

class AudioClip final : public EngineObject {
  OVYRA_TYPE(AudioClip)
 public:
  AudioClip(std::string name, float length, int frequency, int channels, AudioFormat format = AudioFormat::Unknown);
  // Facts from a RIFF/WAVE header; null (error logged) when the bytes are no WAV file.
  static Ref<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
  // Facts from the Vorbis identification header and the last page's granule position.
  static Ref<AudioClip> FromOgg(std::string name, std::span<const uint8_t> bytes);

  // A clip of float samples made at run time (lengthSamples per channel), all zero at first.
  static Ref<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency, bool stream);
  // Copies samples into or out of a made clip from `offsetSamples` on; false when the clip
  // holds no sample data or the range does not fit.
  bool SetData(std::span<const float> data, int offsetSamples);
  bool GetData(std::span<float> data, int offsetSamples) const;
  int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / size_t(channels_)) : 0; }

  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  AudioFormat format() const { return format_; }
  bool is3D = true;

 private:
  float length_;
  int frequency_;
  int channels_;
  AudioFormat format_;
  std::vector<float> data_;
};

}  // namespace OvyraEngine
