#include "explorer/FileDigest.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <vector>

Md5Result Md5OfFile(const std::string& path, FileSystem& fs, std::stop_token stop) {
  Md5Result result;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    result.Error = errno;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.NotRegular = true;
    return result;
  }
  auto reader = fs.openRead(path, result.Error);
  if (!reader) return result;
  QCryptographicHash hash(QCryptographicHash::Md5);
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    if (stop.stop_requested()) {
      result.Cancelled = true;
      return result;
    }
    const std::int64_t n = reader->read(buffer.data(), buffer.size());
    if (n < 0) {
      result.Error = static_cast<int>(-n);
      return result;
    }
    if (n == 0) break;
    hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
  }
  result.Ok = true;
  result.Digest = hash.result().toHex().toStdString();
  return result;
}

std::string Md5MessageText(std::string_view path, const Md5Result& result) {
  // A blank line between path and digest: Qt's message box breaks lines at
  // line feeds only, carriage returns would run the two together.
  std::string text(path);
  text += "\n\n";
  if (result.Ok)
    text += "MD5: " + result.Digest;
  else if (result.NotRegular)
    text += "MD5: not a regular file; nothing was read";
  else
    text += std::string("MD5: the file cannot be read (") + std::strerror(result.Error) + ")";
  return text;
}
