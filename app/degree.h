// The degree conversions between the degree edit box's text and the scroll bar's position.
// They are fixed-format conversions, not mirror images: reading looks at the first two
// characters only, writing produces the plain decimal number.
#pragma once

#include <cstdint>

inline constexpr int32_t text_buffer_length = 256;
inline constexpr int32_t degree_field_width = 2;    // characters read by degree_from_text
inline constexpr int32_t degree_output_width = 12;  // characters written by degree_to_text

// Blank-padded, not terminated, as get_text delivers it.
using text_buffer = char[text_buffer_length];

// Reads the input field (the first two characters, cut at a comma). Blanks are skipped
// anywhere, one leading sign is allowed, a field without digits gives 0. False when a
// character fails the conversion; value is then left alone.
bool read_degree(const text_buffer& text, int32_t& value);

// read_degree, but a failure shows the run-time error box and ends the process.
int32_t degree_from_text(const text_buffer& text);

// Writes value left-adjusted into the blank-filled record; length is the number of
// characters up to the last non-blank one (1..11). Never fails.
void degree_to_text(const int32_t& value, text_buffer& record, int32_t& length);
