// A small PNG writer: 8-bit RGB, one IDAT chunk, deflate with fixed Huffman codes and a
// hash-chain match finder. Plots are mostly flat colour, which this compresses well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace aview::plot {

// PNG file bytes from 32-bit BGRX pixels (byte order B, G, R, unused), rows top-down,
// `stride` bytes from one row to the next. Empty for a size <= 0.
std::vector<uint8_t> encode_png(const uint8_t* bgrx, int width, int height, int stride);

// The zlib stream (header, fixed-Huffman deflate, Adler-32) of `data`.
std::vector<uint8_t> zlib_compress(const uint8_t* data, std::size_t size);

uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, std::size_t size);

}  // namespace aview::plot
