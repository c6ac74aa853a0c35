// The views a frame offers, in the order of the View menu and the toolbar. Adding a view:
// its folder under views/, one row in registry.cpp and its command id.
#pragma once

#include <windows.h>

#include <memory>
#include <span>

#include "aview/core/commands.h"
#include "aview/views/view.h"

namespace aview {

struct key_chord {
  BYTE modifiers = 0;  // FCONTROL, FALT, FSHIFT
  WORD key = 0;        // virtual key; 0: no chord
  const wchar_t* text = nullptr;
};

struct view_registration {
  const char* key;       // the name per-name memory keeps; never changes
  command_id select;     // the command that shows the view
  const wchar_t* name;   // status bar, toolbar
  const wchar_t* label;  // View menu, with & mnemonic
  key_chord keys[2];     // the first is the one the menu shows
  const wchar_t* help;   // help line and tooltip
  std::unique_ptr<view> (*make)();
};

std::span<const view_registration> registered_views();

// Positions in registered_views(), as the test probe's view() reports them.
enum registered_view : int { view_table, view_vector, view_graph };

}  // namespace aview
