#pragma once
// The one place where desktop texts cross between Qt's QString and the
// UTF-8 bytes the rest of the program keeps.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

inline QString toQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline std::vector<std::string> toUtf8List(const QStringList& texts) {
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) result.push_back(toUtf8(text));
  return result;
}
