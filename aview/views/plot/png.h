// A small PNG writer: 8-bit RGB in one IDAT chunk, compressed with zlib. Plots are mostly
// flat colour, which deflate compresses well without row filters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace aview::plot {

// PNG file bytes from 32-bit BGRX pixels (byte order B, G, R, unused), rows top-down,
// `stride` bytes from one row to the next. Empty for a size <= 0 or when zlib fails.
std::vector<uint8_t> encode_png(const uint8_t* bgrx, int width, int height, int stride);

// The zlib stream (header, deflate, Adler-32) of `data`; empty if zlib fails.
std::vector<uint8_t> zlib_compress(const uint8_t* data, std::size_t size);

}  // namespace aview::plot
