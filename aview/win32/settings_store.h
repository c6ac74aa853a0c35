// Where per-name settings are kept across starts: a text file (core/settings_text.h) in the
// user's roaming profile, %APPDATA%\Runge example\Array viewer\settings.txt. The environment
// variable AVIEW_SETTINGS_FILE names another file instead, or "-" for none, so that tests
// keep theirs apart.
#pragma once

#include <string>
#include <vector>

#include "aview/core/view_memory.h"

namespace aview {

// The file in use; empty when there is none (no profile, or "-").
std::wstring settings_path();

// What the file holds; nothing when it is missing, unreadable, too big or not ours.
std::vector<named_settings> load_settings(const std::wstring& path);
// Writes a temporary file beside it and renames it into place, so that a failed write leaves
// the old file whole. Makes the folders it needs. A file there that is not ours (see
// load_settings) is never replaced: false, and the settings stay with the process.
bool save_settings(const std::wstring& path, const std::vector<named_settings>& entries);

}  // namespace aview
