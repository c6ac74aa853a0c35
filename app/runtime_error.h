// The run-time error report: one box (or standard error) with the error line and a
// traceback, then the end of the process with the error's status.
#pragma once

#include <cstdint>

inline constexpr char runtime_error_caption[] = "Runge example - run-time error";
inline constexpr char input_conversion_error_line[] =
    "numlib: severe (64): input conversion error, unit -5, file Internal Formatted Read";
inline constexpr uint32_t input_conversion_error_status = 0xC0000040u;
// MB_OK | MB_ICONHAND | MB_TASKMODAL | MB_SETFOREGROUND
inline constexpr uint32_t runtime_error_box_flags = 0x12010u;
inline constexpr int32_t traceback_max_frames = 20;
inline constexpr int32_t runtime_error_text_capacity = 8192;

// One call frame. Empty texts and a line of 0 mean the value is not available.
struct traceback_frame {
  char image[64];
  uint64_t pc;
  char routine[96];
  int32_t line;
  char source[96];
};

// The box's text: the error line, CR LF, then, if there is a frame, the column titles and
// one row per frame, innermost first, "Unknown" for what is missing. Always terminated;
// cut short rather than overrun.
void format_runtime_error(const char* first_line, const traceback_frame* frames,
                          const int32_t& count, char (&text)[runtime_error_text_capacity]);

// The Routine column's text for a symbol-table name: a C++ name demangled, without its
// parameter list, qualifiers, clone suffix or anonymous namespace ("_Z16degree_from_textRA256_c"
// -> "degree_from_text"); any other name as it is. Cut to fit the frame.
void name_routine_from_symbol(const char* symbol, traceback_frame& frame);

// Shows the input conversion error and ends the process with its status. Nothing of the
// program runs after it.
[[noreturn]] void report_input_conversion_error();

// Platform parts. walk_traceback fills at most traceback_max_frames frames, innermost first,
// starting with the frame whose return address is first_pc (the caller of
// report_input_conversion_error), and gives their number (0 when not even the first can be
// walked). show_runtime_error_box returns false when no box could be shown.
int32_t walk_traceback(const void* first_pc, traceback_frame (&frames)[traceback_max_frames]);
bool show_runtime_error_box(const char* text);
