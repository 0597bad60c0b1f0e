#include "engine/bundle/JpegDecode.h"

// libjpeg's header needs the standard I/O types first.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace OvyraEngine {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decode. Nothing with a destructor is made between the setjmp and the jump.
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

// A warning means a damaged stream: noted, and the picture refused.
void OnJpegMessage(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
}

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, int maxSide, int& width, int& height, std::vector<uint8_t>* rgba,
                std::string& error) {
  JpegError err{};
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = &OnJpegError;
  err.mgr.output_message = &OnJpegMessage;
  std::vector<uint8_t> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > unsigned(maxSide) ||
      cinfo.image_height > unsigned(maxSide)) {
    jpeg_destroy_decompress(&cinfo);
    error = "picture size out of range";
    return false;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const size_t w = cinfo.output_width;
  row.resize(w * 3);
  if (rgba) rgba->assign(w * cinfo.output_height * 4, 255);
  while (cinfo.output_scanline < cinfo.output_height) {
    const size_t y = cinfo.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    if (rgba)
      for (size_t x = 0; x < w; ++x) std::memcpy(rgba->data() + (y * w + x) * 4, row.data() + x * 3, 3);
  }
  width = static_cast<int>(cinfo.output_width);
  height = static_cast<int>(cinfo.output_height);
  jpeg_finish_decompress(&cinfo);
  const bool clean = err.mgr.num_warnings == 0;
  jpeg_destroy_decompress(&cinfo);
  if (!clean) error = err.message;
  return clean;
}

}  // namespace OvyraEngine
