#include "app/InstanceKey.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "store/FilePath.h"

std::string InstanceKey(std::string_view canonicalProgramDir, std::string_view user) {
  const std::string_view dir = TrimTrailingSlashes(canonicalProgramDir);
  // The user first, then a byte no name holds, then the folder: no two
  // pairs give the same bytes.
  QByteArray input(user.data(), static_cast<qsizetype>(user.size()));
  input.append('\0');
  input.append(dir.data(), static_cast<qsizetype>(dir.size()));
  const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256);
  return "tagvane-" + digest.left(16).toHex().toStdString();
}
