#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/QtText.h"
#include "store/TextCase.h"

// The desktop tells of every new owner of the clipboard, also when it
// holds the same text as before.
QtClipboard::QtClipboard() {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] { ++copies_; });
}

std::string QtClipboard::text() { return toUtf8(QGuiApplication::clipboard()->text()); }

ClipboardText QtClipboard::textUpTo(std::size_t maxBytes) {
  const QString whole = QGuiApplication::clipboard()->text();
  const auto units = static_cast<std::size_t>(whole.size());
  // Every UTF-16 unit is at least one byte of UTF-8: past maxBytes units
  // the text is too long, and only its start is converted.
  if (units <= maxBytes) {
    ClipboardText read{toUtf8(whole), 0};
    read.size = read.text.size();
    read.text.resize(Utf8Head(read.text, maxBytes).size());
    return read;
  }
  qsizetype head = static_cast<qsizetype>(maxBytes);
  if (head > 0 && whole.at(head - 1).isHighSurrogate()) --head;
  ClipboardText read{toUtf8(whole.first(head)), 0};
  read.text.resize(Utf8Head(read.text, maxBytes).size());
  // The whole text's length in UTF-8, counted without converting it.
  for (const QChar c : whole) {
    const char16_t u = c.unicode();
    read.size += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
  }
  return read;
}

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
