#pragma once
// The mouse on the drawn bookmark list, and the editors of settings lines.

#include <QPoint>
#include <Qt>
#include <optional>
#include <string>

class TForm1;

// A press in the scroll strip scrolls; a press on a row selects it and then
// acts by button: left shows a folder in the explorer and edits a settings
// line, middle visits the bookmark, right deletes a folder bookmark or opens
// the edit panel. A press below the last row does nothing.
void ImageSearchMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers);
// Visits the selected bookmark.
void ImageSearchDblClick(TForm1& form);

// The number prompt, pre-filled with the default: the answer within the
// bounds, the default for a text that is not a number, in decimal; nothing
// when the user cancels, which changes nothing.
std::optional<std::string> AskNumber(TForm1& form, int defaultValue, int lower, int upper);

// Edits the selected settings line with its editor (colour, font, number or
// toggle), stores the value and restyles the window. Lines that are not
// editable settings are left alone.
void EditSelectedSetting(TForm1& form);
