// The library's one piece of process state: the blocks it handed out, the arrays it
// watches (keyed by descriptor address) with their windows, and what it remembers per name.
// Everything runs on the caller's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>

#include "aview/aview.h"
#include "aview/core/array_layout.h"
#include "aview/core/array_snapshot.h"
#include "aview/core/block_registry.h"
#include "aview/core/view_memory.h"
#include "aview/frame/frame_window.h"
#include "aview/session/block_watch.h"

namespace aview {

class viewer_session;

struct watched_array final : frame_source {
  viewer_session* session = nullptr;
  agl_descriptor* descriptor = nullptr;
  array_snapshot snapshot;  // the viewer's copy; name included
  HWND frame = nullptr;     // the viewer window while it is open

  const array_snapshot& data() const override { return snapshot; }
  bool refresh() override;
  void frame_closed() override;
};

class viewer_session {
 public:
  static viewer_session& instance();

  int32_t allocate(int32_t byte_count, agl_descriptor* descriptor);
  void deallocate(void* block);

  int32_t start_watch(agl_descriptor* descriptor);
  int32_t show(agl_descriptor* descriptor);
  int32_t name(agl_descriptor* descriptor, const char* text, int32_t length);
  int32_t close(agl_descriptor* descriptor);

  // Compares the block with the snapshot and takes the new contents if they differ; true
  // then. A descriptor that no longer describes a readable block leaves the snapshot as is.
  bool refresh(watched_array& array);

 private:
  int32_t read(watched_array& array);
  watched_array* find(agl_descriptor* descriptor);

  // The watch follows the block the array's open frame shows.
  void follow(const watched_array& array);

  friend struct watched_array;
  block_registry blocks_{watched_memory()};
  block_watch watch_;  // after blocks_: its thread ends before the blocks go
  view_memory memory_;
  std::map<agl_descriptor*, std::unique_ptr<watched_array>> arrays_;
};

}  // namespace aview
