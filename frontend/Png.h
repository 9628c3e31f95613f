#pragma once

#include <cstdint>
#include <string>

namespace fw {

// Writes width x height pixels of 8-bit RGBA, rows top to bottom, `pitch`
// bytes apart, as a PNG file. False, with a message, when it cannot.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, int pitch, std::string& error);

}  // namespace fw
