// libFuzzer target: read_degree against a small model written from the rules of the input
// field, on a buffer filled from the fuzzer's bytes. AddressSanitizer guards two things: the
// 256-byte buffer is read within bounds, and nothing after the two-character field is read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/degree.h"

namespace {

// The model: cut the two characters at a comma, drop leading blanks, take one sign, then
// every remaining blank goes and what is left must be digits.
bool model(const std::string& text, int32_t& value) {
  std::string field = text.substr(0, 2);
  const size_t comma = field.find(',');
  if (comma != std::string::npos) field.resize(comma);
  const size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) {
    value = 0;
    return true;
  }
  field.erase(0, start);
  bool negative = false;
  if (field[0] == '+' || field[0] == '-') {
    negative = field[0] == '-';
    field.erase(0, 1);
  }
  std::string digits;
  for (char c : field) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    digits += c;
  }
  const int32_t magnitude = digits.empty() ? 0 : std::atoi(digits.c_str());
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char* buffer = new char[text_buffer_length];
  std::memset(buffer, ' ', text_buffer_length);
  std::memcpy(buffer, data, size < text_buffer_length ? size : text_buffer_length);
  const std::string text(buffer, text_buffer_length);

  int32_t value = INT32_MIN;
  const bool ok = read_degree(*reinterpret_cast<text_buffer*>(buffer), value);
  int32_t expected = INT32_MIN;
  const bool expected_ok = model(text, expected);
  if (ok != expected_ok || (ok && value != expected)) std::abort();
  if (ok && (value < -9 || value > 99)) std::abort();

  // Only the input field may be read: a two-byte block ends where the field ends.
  char* field = new char[degree_field_width];
  std::memcpy(field, buffer, degree_field_width);
  int32_t again = INT32_MIN;
  const bool ok_again = read_degree(*reinterpret_cast<text_buffer*>(field), again);
  if (ok_again != ok || (ok && again != value)) std::abort();

  delete[] field;
  delete[] buffer;
  return 0;
}
