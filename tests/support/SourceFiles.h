#pragma once
// Files of the source tree that tests read (the starter files, bookmark
// files of other browsers). Found through the tree's path that the test's
// environment names, not through the test's own source path, which a
// compiler cache may have made relative.

#include <QString>
#include <QtGlobal>

// `relative` inside the source tree, e.g. "data/links.txt".
inline QString SourceFile(const QString& relative) {
  return qEnvironmentVariable("TAGVANE_SOURCE_DIR") + QLatin1Char('/') + relative;
}
