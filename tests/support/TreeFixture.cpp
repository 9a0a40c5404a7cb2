/*
 * Builds files, folders and links below a temporary folder that goes away with the object. The
 * makers return the full path of what they made and need its parent folder to exist already. A
 * failed system call in them ends the whole test program, so no test goes on with half a tree.
 */
#include "TreeFixture.h"

Tree::Tree() { QVERIFY(dir_.isValid()); }

std::string Tree::root() const { return dir_.path().toStdString(); }

std::string Tree::path(const std::string& relative) const { return root() + "/" + relative; }

std::string Tree::file(const std::string& relative, const std::string& bytes, long long time) const {
  const std::string p = path(relative);
  // The unnamed stream is closed at the end of this statement, before touch; a later write would
  // change the time again.
  std::ofstream(p, std::ios::binary) << bytes;
  if (time >= 0) touch(p, time);
  return p;
}

std::string Tree::sparse(const std::string& relative, long long size) const {
  const std::string p = file(relative);
  // Growing an empty file this way leaves a hole that reads as zeros.
  if (::truncate(p.c_str(), size) != 0) qFatal("truncate failed");
  return p;
}

std::string Tree::folder(const std::string& relative, long long time) const {
  const std::string p = path(relative);
  if (::mkdir(p.c_str(), 0777) != 0) qFatal("mkdir failed");
  // Making an entry inside later changes this time; touch must then be called again.
  if (time >= 0) touch(p, time);
  return p;
}

std::string Tree::link(const std::string& relative, const std::string& target) const {
  const std::string p = path(relative);
  if (::symlink(target.c_str(), p.c_str()) != 0) qFatal("symlink failed");
  return p;
}

void Tree::touch(const std::string& p, long long time) {
  const timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
  // Sets the times of a link itself, not of its target.
  if (::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) qFatal("utimensat failed");
}

bool Tree::exists(const std::string& p) {
  struct stat st;
  // lstat does not follow links, so a dangling link exists.
  return ::lstat(p.c_str(), &st) == 0;
}

std::string Tree::read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Tree::systemOrder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list.
  while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir) ::closedir(dir);
  return names;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

QStringList Q(const std::vector<std::string>& texts) {
  QStringList list;
  for (const auto& text : texts) list << Q(text);
  return list;
}

QStringList L(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}
