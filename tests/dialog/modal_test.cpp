// Modal runs: the owner is the dialog whose callback is running and is disabled meanwhile,
// the loop ends with the dialog and returns its return value, -1 when no window can be
// made, a quit message seen inside is left for the outer loop, and the window goes once the
// thread takes its messages again.
#include <gtest/gtest.h>

#include "tests/dialog/dialog_test_support.h"

namespace {

dialog_record wait_record{nullptr};
int32_t modal_result = -99;
HWND owner_seen = nullptr;
bool owner_enabled_seen = true;
void (*drive_modal)(HWND dialog) = nullptr;  // what the modal dialog's set-up posts

void modal_initialised(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
  if (reason == reason_initialised && drive_modal != nullptr) drive_modal(dialog_window(dialog));
}

void probe_owner(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
  owner_seen = GetWindow(dialog_window(dialog), GW_OWNER);
  owner_enabled_seen = IsWindowEnabled(owner_seen) != FALSE;
}

int32_t wait_template = wait_template_id;
void (*after_run)() = nullptr;  // what the caller does right after the run, before it returns

// The Apply routine of the control dialog: a modal run, as the program's hand-off does.
void apply_runs_modal(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
  dialog_init(wait_template, wait_record);
  register_callback(wait_record, wait_template, modal_initialised);
  register_callback(wait_record, probe_id, probe_owner);
  modal_result = run_modal(wait_record);
  dialog_release(wait_record);
  if (after_run != nullptr) after_run();
}

void click(HWND dialog, int id) {
  PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

class DialogModal : public ::testing::Test {
 protected:
  void SetUp() override {
    modal_result = -99;
    owner_seen = nullptr;
    owner_enabled_seen = true;
    drive_modal = nullptr;
    after_run = nullptr;
    wait_template = wait_template_id;
    ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
    register_callback(f.record, apply_id, apply_runs_modal);
    ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
    ASSERT_TRUE(drain());
    callback_log.clear();
  }
  void TearDown() override { dialog_release(wait_record); }
  void apply() {
    PostMessageA(control_window(f.record, apply_id), BM_CLICK, 0, 0);
    ASSERT_TRUE(pump_until([] { return modal_result != -99; })) << "the modal run never ended";
  }
  HWND window() const { return dialog_window(f.record); }

  dialog_fixture f;
};

TEST_F(DialogModal, TheOwnerIsTheHandledDialogAndIsDisabledWhileTheRunLasts) {
  wait_template = probe_template_id;
  drive_modal = [](HWND d) {
    click(d, probe_id);
    click(d, IDOK);
  };
  apply();
  EXPECT_EQ(modal_result, IDOK);
  EXPECT_EQ(owner_seen, window());
  EXPECT_FALSE(owner_enabled_seen) << "the owner took input during the modal run";
  EXPECT_TRUE(IsWindowEnabled(window())) << "the owner stays disabled after the run";
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{apply_id, reason_clicked},
                                                       {probe_template_id, reason_initialised},
                                                       {probe_id, reason_clicked},
                                                       {probe_template_id, reason_destroyed}}))
      << to_string(callback_log);
}

// A window the caller closes right after the run (the viewer) goes before the modal window
// does, so that a window manager hands the focus from the modal window to the owner. Until
// the thread takes its messages again the modal window is still there, reaching nothing.
HWND modal_seen = nullptr;
bool modal_there_after_run = false;

TEST_F(DialogModal, TheModalWindowGoesWhenTheThreadNextTakesItsMessages) {
  drive_modal = [](HWND d) {
    modal_seen = d;
    click(d, IDOK);
  };
  after_run = [] {
    modal_there_after_run = IsWindow(modal_seen) && IsWindowVisible(modal_seen);
    // A second OK on the window that stays ends nothing and calls nothing.
    SendMessageA(GetDlgItem(modal_seen, IDOK), BM_CLICK, 0, 0);
  };
  modal_seen = nullptr;
  modal_there_after_run = false;
  apply();
  EXPECT_EQ(modal_result, IDOK);
  EXPECT_TRUE(modal_there_after_run) << "the modal window went before the caller's next step";
  EXPECT_EQ(dialog_window(wait_record), nullptr);
  ASSERT_TRUE(pump_until([] { return !IsWindow(modal_seen); })) << "the modal window stays";
  EXPECT_TRUE(pump_until([&] { return GetActiveWindow() == window(); }))
      << "the owner is not the active window after the run";
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{apply_id, reason_clicked},
                                                       {wait_template_id, reason_initialised},
                                                       {wait_template_id, reason_destroyed}}))
      << to_string(callback_log);
}

TEST_F(DialogModal, EscCloseBoxAndAltF4DoNotEndTheWaitDialogOkDoes) {
  drive_modal = [](HWND d) {
    post_key(GetDlgItem(d, IDOK), VK_ESCAPE);
    PostMessageA(d, WM_CLOSE, 0, 0);
    PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    post_alt_f4(d);
    click(d, IDOK);  // ends the run with 1 only if the dialog is still there
  };
  apply();
  EXPECT_EQ(modal_result, IDOK);
  EXPECT_TRUE(IsWindowEnabled(window()));
}

TEST_F(DialogModal, EnterPressesTheDefaultButton) {
  drive_modal = [](HWND d) { post_key(GetDlgItem(d, IDOK), VK_RETURN); };
  apply();
  EXPECT_EQ(modal_result, IDOK);
}

TEST_F(DialogModal, RunsAgainAfterRelease) {
  drive_modal = [](HWND d) { click(d, IDOK); };
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    modal_result = -99;
    apply();
    EXPECT_EQ(modal_result, IDOK);
  }
}

TEST_F(DialogModal, AWindowThatCannotBeMadeGivesMinusOneAtOnce) {
  for (const int32_t id : {int32_t{broken_template_id}, int32_t{missing_template_id}}) {
    SCOPED_TRACE("template " + std::to_string(id));
    wait_template = id;
    modal_result = -99;
    apply();
    EXPECT_EQ(modal_result, -1);
    EXPECT_TRUE(IsWindowEnabled(window()));
  }
}

TEST_F(DialogModal, AQuitMessageEndsTheRunAndIsPostedAgain) {
  drive_modal = [](HWND) { PostQuitMessage(7); };
  quit_seen = false;
  apply();
  EXPECT_EQ(modal_result, 0) << "no button ended the dialog";
  EXPECT_TRUE(IsWindowEnabled(window()));
  ASSERT_TRUE(pump_until([] { return quit_seen; })) << "the quit message was swallowed";
  EXPECT_EQ(quit_code, 7u);
  quit_seen = false;
}

// Disabling the owner stops real input, not posted messages: the layer itself must hold
// back the owner's control events until the run is over.
int32_t runs_started = 0;
int32_t runs_open = 0;
int32_t runs_nested = 0;

void apply_counts_runs(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  if (reason != reason_clicked) return;
  ++runs_started;
  if (runs_open > 0) ++runs_nested;
  ++runs_open;
  apply_runs_modal(dialog, id, reason);
  --runs_open;
}

void scroll_records(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
}

TEST_F(DialogModal, TheOwnerTakesNoPostedControlEventsWhileTheRunLasts) {
  struct posted_case {
    const char* what;
    void (*post)(HWND control_dialog);
  };
  const posted_case cases[] = {
      {"a second Apply click", [](HWND c) { click(c, apply_id); }},
      {"a scroll bar step",
       [](HWND c) {
         PostMessageA(c, WM_HSCROLL, SB_LINERIGHT,
                      reinterpret_cast<LPARAM>(GetDlgItem(c, scroll_id)));
       }},
      {"Exit", [](HWND c) { click(c, exit_id); }},
  };
  register_callback(f.record, apply_id, apply_counts_runs);
  register_callback(f.record, scroll_id, scroll_records);
  const int32_t range_max = 21;
  set_int(f.record, scroll_id, range_max, index_range_max);
  static void (*post_to_owner)(HWND) = nullptr;
  // The wait dialog's set-up posts to its owner first, then OK behind it: the owner's
  // message is handled while the run is still on.
  drive_modal = [](HWND d) {
    post_to_owner(GetWindow(d, GW_OWNER));
    click(d, IDOK);
  };
  for (const posted_case& c : cases) {
    SCOPED_TRACE(c.what);
    post_to_owner = c.post;
    runs_started = runs_open = runs_nested = 0;
    modal_result = -99;
    callback_log.clear();
    const int32_t position = read_int(f.record, scroll_id, index_position);
    apply();
    ASSERT_TRUE(drain());
    EXPECT_EQ(runs_started, 1);
    EXPECT_EQ(runs_nested, 0);
    EXPECT_EQ(modal_result, IDOK);
    EXPECT_NE(window(), nullptr) << "the owner's default button routine ran";
    EXPECT_EQ(read_int(f.record, scroll_id, index_position), position) << "the scroll bar moved";
    for (const callback_event& e : callback_log)
      EXPECT_NE(e.id, scroll_id) << to_string(callback_log);
  }
}

TEST_F(DialogModal, TwoClicksPostedBackToBackGiveOneRunAtATime) {
  register_callback(f.record, apply_id, apply_counts_runs);
  drive_modal = [](HWND d) { click(d, IDOK); };
  runs_started = runs_open = runs_nested = 0;
  click(window(), apply_id);
  click(window(), apply_id);
  ASSERT_TRUE(pump_until([] { return runs_started > 0 && runs_open == 0; }));
  ASSERT_TRUE(drain());
  EXPECT_EQ(runs_nested, 0) << runs_started << " runs";
  EXPECT_GE(runs_started, 1);
  EXPECT_TRUE(IsWindowEnabled(window()));
}

TEST(DialogModalTopLevel, WithoutAHandledDialogTheRunHasNoOwnerAndTheCancelButtonEndsIt) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(classic_template_id, f.record), dialog_true);
  drive_modal = [](HWND d) {
    owner_seen = GetWindow(d, GW_OWNER);
    post_key(GetDlgItem(d, IDCANCEL), VK_ESCAPE);
  };
  owner_seen = reinterpret_cast<HWND>(1);
  register_callback(f.record, classic_template_id, modal_initialised);
  EXPECT_EQ(run_modal(f.record), IDCANCEL);
  EXPECT_EQ(owner_seen, nullptr);
  EXPECT_EQ(dialog_window(f.record), nullptr);
  drive_modal = nullptr;
  EXPECT_EQ(show_modeless(f.record, SW_SHOW), dialog_true) << "the record can be shown again";
}

TEST(DialogModalTopLevel, BrokenTemplateCannotBeShownModeless) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(broken_template_id, f.record), dialog_true);
  EXPECT_EQ(show_modeless(f.record, SW_SHOW), dialog_false);
  EXPECT_EQ(dialog_window(f.record), nullptr);
}

}  // namespace
