#pragma once
// Opening a bookmark on the desktop.

#include <string>

class TForm1;

// Hands a web address to the browser and an existing local folder or file
// to its default application, after the configured redirects, then counts
// a visit on the selected bookmark (for an address only when the address is
// a stored bookmark path). Texts shorter than two bytes, and texts that are
// neither an address nor an existing path, are ignored without a message.
void OpenFav(TForm1& form, const std::string& path);

// The same without counting a visit: for a link that was just deleted
// (Alt+X), whose count would otherwise land on whichever bookmark is
// selected after the delete.
void OpenFavUncounted(TForm1& form, const std::string& path);
