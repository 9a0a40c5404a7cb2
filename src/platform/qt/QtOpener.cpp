#include "platform/qt/QtOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/qt/QtText.h"

bool QtOpener::openUrl(const std::string& url) {
  // Tolerant parsing: bookmarks hold addresses as typed or copied, with
  // spaces or non-ASCII letters that QUrl percent-encodes on the way out.
  return QDesktopServices::openUrl(QUrl(toQString(url), QUrl::TolerantMode));
}

bool QtOpener::openPath(const std::string& path) {
  // Always an absolute file URL: the opener then never reads a path that
  // begins with "-" as an option, nor splits one that holds spaces, and
  // fromLocalFile keeps '#', '?' and '%' in file names as part of the path.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(toQString(path)).absoluteFilePath()));
}
