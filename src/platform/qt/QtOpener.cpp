#include "platform/qt/QtOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/qt/QtText.h"

bool QtOpener::openUrl(const std::string& url) {
  // Tolerant parsing: bookmarks hold addresses as typed or copied, with
  // spaces or non-ASCII letters that QUrl percent-encodes on the way out.
  return QDesktopServices::openUrl(QUrl(toQString(url), QUrl::TolerantMode));
}

bool QtOpener::openPath(const std::string& path) {
  // fromLocalFile keeps '#', '?' and '%' in file names as part of the path.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path)));
}
