#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/QtText.h"

// The desktop tells of every new owner of the clipboard, also when it
// holds the same text as before.
QtClipboard::QtClipboard() {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] { ++copies_; });
}

std::string QtClipboard::text() { return toUtf8(QGuiApplication::clipboard()->text()); }

std::vector<std::string> QtClipboard::mimeTypes() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return {};
  return toUtf8List(data->formats());
}

std::string QtClipboard::mimeData(const std::string& type) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return {};
  const QByteArray bytes = data->data(toQString(type));
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtClipboard::setText(const std::string& text) { QGuiApplication::clipboard()->setText(toQString(text)); }
