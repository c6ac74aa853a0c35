#include "aview/session/viewer_session.h"

namespace aview {

bool watched_array::refresh() {
  return session->refresh(*this);
}

void watched_array::frame_closed() {
  session->watch_.forget_frame(frame);
  frame = nullptr;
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
  return AGL_STATUS_OK;
}

void viewer_session::deallocate(void* block) {
  if (blocks_.size_of(reinterpret_cast<uintptr_t>(block)) != 0)
    watch_.forget_block(reinterpret_cast<uintptr_t>(block));
  blocks_.release(block);
}

watched_array* viewer_session::find(agl_descriptor* descriptor) {
  const auto found = arrays_.find(descriptor);
  return found == arrays_.end() ? nullptr : found->second.get();
}

int32_t viewer_session::read(watched_array& array) {
  array_layout layout;
  const agl_descriptor& descriptor = *array.descriptor;
  const int32_t status = check_layout(descriptor, blocks_.size_of(descriptor.base), layout);
  if (status == AGL_STATUS_OK) read_array(descriptor.base, layout, array.snapshot);
  return status;
}

bool viewer_session::refresh(watched_array& array) {
  array_layout layout;
  const agl_descriptor& descriptor = *array.descriptor;
  if (check_layout(descriptor, blocks_.size_of(descriptor.base), layout) != AGL_STATUS_OK)
    return false;
  if (same_contents(descriptor.base, layout, array.snapshot)) return false;
  read_array(descriptor.base, layout, array.snapshot);
  return true;
}

void viewer_session::follow(const watched_array& array) {
  if (array.frame == nullptr) return;
  const uintptr_t base = array.descriptor->base;
  watch_.watch(array.frame, base, blocks_.size_of(base));
}

int32_t viewer_session::start_watch(agl_descriptor* descriptor) {
  if (descriptor == nullptr) return AGL_STATUS_UNKNOWN_ARRAY;
  if (watched_array* known = find(descriptor)) {
    const int32_t status = read(*known);
    if (status == AGL_STATUS_OK && known->frame != nullptr) {
      frame_data_changed(known->frame);
      follow(*known);
    }
    return status;
  }
  auto array = std::make_unique<watched_array>();
  array->session = this;
  array->descriptor = descriptor;
  const int32_t status = read(*array);
  if (status != AGL_STATUS_OK) return status;
  arrays_.emplace(descriptor, std::move(array));
  return AGL_STATUS_OK;
}

int32_t viewer_session::show(agl_descriptor* descriptor) {
  watched_array* array = find(descriptor);
  if (array == nullptr) return AGL_STATUS_UNKNOWN_ARRAY;
  const int32_t status = read(*array);
  if (status != AGL_STATUS_OK) return status;
  if (array->frame != nullptr) {
    frame_data_changed(array->frame);
    bring_frame_to_front(array->frame);
    follow(*array);
    return AGL_STATUS_OK;
  }
  const frame_args args{array, &memory_, registered_views()};
  array->frame = create_frame(args);
  if (array->frame == nullptr) return AGL_STATUS_NO_WINDOW;
  follow(*array);
  return AGL_STATUS_OK;
}

int32_t viewer_session::name(agl_descriptor* descriptor, const char* text, int32_t length) {
  watched_array* array = find(descriptor);
  if (array == nullptr) return AGL_STATUS_UNKNOWN_ARRAY;
  if (length < 0 || (text == nullptr && length > 0)) return AGL_STATUS_BAD_NAME;
  array->snapshot.name.assign(text == nullptr ? "" : text, static_cast<std::size_t>(length));
  if (array->frame != nullptr) frame_name_changed(array->frame);
  return AGL_STATUS_OK;
}

int32_t viewer_session::close(agl_descriptor* descriptor) {
  const auto found = arrays_.find(descriptor);
  if (found == arrays_.end()) return AGL_STATUS_UNKNOWN_ARRAY;
  // The window's destruction clears found->second->frame; then nothing refers to the block.
  if (found->second->frame != nullptr) DestroyWindow(found->second->frame);
  arrays_.erase(found);
  return AGL_STATUS_OK;
}

}  // namespace aview
