#include "app/runtime_error.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

traceback_frame frames[traceback_max_frames];
char report_text[runtime_error_text_capacity];

const char* known(const char* text) {
  return text[0] != '\0' ? text : "Unknown";
}

// Appends with snprintf's truncation: the text stays terminated when it is full.
void append(char (&text)[runtime_error_text_capacity], int32_t& used, const char* format,
            auto... values) {
  if (used >= runtime_error_text_capacity - 1) return;
  const int written = std::snprintf(
      text + used, static_cast<size_t>(runtime_error_text_capacity - used), format, values...);
  if (written < 0) return;
  used += written;
  if (used > runtime_error_text_capacity - 1) used = runtime_error_text_capacity - 1;
}

// Rows are laid out for the box's proportional font: columns start at its tab stops (eight
// average characters apart), fields are cut to fit their column, so that a row stays on
// one line of a box at 1024 x 768. A character counts as 7/6 of an average one, which
// covers the letters of names; a stop is then 48 units.
struct column {
  int32_t stops;      // tab stops the column spans; 0 for the last one
  int32_t max_chars;  // longer fields are cut; 7 * max_chars < 48 * stops
};
constexpr column image_column{2, 13};
constexpr column pc_column{2, 12};
constexpr column routine_column{4, 27};
constexpr column line_column{2, 13};
constexpr column source_column{0, 24};

void append_field(char (&text)[runtime_error_text_capacity], int32_t& used, const char* field,
                  const column& c) {
  int32_t length = 0;
  while (field[length] != '\0' && length < c.max_chars) ++length;
  append(text, used, "%.*s", static_cast<int>(length), field);
  if (c.stops == 0) return;
  // Each stop the field reaches past needs one tab less.
  for (int32_t k = 7 * length / 48; k < c.stops; ++k) append(text, used, "%s", "\t");
}

void append_row(char (&text)[runtime_error_text_capacity], int32_t& used, const char* image,
                const char* pc, const char* routine, const char* line, const char* source) {
  append_field(text, used, image, image_column);
  append_field(text, used, pc, pc_column);
  append_field(text, used, routine, routine_column);
  append_field(text, used, line, line_column);
  append_field(text, used, source, source_column);
  append(text, used, "%s", "\r\n");
}

// Where the parameter list of a demangled function name opens: the bracket that matches
// the last closing one before any " [clone ...]" suffix; what follows it is a qualifier.
// The whole length for a name with no parameter list.
size_t name_end(const char* demangled) {
  const char* clone = std::strstr(demangled, " [clone ");
  size_t end = clone != nullptr ? static_cast<size_t>(clone - demangled) : std::strlen(demangled);
  size_t close = end;
  while (close > 0 && demangled[close - 1] != ')') --close;
  if (close == 0) return end;
  int32_t depth = 0;
  for (size_t k = close; k > 0; --k) {
    if (demangled[k - 1] == ')') ++depth;
    if (demangled[k - 1] == '(' && --depth == 0) return k - 1;
  }
  return end;
}

}  // namespace

void name_routine_from_symbol(const char* symbol, traceback_frame& frame) {
  std::snprintf(frame.routine, sizeof frame.routine, "%s", symbol);
  if (std::strncmp(symbol, "_Z", 2) != 0) return;
  int status = -1;
  // The runtime allocates the text; this runs once, on the way to the end of the process.
  char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  if (status == 0 && demangled != nullptr) {
    const size_t end = name_end(demangled);
    // The anonymous namespace is left out: the column is narrow.
    constexpr char anonymous[] = "(anonymous namespace)::";
    constexpr size_t anonymous_length = sizeof anonymous - 1;
    size_t used = 0;
    for (size_t k = 0; k < end && used + 1 < sizeof frame.routine;) {
      if (std::strncmp(demangled + k, anonymous, anonymous_length) == 0 &&
          k + anonymous_length <= end) {
        k += anonymous_length;
        continue;
      }
      frame.routine[used++] = demangled[k++];
    }
    frame.routine[used] = '\0';
  }
  std::free(demangled);
}

void format_runtime_error(const char* first_line, const traceback_frame* walked,
                          const int32_t& count, char (&text)[runtime_error_text_capacity]) {
  int32_t used = 0;
  text[0] = '\0';
  append(text, used, "%s\r\n", first_line);
  if (count <= 0) return;
  append_row(text, used, "Image", "PC", "Routine", "Line", "Source");
  // Addresses as wide as the target's pointers; 64-bit ones stay below 2^48.
  const int pc_digits = sizeof(void*) == 4 ? 8 : 12;
  for (int32_t k = 0; k < count && k < traceback_max_frames; ++k) {
    const traceback_frame& f = walked[k];
    char line[16];
    if (f.line > 0) {
      std::snprintf(line, sizeof line, "%d", static_cast<int>(f.line));
    } else {
      std::snprintf(line, sizeof line, "Unknown");
    }
    char pc[24];
    std::snprintf(pc, sizeof pc, "%0*llX", pc_digits, static_cast<unsigned long long>(f.pc));
    append_row(text, used, known(f.image), pc, known(f.routine), line, known(f.source));
  }
}

__attribute__((noinline)) void report_input_conversion_error() {
  const int32_t count = walk_traceback(__builtin_return_address(0), frames);
  format_runtime_error(input_conversion_error_line, frames, count, report_text);
  if (!show_runtime_error_box(report_text)) {
    std::fputs(report_text, stderr);
    std::fflush(stderr);
  }
  // The normal process exit: exit handlers run, the windows go with the process.
  std::exit(static_cast<int>(input_conversion_error_status));
}
