/*
 * Builds the adapter for one template entry. The entry's class is reduced to a predefined ordinal,
 * taken either from its number or from a case-insensitive name. The style then narrows buttons,
 * statics and scroll bars to the kinds the layer handles. Every other entry gets an adapter that
 * keeps only its id.
 */
#include <cctype>

#include "dialog/controls.h"

namespace {

// Ordinals of the predefined classes in a template.
constexpr uint16_t button_class = 0x0080;
constexpr uint16_t edit_class = 0x0081;
constexpr uint16_t static_class = 0x0082;
constexpr uint16_t list_box_class = 0x0083;
constexpr uint16_t scroll_bar_class = 0x0084;

// Names are equal only when both end at the same index, so "edit" matches "Edit" but "Edits" and
// "Edi" do not.
bool same_name(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == '\0';
}

// A nonzero ordinal is returned as it stands, even if it is not one of the five. An unknown name
// gives 0, which matches no case below.
uint16_t class_ordinal(const template_name& name) {
  if (name.ordinal != 0) return name.ordinal;
  if (same_name(name.text, "Button")) return button_class;
  if (same_name(name.text, "Edit")) return edit_class;
  if (same_name(name.text, "Static")) return static_class;
  if (same_name(name.text, "ListBox")) return list_box_class;
  if (same_name(name.text, "ScrollBar")) return scroll_bar_class;
  return 0;
}

class unknown_control final : public control {
 public:
  using control::control;
};

}  // namespace

std::unique_ptr<control> make_control(const control_template& entry) {
  switch (class_ordinal(entry.class_name)) {
    case button_class: {
      // Only push buttons and default push buttons get an adapter; other button styles, such as
      // check boxes, fall through.
      const uint32_t type = entry.style & BS_TYPEMASK;
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return make_push_button(entry);
      break;
    }
    case edit_class:
      return make_edit_box(entry);
    case static_class: {
      // Pictures and frames keep what the template gave them; only texts are addressed.
      const uint32_t type = entry.style & SS_TYPEMASK;
      if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
          type == SS_LEFTNOWORDWRAP)
        return make_static_text(entry);
      break;
    }
    case list_box_class:
      return make_list_box(entry);
    case scroll_bar_class:
      // Size boxes and size grips share the scroll bar class but get no scroll bar adapter.
      if ((entry.style & (SBS_SIZEBOX | SBS_SIZEGRIP)) == 0) return make_scroll_bar(entry);
      break;
    default:
      break;
  }
  // find() still locates this adapter by id, but registering, setting and getting on it return
  // false through the base class defaults.
  return std::make_unique<unknown_control>(entry.id);
}
