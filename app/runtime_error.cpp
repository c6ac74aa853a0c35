#include "app/runtime_error.h"

#include <cstdio>
#include <cstdlib>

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

}  // namespace

void format_runtime_error(const char* first_line, const traceback_frame* walked,
                          const int32_t& count, char (&text)[runtime_error_text_capacity]) {
  int32_t used = 0;
  text[0] = '\0';
  append(text, used, "%s\r\n", first_line);
  if (count <= 0) return;
  append(text, used, "%-20s %-18s %-32s %-8s %s\r\n", "Image", "PC", "Routine", "Line", "Source");
  for (int32_t k = 0; k < count && k < traceback_max_frames; ++k) {
    const traceback_frame& f = walked[k];
    char line[16];
    if (f.line > 0) {
      std::snprintf(line, sizeof line, "%d", static_cast<int>(f.line));
    } else {
      std::snprintf(line, sizeof line, "Unknown");
    }
    append(text, used, "%-20s %016llX   %-32s %-8s %s\r\n", known(f.image),
           static_cast<unsigned long long>(f.pc), known(f.routine), line, known(f.source));
  }
}

__attribute__((noinline)) void report_input_conversion_error() {
  const int32_t count = walk_traceback(frames);
  format_runtime_error(input_conversion_error_line, frames, count, report_text);
  if (!show_runtime_error_box(report_text)) {
    std::fputs(report_text, stderr);
    std::fflush(stderr);
  }
  // The normal process exit: exit handlers run, the windows go with the process.
  std::exit(static_cast<int>(input_conversion_error_status));
}
