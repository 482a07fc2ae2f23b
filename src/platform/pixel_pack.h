// Lossless packing of RGBA pixels for the picture cache: runs of one colour, a small table
// of recent colours and small differences to the pixel before take a byte or two each, so
// flat vector art shrinks many times over, and unpacking is one pass with no tables to
// build, far quicker than rasterizing the SVG again. (The chunks are those of the QOI
// image format; the cache keeps its own header.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace db {

// w × h pixels of 4 bytes (R, G, B, A in memory order), rows `stride` bytes apart.
std::string pack_pixels(const uint8_t* rgba, int w, int h, size_t stride);
// Fills w × h pixels from what pack_pixels made; false (out partly written) when the bytes
// do not make that many pixels and the end marker after them (cut short, or another
// picture's). Whatever follows the end marker is not looked at.
bool unpack_pixels(const char* data, size_t size, uint8_t* rgba, int w, int h, size_t stride);

}  // namespace db
