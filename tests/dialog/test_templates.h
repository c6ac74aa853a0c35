// Resource ids of the test templates.
#pragma once

#define control_template_id 201  // the control dialog's shape
#define wait_template_id 211     // the wait dialog's shape
#define probe_template_id 212    // the wait dialog with a probe button
#define classic_template_id 221  // DIALOG form, a Cancel button, kinds the layer does not know
#define broken_template_id 231   // a control of a class nobody registered
#define missing_template_id 299  // no such resource

#define apply_id 30002
#define exit_id 30001
#define list_id 1000
#define scroll_id 1001
#define edit_id 1002

#define probe_id 10
#define check_box_id 3
#define classic_edit_id 4
#define vertical_scroll_id 5
#define multi_list_id 6
#define panel_id 7
#define frame_id 8
