#include "app/app.h"
#include "app/degree.h"
#include "interp/interp.h"
#include "res/resource.h"

namespace {

constexpr int32_t subdivision_list = IDC_SUBDIVISION_LIST;
constexpr int32_t degree_scroll = IDC_DEGREE_SCROLL;
constexpr int32_t degree_edit = IDC_DEGREE_EDIT;
constexpr int32_t first_selected_item = 1;

// Static storage: the callbacks run one at a time on the one thread.
int32_t apply_type = 0;
int32_t apply_degree = 0;
int32_t apply_degree_copy = 0;

text_buffer edit_text;
int32_t edit_value = 0;

int32_t scroll_position = 0;
text_buffer scroll_record;
int32_t scroll_length = 0;

}  // namespace

void apply_callback(dialog_record& dialog, const int32_t&, const int32_t& reason) {
  if (reason != reason_clicked) return;
  get_int(dialog, subdivision_list, apply_type, first_selected_item);
  get_int(dialog, degree_scroll, apply_degree, index_position);
  // runge_experiment gets its own copy of the degree.
  apply_degree_copy = apply_degree;
  runge_experiment(apply_type, apply_degree_copy);
}

void degree_edit_callback(dialog_record& dialog, const int32_t&, const int32_t& reason) {
  if (reason != reason_changed) return;
  get_text(dialog, degree_edit, edit_text, text_buffer_length);
  edit_value = degree_from_text(edit_text);
  // No range check: the scroll bar shows only what it can.
  set_int(dialog, degree_scroll, edit_value, index_position);
}

void degree_scroll_callback(dialog_record& dialog, const int32_t&, const int32_t& reason) {
  if (reason != reason_changed) return;
  get_int(dialog, degree_scroll, scroll_position, index_position);
  degree_to_text(scroll_position, scroll_record, scroll_length);
  set_text(dialog, degree_edit, scroll_record, scroll_length);
}
