// Moving an array or a plot out of the viewer: clipboard and files.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "aview/win32/dib_surface.h"

namespace aview {

bool copy_text_to_clipboard(HWND owner, const std::string& text);
// Puts a picture on the clipboard as a DIB.
bool copy_pixels_to_clipboard(HWND owner, const std::vector<uint32_t>& top_down_bgrx, int width,
                              int height);

// How a write ended: written, or why not, in the system's words.
struct write_outcome {
  bool written = false;
  std::wstring error;
  explicit operator bool() const { return written; }
};

// The open temporary file a writer fills.
class file_sink {
 public:
  explicit file_sink(HANDLE file) : file_(file) {}
  // False (and the error kept) when the bytes could not all be written.
  bool write(const void* bytes, std::size_t size);
  DWORD error() const { return error_; }

 private:
  HANDLE file_;
  DWORD error_ = ERROR_SUCCESS;
};

// How far a save that runs on another thread is, and whether it is to stop: written by the
// writer, read and cancelled by the viewer's thread.
class write_progress {
 public:
  // Out of `total` (lines, points): at most 100, and 100 only when all are done.
  void set_total(std::size_t total) { total_.store(total, std::memory_order_relaxed); }
  std::atomic<std::size_t>& done() { return done_; }
  int percent() const {
    const std::size_t total = total_.load(std::memory_order_relaxed);
    const std::size_t done = std::min(done_.load(std::memory_order_relaxed), total);
    if (total == 0 || done == total) return done == total && total != 0 ? 100 : 0;
    return static_cast<int>(static_cast<double>(done) * 100 / static_cast<double>(total));
  }
  void cancel() { cancelled_.store(true); }
  bool cancelled() const { return cancelled_.load(); }

 private:
  std::atomic<std::size_t> done_{0}, total_{0};
  std::atomic<bool> cancelled_{false};
};

// What a save writes, made on the viewer's thread and run on another: it fills the sink in
// pieces, telling the progress how far it is, and gives up (false) soon after a cancel. It
// reads only what it holds and the snapshot, which nothing changes until it ends.
using file_writer = std::function<bool(file_sink&, write_progress&)>;
struct save_work {
  file_writer write;  // empty when there is nothing to write: then `error` says why
  std::wstring error;
};
// A writer of bytes made already (a picture).
file_writer bytes_writer(std::vector<uint8_t> bytes);

// Why `path` is no file's name (a device's name such as AUX.csv, a device, a folder), in
// words for the user; empty when it is one. Nothing is opened to find out.
std::wstring why_not_a_file(const std::wstring& path);

// Every file the viewer writes goes through here: `fill` writes a temporary file in the
// target's folder, which then replaces the target in one rename. A failure at any step, or
// `fill` returning false, removes the temporary file and leaves the target as it was; a
// read-only target is refused, as Windows refuses to replace it, and so is a device's name,
// before anything is opened.
write_outcome write_file_replacing(const std::wstring& path,
                                   const std::function<bool(file_sink&)>& fill);
write_outcome write_file(const std::wstring& path, const void* bytes, std::size_t size);
// The system's text for an error code, one line.
std::wstring error_text(DWORD error);

// A kind of file that Save can write from a view. A view lists what it offers; the frame
// puts the list of the view shown first in the save dialog, then the other views'.
enum class save_folder { documents, pictures };
struct save_format {
  std::wstring label;      // in the dialog's type list: "CSV table", "PNG picture"
  std::wstring extension;  // without the dot: "csv"
  int id = 0;              // the view's own number for it, handed back to its save
  save_folder folder = save_folder::documents;  // where the dialog starts the first time
};

// The standard save dialog over `formats` (not empty), starting in `folder` (empty: the
// user's folder for the first format's kind); false when the user cancels. `chosen` is
// both the proposed and the chosen position in `formats`; a typed extension of one of
// them picks that one.
bool ask_save_path(HWND owner, const std::wstring& proposed_name, const std::wstring& folder,
                   const std::vector<save_format>& formats, std::wstring& path,
                   std::size_t& chosen);
// The folder part of a path, without the last backslash.
std::wstring folder_of(const std::wstring& path);
// The file part of a path.
std::wstring file_name_of(const std::wstring& path);

// Pixels of what `paint(dc, area)` draws into a fresh top-down 32-bit DIB.
template <typename Paint>
std::vector<uint32_t> render_pixels(int width, int height, Paint&& paint) {
  std::vector<uint32_t> pixels;
  dib_surface surface;
  if (!surface.resize(width, height)) return pixels;
  paint(surface.dc(), RECT{0, 0, width, height});
  GdiFlush();
  pixels.assign(surface.bits(), surface.bits() + static_cast<std::size_t>(width) * height);
  return pixels;
}

}  // namespace aview
