#include "app/degree.h"

#include "app/runtime_error.h"

// Both conversions work in the caller's buffers and need no working memory, so the
// "insufficient virtual memory" report (status 0xC0000029) cannot arise here.

bool read_degree(const text_buffer& text, int32_t& value) {
  int32_t end = degree_field_width;
  for (int32_t i = 0; i < degree_field_width; ++i) {
    if (text[i] == ',') {
      end = i;
      break;
    }
  }
  int32_t i = 0;
  while (i < end && text[i] == ' ') ++i;
  int32_t sign = 1;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  // Two characters at most, so the number lies in -9..99 and cannot overflow.
  int32_t number = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  value = sign * number;
  return true;
}

int32_t degree_from_text(const text_buffer& text) {
  int32_t value = 0;
  if (!read_degree(text, value)) report_input_conversion_error();
  return value;
}

void degree_to_text(const int32_t& value, text_buffer& record, int32_t& length) {
  for (char& c : record) c = ' ';
  // The widest value, -2147483648, takes 11 of the 12 characters: no overflow of the field.
  int64_t magnitude = value;
  if (magnitude < 0) magnitude = -magnitude;
  int32_t at = degree_output_width;
  do {
    record[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) record[--at] = '-';
  // Left-adjust: the leading blanks move to the end of the record.
  length = degree_output_width - at;
  for (int32_t k = 0; k < length; ++k) record[k] = record[at + k];
  for (int32_t k = length; k < degree_output_width; ++k) record[k] = ' ';
}
