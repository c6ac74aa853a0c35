#include "aview/session/viewer_session.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "aview/frame/frame_window.h"
#include "aview/win32/handles.h"
#include "aview/win32/settings_store.h"

namespace aview {

bool watched_array::refresh() {
  return session->refresh(*this);
}

void watched_array::frame_closed() {
  session->watch_.show_in(this, nullptr);
  frame = nullptr;
  session->keep_settings();
  session->settle_hold();
}

std::shared_ptr<run_list> watched_array::earlier_runs() {
  return session->runs_.list(snapshot.name);
}

void watched_array::forget_earlier_runs() {
  session->runs_.clear(snapshot.name);
  session->runs_changed(snapshot.name);
}

namespace {

std::string local_time() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char text[16] = {};
  wsprintfA(text, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
  return text;
}

// The most of a block one look of the window compares and takes: the compare, the copy and
// the views' following of it (under Wine about 8 ms a piece in the Vector view,
// 15 in the error view) stay far below 100 ms. A piece is at most an eighth of the
// array, so that a view follows it rather than building anew; an array of up to a piece
// is taken at once.
constexpr std::size_t max_piece_bytes = std::size_t{8} << 20;

std::size_t piece_bytes(const array_layout& layout) {
  const std::size_t bytes =
      8 * static_cast<std::size_t>(layout.rows) * static_cast<std::size_t>(layout.columns);
  if (bytes <= max_piece_bytes) return SIZE_MAX;
  return std::max<std::size_t>(4096, std::min(max_piece_bytes, bytes / 8) & ~std::size_t{4095});
}

bool same_table(const array_snapshot& a, const array_snapshot& b) {
  return a.rows == b.rows && a.columns == b.columns && a.row_lower == b.row_lower &&
         a.column_lower == b.column_lower &&
         std::equal(a.values.begin(), a.values.end(), b.values.begin(), b.values.end(),
                    [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; });
}

}  // namespace

void viewer_session::keep_run(watched_array& array) {
  if (array.kept) return;
  array.kept = true;
  keep_run(array.snapshot, array.shown_at);
}

void viewer_session::keep_run(const array_snapshot& table, const std::string& shown_at) {
  if (table.name.empty()) return;
  for (const std::string& name : runs_.keep(table, shown_at)) runs_changed(name);
}

void viewer_session::runs_changed(const std::string& name) {
  for (auto& [key, array] : arrays_)
    if (array->frame != nullptr && array->snapshot.name == name) frame_runs_changed(array->frame);
}

void viewer_session::load_settings_once() {
  if (settings_loaded_) return;
  settings_loaded_ = true;
  memory_.load(load_settings(settings_path()));
}

void viewer_session::keep_settings() const {
  const std::wstring path = settings_path();
  if (path.empty()) return;
  // Names another process kept since this one started stay, below this process's own.
  view_memory merged;
  merged.load(memory_.entries());
  merged.load(load_settings(path));
  save_settings(path, merged.entries());
}

void CALLBACK viewer_session::spare_idle(HWND, UINT, UINT_PTR, DWORD) {
  instance().spare_.drop();
  instance().settle_hold();
}

void viewer_session::settle_hold() {
  hold_.keep(open_windows() > 0 || spare_.waiting() || frame_ahead_ != nullptr ||
             frame_ahead_timer_ != 0);
}

void viewer_session::make_frames_ahead() {
  frames_ahead_ = true;
  make_frame_ahead();
}

void viewer_session::make_frame_ahead() {
  const DWORD owner = owner_.load();
  if (!frames_ahead_ || frame_ahead_ != nullptr || (owner != 0 && owner != GetCurrentThreadId()))
    return;
  // After the paints and input already waiting: a timer's message comes last.
  frame_ahead_timer_ = SetTimer(nullptr, frame_ahead_timer_, 0, frame_ahead_idle);
}

void CALLBACK viewer_session::frame_ahead_idle(HWND, UINT, UINT_PTR, DWORD) {
  viewer_session& session = instance();
  KillTimer(nullptr, session.frame_ahead_timer_);
  session.frame_ahead_timer_ = 0;
  const DWORD owner = session.owner_.load();
  if (session.frame_ahead_ != nullptr || (owner != 0 && owner != GetCurrentThreadId())) return;
  session.frame_ahead_ = aview::make_frame_ahead(registered_views());
}

void viewer_session::unload() {
  if (owner_.load() == GetCurrentThreadId()) {
    for (auto& [key, array] : arrays_)
      if (array->frame != nullptr) DestroyWindow(array->frame);
    if (frame_ahead_ != nullptr) DestroyWindow(std::exchange(frame_ahead_, nullptr));
    if (frame_ahead_timer_ != 0) KillTimer(nullptr, std::exchange(frame_ahead_timer_, 0));
  }
  spare_.drop();
  watch_.stop_watching();
}

viewer_session& viewer_session::instance() {
  static viewer_session session;
  return session;
}

int32_t viewer_session::allocate(int32_t byte_count, agl_descriptor* descriptor) {
  if (descriptor == nullptr) return AGL_STATUS_NO_BLOCK;
  descriptor->base = 0;
  if (byte_count < 0) return AGL_STATUS_NO_BLOCK;
  void* block = blocks_.allocate(static_cast<std::size_t>(byte_count));
  if (block == nullptr) return AGL_STATUS_NO_BLOCK;
  descriptor->base = reinterpret_cast<uintptr_t>(block);
  if (owner_.load() == GetCurrentThreadId()) {
    spare_.prepare(static_cast<std::size_t>(byte_count));
    settle_hold();
  }
  return AGL_STATUS_OK;
}

void viewer_session::deallocate(void* block) {
  // The watch lets go of the block before it goes, from whichever thread frees it.
  watch_.forget_block(reinterpret_cast<uintptr_t>(block));
  if (!blocks_.release(block)) return;
  // Another thread's release is noticed by the owner's next tick or call instead.
  if (owner_.load() != GetCurrentThreadId()) return;
  const auto address = reinterpret_cast<uintptr_t>(block);
  for (auto& [key, array] : arrays_)
    if (!array->released && array->block_serial != 0 && array->block_address == address)
      end_watch(*array);
}

bool viewer_session::owner_thread() {
  const DWORD me = GetCurrentThreadId();
  DWORD owner = 0;
  return owner_.compare_exchange_strong(owner, me) || owner == me;
}

watched_array* viewer_session::find(agl_descriptor* descriptor) {
  const auto found = arrays_.find(descriptor);
  return found == arrays_.end() ? nullptr : found->second.get();
}

int viewer_session::open_windows() const {
  return static_cast<int>(std::count_if(arrays_.begin(), arrays_.end(),
                                        [](const auto& entry) { return entry.second->frame; }));
}

bool viewer_session::block_gone(const watched_array& array, const block_registry::held& held) {
  return array.block_serial != 0 && held.find(array.block_address).serial != array.block_serial;
}

void viewer_session::end_watch(watched_array& array) {
  array.released = true;
  if (array.frame == nullptr) return;
  watch_.watch(&array, 0, 0);  // nothing left to look at
  frame_data_released(array.frame);
}

void viewer_session::follow(watched_array& array) {
  if (array.frame == nullptr || array.released) return;
  watch_.show_in(&array, array.frame);
}

bool viewer_session::take_written_pages(watched_array& array, const array_layout& layout,
                                        bool whole, bool& changed) {
  if (!watch_.take_written(&array, written_)) {
    array.rest.clear();
    return false;
  }
  add_ranges(array.rest, written_);
  if (whole) {
    written_.swap(array.rest);
    array.rest.clear();
  } else {
    take_piece(array.rest, array.rest_from, piece_bytes(layout), written_);
  }
  const written_result result =
      refresh_written(array.descriptor.base, layout, array.snapshot, written_);
  if (result == written_result::unknown) {
    array.rest.clear();
    return false;
  }
  changed = result == written_result::changed;
  return true;
}

int32_t viewer_session::read(watched_array& array, const agl_descriptor& descriptor) {
  if (array.released) return AGL_STATUS_NO_BLOCK;
  if (array.frame != nullptr) frame_data_changing(array.frame);
  int32_t status = AGL_STATUS_NO_BLOCK;
  bool gone = false;
  {
    const block_registry::held held(blocks_);
    gone = block_gone(array, held);
    if (!gone) {
      const bool same_descriptor =
          std::memcmp(&array.descriptor, &descriptor, sizeof descriptor) == 0;
      array.descriptor = descriptor;
      const block_info block = held.find(descriptor.base);
      array_layout layout;
      status = check_layout(descriptor, block.size, layout);
      // The same block read the same way as last time: only the pages written since are
      // compared (a whole large array is no copy to make twice between watch and show).
      const bool known = status == AGL_STATUS_OK && same_descriptor && array.block_serial != 0 &&
                         array.block_address == descriptor.base &&
                         array.block_serial == block.serial;
      bool changed = false;
      if (known && take_written_pages(array, layout, true, changed)) {
        array.kept = false;
      } else if (status == AGL_STATUS_OK) {
        // Watched first: a write during the copy is then seen at the next look.
        watch_.watch(&array, descriptor.base, block.size);
        array.rest.clear();
        spare_.use(array.snapshot.values, static_cast<std::size_t>(layout.rows) *
                                              static_cast<std::size_t>(layout.columns));
        read_array(descriptor.base, layout, array.snapshot);
        array.kept = false;
        array.block_address = descriptor.base;
        array.block_serial = block.serial;
      }
    }
  }
  if (gone) end_watch(array);
  return status;
}

bool viewer_session::refresh(watched_array& array) {
  if (array.released) return false;
  bool changed = false;
  bool gone = false;
  {
    const block_registry::held held(blocks_);
    gone = block_gone(array, held);
    const agl_descriptor& descriptor = array.descriptor;
    const block_info block = held.find(descriptor.base);
    array_layout layout;
    // Only the block the last call accepted, never one the heap put at the same address.
    if (!gone && block.serial == array.block_serial &&
        check_layout(descriptor, block.size, layout) == AGL_STATUS_OK) {
      if (!take_written_pages(array, layout, false, changed) &&
          !same_contents(descriptor.base, layout, array.snapshot)) {
        read_array(descriptor.base, layout, array.snapshot);
        changed = true;
      }
    } else {
      watch_.take_written(&array, written_);  // the watch may tell the window again
      array.rest.clear();
    }
  }
  if (changed) array.kept = false;
  if (gone) end_watch(array);
  return changed;
}

int32_t viewer_session::start_watch(agl_descriptor* descriptor) {
  if (!owner_thread()) return AGL_STATUS_WRONG_THREAD;
  if (descriptor == nullptr) return AGL_STATUS_UNKNOWN_ARRAY;
  if (watched_array* known = find(descriptor)) {
    // A new watch of other contents replaces the table on show: that one becomes a run.
    array_snapshot before = known->snapshot;
    const bool was_kept = known->kept;
    const int32_t status = read(*known, *descriptor);
    if (status == AGL_STATUS_OK && !same_table(before, known->snapshot)) {
      if (!was_kept) keep_run(before, known->shown_at);
    } else if (status == AGL_STATUS_OK) {
      known->kept = was_kept;
    }
    if (status == AGL_STATUS_OK && known->frame != nullptr) {
      frame_data_changed(known->frame);
      follow(*known);
    }
    return status;
  }
  auto array = std::make_unique<watched_array>();
  array->session = this;
  const int32_t status = read(*array, *descriptor);
  if (status != AGL_STATUS_OK) return status;
  arrays_.emplace(descriptor, std::move(array));
  return AGL_STATUS_OK;
}

int32_t viewer_session::show(agl_descriptor* descriptor) {
  if (!owner_thread()) return AGL_STATUS_WRONG_THREAD;
  watched_array* array = find(descriptor);
  if (array == nullptr) return AGL_STATUS_UNKNOWN_ARRAY;
  const int32_t status = read(*array, *descriptor);
  if (status != AGL_STATUS_OK) return status;
  array->shown_at = local_time();
  if (array->frame != nullptr) {
    frame_data_changed(array->frame);
    frame_runs_changed(array->frame);  // the new time of the table on show
    bring_frame_to_front(array->frame);
    follow(*array);
    return AGL_STATUS_OK;
  }
  if (open_windows() >= AGL_MAX_WINDOWS) return AGL_STATUS_NO_WINDOW;
  load_settings_once();
  const frame_args args{array, &memory_, registered_views(), &save_folder_};
  array->frame = create_frame(args, std::exchange(frame_ahead_, nullptr));
  if (array->frame == nullptr) return AGL_STATUS_NO_WINDOW;
  follow(*array);
  settle_hold();
  return AGL_STATUS_OK;
}

int32_t viewer_session::name(agl_descriptor* descriptor, const char* text, int32_t length) {
  if (!owner_thread()) return AGL_STATUS_WRONG_THREAD;
  watched_array* array = find(descriptor);
  if (array == nullptr) return AGL_STATUS_UNKNOWN_ARRAY;
  if (array->released) return AGL_STATUS_NO_BLOCK;
  if (length < 0 || (text == nullptr && length > 0)) return AGL_STATUS_BAD_NAME;
  // The copy the watch reads; the watch checks it against the block before any use.
  array->descriptor = *descriptor;
  // Only the bytes that are used are read, whatever length the caller claims.
  const auto used = std::min<std::size_t>(static_cast<std::size_t>(length), AGL_MAX_NAME_BYTES);
  const std::string given(text == nullptr ? "" : text, used);
  // Another watch under this name is replaced by this one: its table becomes a run.
  if (given != array->snapshot.name)
    for (auto& [key, other] : arrays_)
      if (other.get() != array && other->snapshot.name == given) keep_run(*other);
  array->snapshot.name = given;
  if (array->frame != nullptr) frame_name_changed(array->frame);
  return AGL_STATUS_OK;
}

int32_t viewer_session::close(agl_descriptor* descriptor) {
  if (!owner_thread()) return AGL_STATUS_WRONG_THREAD;
  const auto found = arrays_.find(descriptor);
  if (found == arrays_.end()) return AGL_STATUS_UNKNOWN_ARRAY;
  const bool released = found->second->released;
  // The window's destruction clears found->second->frame; then nothing refers to the block.
  if (found->second->frame != nullptr) DestroyWindow(found->second->frame);
  keep_run(*found->second);
  watch_.forget(found->second.get());
  spare_.keep(found->second->snapshot.values);
  arrays_.erase(found);
  make_frame_ahead();  // for the next show
  settle_hold();
  return released ? AGL_STATUS_NO_BLOCK : AGL_STATUS_OK;
}

}  // namespace aview
