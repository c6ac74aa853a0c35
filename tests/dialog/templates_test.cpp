// Reading templates: one entry per control with its kind, id and defaults, from both the
// DIALOGEX and the DIALOG form; damaged and missing templates give no record.
#include <gtest/gtest.h>

#include "dialog/template_reader.h"
#include "tests/dialog/dialog_test_support.h"

namespace {

struct control_case {
  int32_t id;
  const char* text;        // get_text with 16 characters, "<false>" when the kind has none
  bool has_default_event;  // register_callback without reason succeeds
};

// Reads each control's text through read_text, which gives 16 characters, and compares it with the
// expected text padded with blanks to 16. For example, "Apply" is expected as "Apply" followed by
// 11 blanks. It then registers record_callback with no reason, which should succeed only for
// controls that have a default event.
void check_controls(dialog_record& record, const std::vector<control_case>& cases) {
  for (const control_case& c : cases) {
    // One test checks many controls, so each failure is tagged with the id of the control that
    // caused it.
    SCOPED_TRACE("control " + std::to_string(c.id));
    std::string expected = c.text;
    // "<false>" is what read_text gives when a control refuses text, so it is compared unpadded.
    if (expected != "<false>") expected.resize(16, ' ');
    EXPECT_EQ(read_text(record, c.id), expected);
    EXPECT_EQ(register_callback(record, c.id, record_callback),
              c.has_default_event ? dialog_true : dialog_false);
  }
}

// Statics that share id -1 are reached through that id. Here, -1 gives the "Subdivision Type"
// text.
TEST(DialogTemplates, ExtendedTemplateGivesOneEntryPerControlWithItsKindAndDefaults) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
  // A successful init must leave state set; the missing-template test shows a failed init leaves
  // it null.
  ASSERT_NE(f.record.state, nullptr);
  check_controls(f.record, {{apply_id, "Apply", true},
                            {exit_id, "Exit", true},
                            {list_id, "<false>", false},
                            {-1, "Subdivision Type", false},
                            {edit_id, "", true},
                            {scroll_id, "<false>", true}});
  // The template's own id also accepts a callback with no reason, so the dialog itself has a
  // default event.
  EXPECT_EQ(register_callback(f.record, control_template_id, record_callback), dialog_true);
  // A new record's list has no items, and asking for selected position 1 gives 0, meaning nothing
  // is selected.
  EXPECT_EQ(read_int(f.record, list_id, index_item_count), 0);
  EXPECT_EQ(read_int(f.record, list_id, 1), 0);
  // The scroll bar's defaults from the template are position 0, small step 1 and range maximum
  // 100.
  EXPECT_EQ(read_int(f.record, scroll_id, index_position), 0);
  EXPECT_EQ(read_int(f.record, scroll_id, index_small_step), 1);
  EXPECT_EQ(read_int(f.record, scroll_id, index_range_max), 100);
}

// Check box, panel and frame are kept as entries: reading their text gives "<false>" and a default
// callback is refused, rather than the id being unknown.
TEST(DialogTemplates, ClassicTemplateKeepsKindsItDoesNotKnowAndIgnoresThem) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(classic_template_id, f.record), dialog_true);
  check_controls(f.record, {{IDCANCEL, "Cancel", true},
                            {check_box_id, "<false>", false},
                            {classic_edit_id, "", true},
                            {vertical_scroll_id, "<false>", true},
                            {multi_list_id, "<false>", false},
                            {panel_id, "<false>", false},
                            {frame_id, "<false>", false}});
  // The value is preset to 99 so that the test can prove a refused get_int writes nothing to its
  // output.
  int32_t value = 99;
  EXPECT_EQ(get_int(f.record, check_box_id, value), dialog_false);
  EXPECT_EQ(value, 99);
  EXPECT_EQ(set_int(f.record, panel_id, 1), dialog_false);
  EXPECT_EQ(set_text(f.record, check_box_id, "x", 1), dialog_false);
}

// 4242 is an id that no control in the template has.
TEST(DialogTemplates, AnIdTheRecordDoesNotHaveIsRefusedAndChangesNothing) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
  // The buffer and value are preset so that a refused call can be shown to write nothing.
  char buffer[4] = {'a', 'b', 'c', 'd'};
  int32_t value = 7;
  EXPECT_EQ(get_text(f.record, 4242, buffer, 4), dialog_false);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(get_int(f.record, 4242, value), dialog_false);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(set_int(f.record, 4242, 1), dialog_false);
  EXPECT_EQ(set_text(f.record, 4242, "x", 1), dialog_false);
  EXPECT_EQ(register_callback(f.record, 4242, record_callback), dialog_false);
  // Index kinds a control does not have are refused as well.
  EXPECT_EQ(set_int(f.record, scroll_id, 5, index_item_count), dialog_false);
  EXPECT_EQ(set_text(f.record, list_id, "x", 1, 4), dialog_false);
  // The refused set_int on the wrong index kind left the stored position at its default of 0.
  EXPECT_EQ(read_int(f.record, scroll_id, index_position), 0);
}

// After a failed init, every later call on the empty record is refused: run_modal gives -1 and the
// others give dialog_false.
TEST(DialogTemplates, MissingTemplateGivesNoRecord) {
  dialog_fixture f;
  EXPECT_EQ(dialog_init(missing_template_id, f.record), dialog_false);
  EXPECT_EQ(f.record.state, nullptr);
  EXPECT_EQ(run_modal(f.record), -1);
  EXPECT_EQ(show_modeless(f.record, SW_SHOW), dialog_false);
  EXPECT_EQ(set_int(f.record, scroll_id, 1), dialog_false);
  EXPECT_EQ(dialog_release(f.record), dialog_false);
}

// A second init resets the edit text from "12" to blank, so reading 2 characters gives two blanks.
// A failed init then clears state rather than keeping the old contents.
TEST(DialogTemplates, InitialisingAgainReplacesTheRecordsContents) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
  ASSERT_TRUE(put_text(f.record, edit_id, "12"));
  ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
  EXPECT_EQ(read_text(f.record, edit_id, 2), "  ");
  ASSERT_EQ(dialog_init(missing_template_id, f.record), dialog_false);
  EXPECT_EQ(f.record.state, nullptr);
}

// Copies the raw bytes of resource type 5 with the given id from the running module. It gives an
// empty vector when the resource is not found, and the cut-short test asserts against that.
std::vector<uint8_t> resource_bytes(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  if (found == nullptr) return {};
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  return std::vector<uint8_t>(data, data + SizeofResource(module, found));
}

// The reader lists every item in the template, including the three id -1 statics. That makes 8
// entries, where check_controls addresses 6 ids.
TEST(DialogTemplateReader, ReadsIdsStylesAndClassesOfBothForms) {
  const std::vector<uint8_t> extended = resource_bytes(control_template_id);
  const auto info = read_dialog_template(extended.data(), extended.size());
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->extended);
  EXPECT_EQ(info->style, 0x90CC0040u);
  const std::vector<int32_t> ids = {apply_id, exit_id, list_id, -1, -1, edit_id, scroll_id, -1};
  ASSERT_EQ(info->controls.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(info->controls[i].id, ids[i]) << "entry " << i;
  EXPECT_EQ(info->controls[5].style, 0x50812080u);
  EXPECT_EQ(info->controls[7].title.text, "In array viewer set view to vector mode!");

  const std::vector<uint8_t> classic = resource_bytes(classic_template_id);
  const auto old = read_dialog_template(classic.data(), classic.size());
  ASSERT_TRUE(old.has_value());
  EXPECT_FALSE(old->extended);
  ASSERT_EQ(old->controls.size(), 7u);
  EXPECT_EQ(old->controls[0].id, IDCANCEL);
  EXPECT_EQ(old->controls[0].class_name.ordinal, 0x0080);
  // The class name is stored as text here, so it is compared without regard to case.
  EXPECT_EQ(lstrcmpiA(old->controls[5].class_name.text.c_str(), "TestPanel"), 0)
      << old->controls[5].class_name.text;
}

// The loop shortens end while end - 1 bytes still read. For example, if 498 bytes read but 497 do
// not, end stays at 498. Every size from 0 up to 497 must then be refused.
TEST(DialogTemplateReader, EveryCutShortTemplateIsRefused) {
  for (const int id : {control_template_id, classic_template_id}) {
    const std::vector<uint8_t> bytes = resource_bytes(id);
    ASSERT_FALSE(bytes.empty());
    // The last item ends with its two-byte creation data count; anything shorter is cut.
    std::size_t end = bytes.size();
    while (end > 0 && read_dialog_template(bytes.data(), end - 1).has_value()) --end;
    // The shortest size that still reads may be at most 4 bytes below the full resource size.
    EXPECT_GE(end + 4, bytes.size()) << "template " << id << " read with " << end << " bytes";
    for (std::size_t size = 0; size < end; ++size)
      EXPECT_FALSE(read_dialog_template(bytes.data(), size).has_value())
          << "template " << id << " cut to " << size << " of " << bytes.size() << " bytes";
  }
  // A null pointer is refused even when a nonzero size is given.
  EXPECT_FALSE(read_dialog_template(nullptr, 100).has_value());
}

}  // namespace
