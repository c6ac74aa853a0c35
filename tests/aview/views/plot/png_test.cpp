// The PNG writer: a zlib stream that inflates to what was given, and a file whose chunks,
// checksums and pixels are what was given.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include <zlib.h>

#include "aview/views/plot/png.h"

namespace aview::plot {
namespace {

// Reads a big-endian 32-bit value, the byte order PNG uses for chunk lengths, sizes and CRCs.
uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The buffer is one byte larger than expected, so an output longer than `size` makes uncompress
// fail with Z_BUF_ERROR. Any failure returns an empty vector, so the comparison fails.
std::vector<uint8_t> inflate(const std::vector<uint8_t>& z, std::size_t size) {
  std::vector<uint8_t> out(size + 1);
  uLongf n = static_cast<uLongf>(out.size());
  int rc = uncompress(out.data(), &n, z.data(), static_cast<uLong>(z.size()));
  EXPECT_EQ(rc, Z_OK);
  out.resize(rc == Z_OK ? n : 0);
  return out;
}

TEST(Deflate, ZlibInflatesWhatWasWritten) {
  std::mt19937 rng(3);
  std::vector<std::vector<uint8_t>> inputs;
  inputs.push_back({});
  inputs.push_back({42});
  inputs.push_back(std::vector<uint8_t>(100000, 0xFF));  // long runs: length-258 matches
  std::vector<uint8_t> noise(70000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  inputs.push_back(noise);
  std::vector<uint8_t> pattern;  // repeats at every distance class up to the window
  // 40000 is beyond deflate's 32768-byte window, so those repeats cannot be coded as matches that
  // far back.
  for (int d : {1, 3, 17, 300, 5000, 32000, 40000})
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < d + 5; ++i) pattern.push_back(static_cast<uint8_t>(i * 7 + d));
  inputs.push_back(pattern);
  for (const auto& in : inputs) {
    auto z = zlib_compress(in.data(), in.size());
    EXPECT_EQ(inflate(z, in.size()), in) << "input of " << in.size() << " bytes";
  }
  // 100000 equal bytes must shrink below 1000, so the runs have to be coded as matches rather than
  // as literals.
  EXPECT_LT(zlib_compress(inputs[2].data(), inputs[2].size()).size(), 1000u);
}

TEST(Png, ChunksAndPixels) {
  // Each row has 4 padding bytes the encoder must skip: for w 7, 28 pixel bytes plus 4 make a
  // stride of 32.
  const int w = 7, h = 5, stride = w * 4 + 4;
  std::vector<uint8_t> bgrx(static_cast<std::size_t>(stride * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &bgrx[static_cast<std::size_t>(y * stride + x * 4)];
      // Bytes are blue, green, red, then a padding byte (9) that must not reach the output.
      p[0] = static_cast<uint8_t>(x * 30), p[1] = static_cast<uint8_t>(y * 40), p[2] = 200,
      p[3] = 9;
    }
  auto png = encode_png(bgrx.data(), w, h, stride);
  // Smallest file: the 8-byte signature, IHDR (12 bytes of framing plus 13 of data), then IDAT and
  // IEND framing.
  ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
  EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
  // Walk the chunks: IHDR, IDAT, IEND, each with a correct CRC.
  std::vector<std::string> types;
  std::vector<uint8_t> idat;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    uint32_t len = be32(&png[at]);
    ASSERT_LE(at + 12 + len, png.size());
    std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    types.push_back(type);
    // The CRC covers the type and the data, not the length.
    EXPECT_EQ(be32(&png[at + 8 + len]), ::crc32(0, &png[at + 4], len + 4)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(be32(&png[at + 8]), uint32_t{w});
      EXPECT_EQ(be32(&png[at + 12]), uint32_t{h});
      EXPECT_EQ(png[at + 16], 8);  // bit depth
      EXPECT_EQ(png[at + 17], 2);  // RGB
    }
    if (type == "IDAT") idat.assign(&png[at + 8], &png[at + 8 + len]);
    at += 12 + len;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Each row is a filter byte plus 3 bytes per pixel: 5 × (1 + 21) = 110.
  auto raw = inflate(idat, static_cast<std::size_t>(h * (1 + 3 * w)));
  ASSERT_EQ(raw.size(), static_cast<std::size_t>(h * (1 + 3 * w)));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &raw[static_cast<std::size_t>(y * (1 + 3 * w))];
    EXPECT_EQ(row[0], 0);
    for (int x = 0; x < w; ++x) {
      // Output is red, green, blue, the reverse of the input's first three bytes.
      EXPECT_EQ(row[1 + 3 * x], 200);
      EXPECT_EQ(row[2 + 3 * x], y * 40);
      EXPECT_EQ(row[3 + 3 * x], x * 30);
    }
  }
  // A width of zero gives no file.
  EXPECT_TRUE(encode_png(bgrx.data(), 0, 5, stride).empty());
}

}  // namespace
}  // namespace aview::plot
