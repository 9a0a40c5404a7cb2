/*
 * Decides what the bookmark key commands do from texts and the focused box alone. The functions
 * return a value or an action and change nothing themselves, so the caller has to carry the result
 * out. DecideEditCommit cuts either box's text with FirstLine before judging it.
 */
#include "commands/KeyRules.h"

#include "store/TextCase.h"

std::string NoteTextFor(std::string_view searchText) {
  // The limit counts bytes: 149 are kept whole, 150 give kNewNoteText, and nothing is ever cut.
  if (searchText.empty() || searchText.size() >= kNoteMaxBytes) return std::string(kNewNoteText);
  return std::string(searchText);
}

ReadAndDropAction ReadAndDropFor(const std::string& path,
                                 const std::function<bool(const std::string&)>& isWebAddress) {
  return isWebAddress(path) ? ReadAndDropAction::DeleteThenOpen : ReadAndDropAction::SayNope;
}

bool ExploresOnRight(std::string_view tag) { return tag == ".dir"; }

EditFocus EditFocusForTag(std::string_view tag) {
  // Upper-casing once lets a plain find ignore case: "my.Text" becomes "MY.TEXT" and matches.
  const std::string upper = ToUpperUtf8(tag);
  const bool textLine =
      upper.find(".TEXT") != std::string::npos || upper.find("-TRANSLATION-") != std::string::npos;
  return textLine ? EditFocus::MemoPath : EditFocus::MemoTag;
}

bool DeletesWhileEditing(EditFocus focus) { return focus != EditFocus::Other; }

// Without a break, find_first_of gives npos, which substr takes as the whole text. The result is a
// view and must not outlive the text behind it.
std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

EditCommit DecideEditCommit(EditFocus focus, std::string_view tagText, std::string_view pathText) {
  switch (focus) {
    case EditFocus::MemoTag:
      return {EditCommit::Kind::SetTag, std::string(FirstLine(tagText))};
    case EditFocus::MemoPath: {
      const std::string_view line = FirstLine(pathText);
      // A path box that starts with a line break has an empty first line, so Enter changes nothing
      // even when later lines hold text.
      if (line.empty()) return {};
      return {EditCommit::Kind::SetPath, std::string(line)};
    }
    case EditFocus::Other:
      break;
  }
  return {};
}
