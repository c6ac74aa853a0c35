/*
 * Builds PNG files from 32-bit BGRX pixels with its own zlib encoder. encode_png repacks the rows
 * into RGB scanlines, each led by a filter byte; zlib_compress turns those into one final
 * fixed-Huffman deflate block by greedy hash-chain matching; chunk wraps each part with its length
 * and CRC. bit_writer is the only sink for the bit stream, and flush must come before any byte is
 * appended straight to the vector, as the Adler-32 trailer is.
 */
#include "aview/plot/png.h"

#include <array>
#include <cstring>

namespace aview::plot {
namespace {

// Packs fields of varying width into a 64-bit accumulator and sends each whole byte out at once,
// so fewer than eight bits wait between calls.
class bit_writer {
 public:
  explicit bit_writer(std::vector<uint8_t>& out) : out_(out) {}
  // Low `count` bits of `bits`, least significant first (deflate's order for extra bits).
  void put(uint32_t bits, int count) {
    acc_ |= static_cast<uint64_t>(bits) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  // A Huffman code, most significant bit first.
  void code(uint32_t code, int length) {
    // Reverses the low `length` bits so that put, which sends the least significant bit first,
    // sends the code's top bit first. Code 0b110 of length 3 is put as 0b011.
    uint32_t r = 0;
    for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    put(r, length);
  }
  void flush() {
    if (used_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
    acc_ = 0, used_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int used_ = 0;
};

// Four ranges of the fixed table: 0-143 take 8-bit codes from 0x30, 144-255 take 9-bit codes from
// 0x190, 256-279 take 7-bit codes from 0, and 280-287 take 8-bit codes from 0xC0. 'A' (65) becomes
// 0x71 in 8 bits.
void literal(bit_writer& w, uint32_t v) {  // fixed code for literal/length symbol v
  if (v < 144)
    w.code(0x30 + v, 8);
  else if (v < 256)
    w.code(0x190 + (v - 144), 9);
  else if (v < 280)
    w.code(v - 256, 7);
  else
    w.code(0xC0 + (v - 280), 8);
}

// Base value and extra-bit count for each length symbol 257-285 and each distance code 0-29. A
// base plus its extra bits reaches up to the next base.
constexpr std::array<uint16_t, 29> length_base{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                               15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                               67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> length_extra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> dist_base{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> dist_extra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(bit_writer& w, int length, int distance) {
  // Walks down to the largest base not above the value. Length 12 stops at base 11 (symbol 265)
  // with 1 in one extra bit. Distance 100 stops at base 97 (code 13) with 3 in six extra bits.
  int li = 28;
  while (length_base[static_cast<std::size_t>(li)] > length) --li;
  literal(w, 257 + static_cast<uint32_t>(li));
  w.put(static_cast<uint32_t>(length - length_base[static_cast<std::size_t>(li)]),
        length_extra[static_cast<std::size_t>(li)]);
  int di = 29;
  while (dist_base[static_cast<std::size_t>(di)] > distance) --di;
  w.code(static_cast<uint32_t>(di), 5);
  w.put(static_cast<uint32_t>(distance - dist_base[static_cast<std::size_t>(di)]),
        dist_extra[static_cast<std::size_t>(di)]);
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  put_be32(out, static_cast<uint32_t>(body.size()));
  // The CRC starts after the length field, so it covers only the type and the body.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put_be32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
  // The table is built once, on the first call, and shared by all later calls.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and on exit lets a caller continue a checksum by passing the previous
  // result as `crc`. The default 0 starts a new one.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t adler32(const uint8_t* data, std::size_t size) {
  // Both sums stay below 65521 after each byte. Empty input gives 1.
  uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Greedy LZ77 over a 32 KiB window: a hash of the next three bytes finds earlier
// candidates, at most 64 of them are compared. O(size * 64) in the worst case.
std::vector<uint8_t> zlib_compress(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> out{0x78, 0x01};
  bit_writer w(out);
  w.put(1, 1);  // final block
  w.put(1, 2);  // fixed Huffman codes
  constexpr std::size_t window = 32768, hash_size = 1 << 15;
  constexpr int max_chain = 64, max_len = 258, min_len = 3;
  // head maps a hash to the newest position that has it. prev, indexed by position modulo the
  // window, links each position to the one before it with the same hash. -1 means no entry.
  std::vector<int64_t> head(hash_size, -1), prev(window, -1);
  auto hash = [&](std::size_t i) {
    uint32_t h = (static_cast<uint32_t>(data[i]) << 16) |
                 (static_cast<uint32_t>(data[i + 1]) << 8) | data[i + 2];
    return (h * 2654435761u) >> 17;
  };
  auto insert = [&](std::size_t i) {
    // A hash needs three bytes, so the last two positions never enter the chains.
    if (i + 2 >= size) return;
    uint32_t h = hash(i);
    prev[i % window] = head[h];
    head[h] = static_cast<int64_t>(i);
  };
  std::size_t i = 0;
  while (i < size) {
    int best_len = 0;
    std::size_t best_dist = 0;
    // Fewer than three bytes left cannot form a match, and hashing there would read past the data.
    if (i + min_len <= size) {
      int64_t cand = head[hash(i)];
      const int limit = static_cast<int>(std::min<std::size_t>(max_len, size - i));
      for (int chain = 0; cand >= 0 && chain < max_chain; ++chain) {
        auto c = static_cast<std::size_t>(cand);
        // Candidates only get older along the chain, so the first one more than 32767 bytes back
        // ends the search.
        if (i - c > window - 1) break;
        // A candidate that could beat the best must match at index best_len, so one byte test
        // skips most others. The first candidate is always compared in full.
        if (data[c + static_cast<std::size_t>(best_len)] ==
                data[i + static_cast<std::size_t>(best_len)] ||
            best_len == 0) {
          int l = 0;
          while (l < limit &&
                 data[c + static_cast<std::size_t>(l)] == data[i + static_cast<std::size_t>(l)])
            ++l;
          if (l > best_len) best_len = l, best_dist = i - c;
          if (l == limit) break;
        }
        int64_t next = prev[c % window];
        if (next >= cand) break;  // the slot was reused for a newer position
        cand = next;
      }
    }
    // Greedy: the longest match found is taken at once. Each position it covers is still hashed,
    // so later matches can start inside it.
    if (best_len >= min_len) {
      match(w, best_len, static_cast<int>(best_dist));
      for (int k = 0; k < best_len; ++k) insert(i + static_cast<std::size_t>(k));
      i += static_cast<std::size_t>(best_len);
    } else {
      literal(w, data[i]);
      insert(i);
      ++i;
    }
  }
  // Symbol 256 ends the block. flush then aligns to a byte before the Adler-32 of the uncompressed
  // data is written big-endian.
  literal(w, 256);
  w.flush();
  put_be32(out, adler32(data, size));
  return out;
}

std::vector<uint8_t> encode_png(const uint8_t* bgrx, int width, int height, int stride) {
  if (width <= 0 || height <= 0 || bgrx == nullptr) return {};
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<uint8_t> raw;
  raw.reserve(h * (1 + 3 * w));
  // Stride is signed and multiplied as ptrdiff_t, so rows may be padded. Each row becomes a 0
  // filter byte and w RGB triples, h*(1+3w) bytes in all.
  for (std::size_t y = 0; y < h; ++y) {
    const uint8_t* row = bgrx + static_cast<std::ptrdiff_t>(y) * stride;
    raw.push_back(0);  // no filter: flat colour already repeats exactly
    for (std::size_t x = 0; x < w; ++x) {
      raw.push_back(row[4 * x + 2]);
      raw.push_back(row[4 * x + 1]);
      raw.push_back(row[4 * x]);
    }
  }
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put_be32(ihdr, static_cast<uint32_t>(width));
  put_be32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", zlib_compress(raw.data(), raw.size()));
  chunk(png, "IEND", {});
  return png;
}

}  // namespace aview::plot
