/*
 * Decides from the key, the modifiers and the box's state alone whether a key release runs the
 * search and whether typed text replaces the placeholder; neither function keeps state.
 */
#include "view/SearchBox.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array kQuietKeys = {
    Qt::Key_Return, Qt::Key_Enter,     Qt::Key_Escape, Qt::Key_Left,  Qt::Key_Up,
    Qt::Key_Right,  Qt::Key_Down,      Qt::Key_Space,  Qt::Key_Shift, Qt::Key_Control,
    Qt::Key_Alt,    Qt::Key_Backspace, Qt::Key_Home,   Qt::Key_End,
};

}  // namespace

bool KeyReleaseSearches(int key, Qt::KeyboardModifiers modifiers, bool explorerOpen) {
  if (explorerOpen || modifiers.testFlag(Qt::AltModifier)) return false;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return false;
  return std::find(kQuietKeys.begin(), kQuietKeys.end(), key) == kQuietKeys.end();
}

bool TypingReplacesPlaceholder(std::string_view boxText, bool edited, std::string_view typed, bool ctrlOrAlt) {
  if (edited || ctrlOrAlt || boxText != kSearchPlaceholder || typed.empty()) return false;
  // As a signed char, the first byte of a non-ASCII UTF-8 letter would be negative and fail the
  // test for 0x20.
  const auto first = static_cast<unsigned char>(typed.front());
  return first >= 0x20 && first != 0x7F;
}
