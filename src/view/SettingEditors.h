#pragma once
// The editors of settings lines in the list, keyed by the start of the
// upper-cased tag. The first row whose prefix matches decides.

#include <optional>
#include <string>
#include <string_view>

enum class SettingEditor {
  ColorDialog,   // the colour dialog on the current colour
  FontDialog,    // the font dialog on the current family
  NumberPrompt,  // the number prompt with a default and bounds
  Toggle,        // "yes" becomes "no", anything else "yes"
};

struct SettingEditorRow {
  std::string_view prefix;  // upper case
  SettingEditor editor;
  int defaultValue = 0;
  int lower = 0;
  int upper = 0;
  // The window then takes the new value as its size, not the old setting.
  bool sizesWindow = false;
};

// The row for a settings tag, nothing for any other line.
const SettingEditorRow* FindSettingEditor(std::string_view tag);

// The number prompt's answer: nothing for a cancel gives the default; text
// that is not a whole 32-bit number (surrounding spaces allowed) gives the
// default; then above `upper` gives upper, below `lower` gives lower.
int BoundedNumber(const std::optional<std::string>& entered, int defaultValue, int lower, int upper);

std::string ToggledValue(std::string_view current);
