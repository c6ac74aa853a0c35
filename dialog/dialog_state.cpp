/*
 * Holds the lookups on a dialog's controls, the per-thread layer and the wrapper every callback
 * goes through. deliver tracks nesting, so values set inside callbacks are written once the
 * outermost one returns. Released states are freed only when no delivery, creation or modal loop
 * remains.
 */
#include "dialog/dialog_state.h"

#include <algorithm>

int32_t normalised_id(int32_t id) {
  // For example, 0xFFFF becomes -1 and 0x8000 becomes -32768; other values pass unchanged.
  if (id >= 0x8000 && id <= 0xFFFF) return id - 0x10000;
  return id;
}

control_slot* dialog_state::find(int32_t id) {
  const int32_t wanted = normalised_id(id);
  for (control_slot& slot : controls)
    if (slot.adapter->id() == wanted) return &slot;
  return nullptr;
}

control_slot* dialog_state::find(HWND control_window) {
  if (control_window == nullptr) return nullptr;
  for (control_slot& slot : controls)
    if (slot.window == control_window) return &slot;
  return nullptr;
}

dialog_layer& layer() {
  static dialog_layer the_layer;
  return the_layer;
}

void dialog_layer::collect() {
  // A callback or modal loop on the stack may still use a released state.
  if (handling.empty() && busy == 0) released.clear();
}

void write_control(dialog_state& state, control_slot& slot) {
  slot.pending = false;
  if (slot.window == nullptr) return;
  ++state.writing;
  slot.adapter->write(slot.window);
  --state.writing;
}

void write_pending(dialog_state& state) {
  if (state.window == nullptr) return;
  for (control_slot& slot : state.controls)
    if (slot.pending) write_control(state, slot);
}

void deliver(dialog_state& state, dialog_callback routine, int32_t id, int32_t reason) {
  // A discarded state has no record, so it receives no further callbacks.
  if (routine == nullptr || state.record == nullptr) return;
  dialog_layer& the_layer = layer();
  the_layer.handling.push_back(&state);
  ++state.delivering;
  const int32_t the_id = id;
  const int32_t the_reason = reason;
  routine(*state.record, the_id, the_reason);
  --state.delivering;
  the_layer.handling.pop_back();
  // A released state is skipped, since its pending values have nowhere to go.
  if (state.delivering == 0 && !state.released) write_pending(state);
  the_layer.collect();
}
