// A canvas whose pixels end right at an inaccessible page, with another one before them: a
// write past either end faults at once instead of going unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "aview/views/plot/raster.h"

namespace aview::plot {

class guarded_canvas {
 public:
  guarded_canvas(int width, int height, uint32_t background = 0xFFFFFF) {
    // Computed in size_t so that width times height is not multiplied in int.
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    page_ = page_size();
    // Rounded up to whole pages. 640 by 400 gives 1,024,000 bytes, exactly 250 pages of 4096, so
    // no slack is left.
    body_ = (bytes + page_ - 1) / page_ * page_;
    total_ = body_ + 2 * page_;
#ifdef _WIN32
    // The whole span is reserved inaccessible and only the middle is made writable, leaving one
    // guard page on each side.
    base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, total_, MEM_RESERVE, PAGE_NOACCESS));
    if (base_) VirtualAlloc(base_ + page_, body_, MEM_COMMIT, PAGE_READWRITE);
#else
    void* p = mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    if (base_) mprotect(base_ + page_, body_, PROT_READ | PROT_WRITE);
#endif
    // The last pixel sits just before the trailing guard page.
    auto* first = reinterpret_cast<uint32_t*>(base_ + page_ + body_ - bytes);
    // Any rounding slack lies before the first pixel, not after the last.
    for (std::size_t i = 0; i < bytes / 4; ++i) first[i] = background;
    c = {first, width, height, width};
  }
  ~guarded_canvas() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, total_);
#endif
  }
  guarded_canvas(const guarded_canvas&) = delete;
  guarded_canvas& operator=(const guarded_canvas&) = delete;

  bool ok() const {
    return base_ != nullptr;
  }
  uint32_t at(int x, int y) const {
    return c.pixels[y * c.stride + x];
  }
  // Scans width times height pixels as one run, which holds because the constructor sets stride to
  // width.
  int count(uint32_t colour) const {
    int n = 0;
    for (int i = 0; i < c.width * c.height; ++i) n += c.pixels[i] == colour;
    return n;
  }

  // Public so that tests hand it straight to renderers and the rasterizer.
  canvas c;

 private:
  static std::size_t page_size() {
#ifdef _WIN32
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return si.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
  }

  uint8_t* base_ = nullptr;
  std::size_t page_ = 0, body_ = 0, total_ = 0;
};

}  // namespace aview::plot
