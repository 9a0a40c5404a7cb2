/*
 * Sorts a bookmark's text into web address or local path and rewrites addresses, using Qt for
 * case-insensitive matching and stat for what is on disk.
 */
#include "store/Visit.h"

#include <sys/stat.h>

#include <QString>

#include "store/TextCase.h"

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ApplyRedirect(std::string text, Redirect redirect) {
  if (redirect.from.empty() || redirect.to.empty()) return text;
  const QString from = FromUtf8(redirect.from);
  QString rewritten = FromUtf8(text);
  // Returns the original bytes, since a round trip through QString would turn ill-formed UTF-8
  // into U+FFFD.
  if (!rewritten.contains(from, Qt::CaseInsensitive)) return text;
  rewritten.replace(from, FromUtf8(redirect.to), Qt::CaseInsensitive);
  const QByteArray bytes = rewritten.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

bool IsWebAddress(std::string_view text) {
  if (text.find('^') != std::string_view::npos) return false;
  // No character upper-cases to nothing, so the eight characters of the
  // longest scheme come from at most the first 32 bytes.
  const std::string head = ToUpperUtf8(text.substr(0, 32));
  const std::string_view upper = head;
  return upper.starts_with("HTTP://") || upper.starts_with("HTTPS://") || upper.starts_with("FTP://");
}

std::string ApplyRedirects(std::string_view text, Redirect first, Redirect second) {
  // The inner call runs first, so the second pair also sees text the first inserted: with a to b,
  // then b to c, "a" ends as "c".
  return ApplyRedirect(ApplyRedirect(std::string(text), first), second);
}

PathKind LocalPathKind(const std::string& path) {
  struct stat info {};
  // Any stat failure counts as None, including a dangling link or a parent folder that may not be
  // searched.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return PathKind::None;
  // Devices, sockets and pipes count as File too.
  return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}
