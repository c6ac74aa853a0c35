/*
 * Keeps one table of doubles (2 rows by 1000 columns) in file-scope state: a descriptor with a
 * fixed layout, the viewer status and the wait dialog. allocate_plot_table fills in the descriptor
 * and gets storage for it, plot_element reaches elements through its offset and strides, and
 * show_plot_table passes the table to the viewer, waits in a modal dialog, then frees the storage.
 * plot_element is usable only between a successful allocation and the show.
 */
#include "viewer/plot_table.h"

#include <cstddef>

#include "dialog/dialog.h"

// The descriptor's layout is fixed byte for byte: the library writes the base word and
// reads the rest by offset.
static_assert(offsetof(agl_descriptor, base) == 0);
static_assert(sizeof(uintptr_t) == 4 || sizeof(uintptr_t) == 8);
// Whether pointers are 4 or 8 bytes, every later field sits at a fixed 4-byte step after the base
// word.
constexpr std::size_t word = sizeof(uintptr_t);
static_assert(offsetof(agl_descriptor, element_length) == word + 0);
static_assert(offsetof(agl_descriptor, offset) == word + 4);
static_assert(offsetof(agl_descriptor, flags) == word + 8);
static_assert(offsetof(agl_descriptor, rank) == word + 12);
static_assert(offsetof(agl_descriptor, dims[0].extent) == word + 16);
static_assert(offsetof(agl_descriptor, dims[0].stride) == word + 20);
static_assert(offsetof(agl_descriptor, dims[0].lower_bound) == word + 24);
static_assert(offsetof(agl_descriptor, dims[1].extent) == word + 28);
static_assert(offsetof(agl_descriptor, dims[1].stride) == word + 32);
static_assert(offsetof(agl_descriptor, dims[1].lower_bound) == word + 36);
static_assert(sizeof(agl_descriptor) == word + 40);
#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(agl_descriptor) == 44, "eleven 32-bit words on a 32-bit target");
#endif

namespace {

agl_descriptor descriptor = {0, 0, 0, 0, 2, {{0, 0, 0}, {0, 0, 0}}};
int32_t viewer_status = 0;
dialog_record wait_dialog = {nullptr};

constexpr uint32_t low_byte_mask = 0x000000FFu;
constexpr uint32_t type_code_bits = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;

}  // namespace

void allocate_plot_table() {
  // The type bits are cleared first, so adding the type code acts like OR.
  descriptor.flags = (descriptor.flags & ~AGL_TYPE_MASK) + type_code_bits;
  descriptor.element_length = 8;
  descriptor.rank = 2;
  // Row stride 8 and column stride 16 (two rows of 8 bytes) store the table column by column.
  descriptor.dims[0] = {plot_table_rows, 8, 1};
  descriptor.dims[1] = {plot_table_columns, 16, 1};
  const int32_t allocation_flags = 2 * static_cast<int32_t>(descriptor.flags & AGL_FLAG_ALLOCATED);
  agl_allocate(plot_table_bytes, &descriptor, allocation_flags);
  if (descriptor.base == 0) return;  // stays idle: allocated bit clear, offset 0
  descriptor.flags = (descriptor.flags & ~low_byte_mask) | 1u;
  // With both lower bounds 1, offset = -(8 + 16) = -24, so element (1,1) lands on byte 0.
  descriptor.offset = -(descriptor.dims[0].lower_bound * 8 +
                        descriptor.dims[1].lower_bound * descriptor.dims[1].stride);
}

void show_plot_table() {
  FAGLSTARTWATCH(&descriptor, &viewer_status);
  FAGLSHOW(&descriptor, &viewer_status);
  FAGLNAME(&descriptor, plot_table_name, plot_table_name_length, &viewer_status);
  dialog_init(wait_dialog_id, wait_dialog);
  // The dialog's result replaces whatever status the viewer calls left.
  viewer_status = run_modal(wait_dialog);
  dialog_release(wait_dialog);
  FAGLCLOSE(&descriptor, &viewer_status);
  const int32_t release_flags = 2 * static_cast<int32_t>(descriptor.flags & 3u);
  agl_deallocate(reinterpret_cast<void*>(descriptor.base), release_flags);
  // Resetting the descriptor to idle lets a later allocate_plot_table start clean.
  descriptor.base = 0;
  descriptor.flags &= ~AGL_FLAG_ALLOCATED;
  descriptor.offset = 0;
}

double& plot_element(const int32_t& row, const int32_t& column) {
  // Element (2,1000) gives -24 + 16 + 16000 = 15992, the last 8 of the 16000 bytes.
  const std::ptrdiff_t byte = static_cast<std::ptrdiff_t>(descriptor.offset) +
                              static_cast<std::ptrdiff_t>(row) * descriptor.dims[0].stride +
                              static_cast<std::ptrdiff_t>(column) * descriptor.dims[1].stride;
  return *reinterpret_cast<double*>(descriptor.base + static_cast<uintptr_t>(byte));
}

const agl_descriptor& plot_table_descriptor() {
  return descriptor;
}
const int32_t& plot_viewer_status() {
  return viewer_status;
}
