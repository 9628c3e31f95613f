/*
 * Writes an RGBA pixel buffer to a PNG file through libpng. writePng() checks the arguments, owns
 * the file handle and words the errors, while writeRows() does the encoding and reports only
 * success or failure.
 */
#include "frontend/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fw {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp, so nothing here may own C++ state that
// needs unwinding between setjmp and the end of the write.
bool writeRows(FILE* f, int width, int height, const uint8_t* rgba, int pitch) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A libpng error below jumps back here with a non-zero value. png and info are not changed after
  // this point, so they still hold valid values for the clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Widened before multiplying, since row times pitch can exceed an int in a large picture.
  for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<ptrdiff_t>(y) * pitch);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, int pitch, std::string& error) {
  if (width <= 0 || height <= 0 || !rgba || pitch < width * 4) {
    error = "no picture to write";
    return false;
  }
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!writeRows(f.get(), width, height, rgba, pitch)) {
    error = "cannot encode the PNG picture " + path;
    return false;
  }
  // Flushes while errors can still be reported; FileCloser drops the result of fclose, so a full
  // disk would go unnoticed.
  if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace fw
