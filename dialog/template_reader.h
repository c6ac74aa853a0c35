// Reads the control entries of a DIALOG or DIALOGEX template from its resource bytes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A class or title field: either an ordinal or a string.
struct template_name {
  uint16_t ordinal = 0;  // nonzero when the field is an ordinal
  std::string text;      // in the program's code page
};

struct control_template {
  int32_t id = 0;  // as the dialog manager reports it: 16 bits, sign-extended
  uint32_t style = 0;
  template_name class_name;
  template_name title;
};

struct dialog_template_info {
  bool extended = false;
  uint32_t style = 0;
  std::vector<control_template> controls;
};

// Nothing when the bytes are not a complete template.
std::optional<dialog_template_info> read_dialog_template(const void* data, std::size_t size);
