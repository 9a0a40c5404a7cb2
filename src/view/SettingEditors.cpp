/*
 * Picks the editor for a settings line from a fixed table and works out the value that a number
 * prompt or a toggle gives. The row found by tag carries the default and bounds that BoundedNumber
 * takes.
 */
#include "view/SettingEditors.h"

#include <array>

#include "settings/Settings.h"
#include "store/TextCase.h"

namespace {

using E = SettingEditor;

// No prefix here begins another, so the order of rows decides nothing; a shorter prefix placed
// above a longer one would hide it.
constexpr std::array<SettingEditorRow, 9> kEditors = {{
    {"-SETTINGS-COLOR", E::ColorDialog},
    {"-SETTINGS-FONT-NAME", E::FontDialog},
    {"-SETTINGS-FONT-SIZE", E::NumberPrompt, 0, -4, 10},
    {"-SETTINGS-SIZE-ROW", E::NumberPrompt, 0, -4, 10},
    {"-SETTINGS-SIZE-LINE", E::NumberPrompt, 1, 1, 6},
    {"-SETTINGS-SIZE-TOP", E::NumberPrompt, 42, 25, 200},
    {"-SETTINGS-SIZE-MAIN-WINDOW", E::NumberPrompt, 80, 40, 90, true},
    {"-SETTINGS-ENABLE-HOT-CORNER", E::Toggle},
    {"-SETTINGS-ENABLE-NOTIFICATIONS", E::Toggle},
}};

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

const SettingEditorRow* FindSettingEditor(std::string_view tag) {
  const std::string upper = ToUpperUtf8(tag);
  // The row returned lies in the static table, so the pointer stays valid.
  for (const SettingEditorRow& row : kEditors)
    if (std::string_view(upper).starts_with(row.prefix)) return &row;
  return nullptr;
}

int BoundedNumber(const std::optional<std::string>& entered, int defaultValue, int lower, int upper) {
  if (!entered) return defaultValue;
  // With 80, 40 and 90, "95" gives 90, " 7 " gives 40 and "abc" gives 80.
  int value = ReadWholeNumber(TrimSpaces(*entered), defaultValue);
  if (value > upper) value = upper;
  if (value < lower) value = lower;
  return value;
}

std::string ToggledValue(std::string_view current) { return current == "yes" ? "no" : "yes"; }
