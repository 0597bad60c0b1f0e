#include "app/PictureDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// DecodeJpeg. Nothing with a destructor lives between the setjmp and the jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// A warning means a damaged stream (cut short, bad data): noted, and the picture refused.
void OnJpegMessage(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
}

// Decodes every scanline; width and height on success, else the reason in err.message.
bool DecodeJpeg(const uint8_t* data, size_t size, uint8_t* row, size_t rowBytes, JpegError& err, int& width,
                int& height) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = &OnJpegError;
  err.mgr.output_message = &OnJpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (static_cast<size_t>(cinfo.output_width) * 3 > rowBytes) {
    std::snprintf(err.message, sizeof err.message, "width %u is larger than %zu", cinfo.output_width, rowBytes / 3);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  width = static_cast<int>(cinfo.output_width);
  height = static_cast<int>(cinfo.output_height);
  jpeg_finish_decompress(&cinfo);
  const bool clean = err.mgr.num_warnings == 0;
  jpeg_destroy_decompress(&cinfo);
  return clean;
}

constexpr int kMaxSide = 16384;  // a loading picture larger than this is not one

}  // namespace

Ref<Texture2D> DecodePicture(const std::string& name, std::span<const uint8_t> b) {
  static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
  if (b.size() >= 4 && std::equal(kPng, kPng + 4, b.begin())) return Texture2D::FromPng(name, b);
  if (b.size() < 3 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) {
    Debug::LogError(Format("Texture {0}: not a PNG or JPEG image", name));
    return nullptr;
  }
  std::vector<uint8_t> row(static_cast<size_t>(kMaxSide) * 3);
  JpegError err{};
  int width = 0, height = 0;
  if (!DecodeJpeg(b.data(), b.size(), row.data(), row.size(), err, width, height) || height > kMaxSide) {
    Debug::LogError(Format("Texture {0}: the JPEG image does not decode: {1}", name,
                           height > kMaxSide ? std::string("too tall") : std::string(err.message)));
    return nullptr;
  }
  return MakeRef<Texture2D>(name, width, height, std::vector<uint8_t>(b.begin(), b.end()));
}

}  // namespace OvyraExtend
