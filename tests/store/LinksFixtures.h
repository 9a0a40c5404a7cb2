/*
 * Moves test data between byte strings, files and LineList, so that a test can build a list, write
 * or read a file and compare exact contents. Files are opened in binary mode, which leaves line
 * ends as they are.
 */
#pragma once
// Small files in a temporary folder, shared by the links.txt tests.

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/LineList.h"

inline std::string Bytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string PathIn(const QTemporaryDir& dir, const char* name) {
  return dir.path().toStdString() + "/" + name;
}

// Every entry of a folder, hidden ones included, by name.
inline QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

inline LineList MakeList(const std::vector<std::string>& lines) {
  LineList list;
  list.assign(lines);
  return list;
}

inline std::vector<std::string> Texts(const LineList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.emplace_back(list[i]);
  return texts;
}

// A list of about `bytes` bytes whose every line names its version.
inline LineList BigList(char version, size_t bytes) {
  LineList list;
  std::string line;
  // Each line counts one byte extra for its line end, as in FileText. The total reaches `bytes`
  // and passes it by less than one line; zero gives an empty list.
  for (size_t total = 0, i = 0; total < bytes; total += line.size() + 1, ++i) {
    line = std::string("https://example.org/") + version + "/" + std::to_string(i) + "^tag" + version + "^" +
           std::to_string(i % 97) + "^23.04.01 10:00:00^23.04.02 11:00:00";
    list.append(line);
  }
  return list;
}

// The last line gets an end too: "a" and "b" give "a\nb\n", and an empty list gives an empty text.
inline std::string FileText(const LineList& list) {
  std::string text;
  for (int i = 0; i < list.count(); ++i) (text += list[i]) += "\n";
  return text;
}
