/*
 * Stands in for the viewer exports and the dialog calls by logging each call through record, which
 * copies the descriptor words and the status as they are when the call is made. agl_allocate hands
 * out a zeroed block, or fails when the option is set; FAGLSHOW copies the table from the block;
 * FAGLCLOSE can overwrite the status. All of this lives in namespace-level state that persists
 * from call to call. reset clears the log, options and table, but keeps the block.
 */
#include "tests/support/doubles/recording_viewer.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "dialog/dialog.h"

namespace recording {
namespace {

std::vector<call> log;
options opts;
std::vector<double> table;
std::unique_ptr<double[]> block;
int32_t block_bytes = 0;

// Returns a reference to the new entry, which stays valid only until the next call is logged;
// callers fill in their own fields at once.
call& record(const char* name, const agl_descriptor* d, const int32_t* status) {
  if (opts.echo_calls) std::fprintf(stderr, "viewer call %s\n", name);
  call c;
  c.name = name;
  if (d != nullptr) c.words = *d;
  c.descriptor_address = d;
  c.status_address = status;
  if (status != nullptr) c.status = *status;
  log.push_back(c);
  return log.back();
}

}  // namespace

std::vector<call>& calls() {
  return log;
}
options& settings() {
  return opts;
}
std::vector<double>& table_at_show() {
  return table;
}
const void* last_block() {
  return block.get();
}
int32_t last_block_bytes() {
  return block_bytes;
}

void reset() {
  log.clear();
  opts = options{};
  table.clear();
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const call& c : log) out.push_back(c.name);
  return out;
}

}  // namespace recording

using recording::record;

extern "C" int32_t agl_allocate(int32_t byte_count, agl_descriptor* descriptor, int32_t flags) {
  recording::call& c = record("agl_allocate", descriptor, nullptr);
  c.byte_count = byte_count;
  c.flags = flags;
  if (recording::opts.fail_allocation) return 1;
  // Rounds up to whole doubles: 16000 bytes give 2000 doubles, 13 bytes give 2.
  const std::size_t doubles = (static_cast<std::size_t>(byte_count) + 7) / 8;
  recording::block = std::make_unique<double[]>(doubles);  // value-initialised: zeros
  recording::block_bytes = byte_count;
  // Only the base word is written; the other descriptor words stay as the caller set them.
  descriptor->base = reinterpret_cast<uintptr_t>(recording::block.get());
  return 0;
}

extern "C" void agl_deallocate(void* address, int32_t flags) {
  recording::call& c = record("agl_deallocate", nullptr, nullptr);
  c.block = address;
  c.flags = flags;
  // The block stays allocated so that tests can still compare addresses.
}

extern "C" void FAGLSTARTWATCH(agl_descriptor* descriptor, int32_t* status) {
  record("FAGLSTARTWATCH", descriptor, status);
}

extern "C" void FAGLSHOW(agl_descriptor* descriptor, int32_t* status) {
  record("FAGLSHOW", descriptor, status);
  // Reads 2000 consecutive doubles from the base word, ignoring offset and strides. A zero base,
  // as after a failed allocation, leaves the table empty.
  const auto* first = reinterpret_cast<const double*>(descriptor->base);
  if (first != nullptr) recording::table.assign(first, first + 2000);
}

extern "C" void FAGLNAME(agl_descriptor* descriptor, const char* name, int32_t length,
                         int32_t* status) {
  recording::call& c = record("FAGLNAME", descriptor, status);
  c.name_bytes.assign(name, static_cast<std::size_t>(length));
  c.length = length;
}

extern "C" void FAGLCLOSE(agl_descriptor* descriptor, int32_t* status) {
  record("FAGLCLOSE", descriptor, status);
  // -999 means leave the caller's status unchanged.
  if (recording::opts.close_status != -999) *status = recording::opts.close_status;
}

int32_t dialog_init(const int32_t& template_id, dialog_record& dialog) {
  recording::call& c = record("dialog_init", nullptr, nullptr);
  c.template_id = template_id;
  // The state points at the options rather than at a dialog_state. run_modal only checks that it
  // is non-null, and dialog_release clears it, so run_modal after a release returns -1.
  dialog.state = reinterpret_cast<dialog_state*>(&recording::opts);
  return dialog_true;
}

int32_t run_modal(dialog_record& dialog) {
  record("run_modal", nullptr, nullptr);
  return dialog.state != nullptr ? recording::opts.modal_result : -1;
}

int32_t dialog_release(dialog_record& dialog) {
  record("dialog_release", nullptr, nullptr);
  dialog.state = nullptr;
  return dialog_true;
}
