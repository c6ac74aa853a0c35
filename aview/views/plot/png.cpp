/*
 * Turns 32-bit BGRX pixels into PNG file bytes in memory. encode_png repacks each row as a filter
 * byte followed by RGB triples, zlib_compress deflates all of them at once, and chunk frames the
 * IHDR, IDAT and IEND chunks after the signature, each with its length and CRC. A bad size, a null
 * buffer or a zlib failure gives an empty vector.
 */
#include "aview/views/plot/png.h"

#include <zlib.h>

namespace aview::plot {
namespace {

// PNG stores its integers most significant byte first.
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  put_be32(out, static_cast<uint32_t>(body.size()));
  // start marks the type's first byte, since the CRC covers the type and the body but not the
  // length.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  const auto* typed = out.data() + start;
  put_be32(out, static_cast<uint32_t>(::crc32(0, typed, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> zlib_compress(const uint8_t* data, std::size_t size) {
  // compressBound is the worst-case size, so one call is always enough; the vector is then cut
  // down to the length actually written.
  uLongf length = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(length);
  if (compress2(out.data(), &length, data, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(length);
  return out;
}

std::vector<uint8_t> encode_png(const uint8_t* bgrx, int width, int height, int stride) {
  if (width <= 0 || height <= 0 || bgrx == nullptr) return {};
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<uint8_t> raw;
  // Each row is one filter byte plus three bytes a pixel; for example a width of 100 gives 301
  // bytes a row.
  raw.reserve(h * (1 + 3 * w));
  for (std::size_t y = 0; y < h; ++y) {
    const uint8_t* row = bgrx + static_cast<std::ptrdiff_t>(y) * stride;
    raw.push_back(0);  // no filter: flat colour already repeats exactly
    for (std::size_t x = 0; x < w; ++x) {
      // Byte 2 is red, byte 1 green and byte 0 blue; the fourth byte is dropped.
      raw.push_back(row[4 * x + 2]);
      raw.push_back(row[4 * x + 1]);
      raw.push_back(row[4 * x]);
    }
  }
  auto compressed = zlib_compress(raw.data(), raw.size());
  if (compressed.empty()) return {};
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put_be32(ihdr, static_cast<uint32_t>(width));
  put_be32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", compressed);
  chunk(png, "IEND", {});
  return png;
}

}  // namespace aview::plot
