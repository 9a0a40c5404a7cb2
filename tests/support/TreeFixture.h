#pragma once
// Small folder trees for the explorer's tests, made inside a QTemporaryDir.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class Tree {
 public:
  Tree() { QVERIFY(dir_.isValid()); }
  // The root of the tree, without trailing "/".
  std::string root() const { return dir_.path().toStdString(); }
  std::string path(const std::string& relative) const { return root() + "/" + relative; }

  // A file holding `bytes`, modified at `time` (seconds since 1970) when given.
  std::string file(const std::string& relative, const std::string& bytes = {}, long long time = -1) const {
    const std::string p = path(relative);
    std::ofstream(p, std::ios::binary) << bytes;
    if (time >= 0) touch(p, time);
    return p;
  }
  // A file of `size` bytes that takes no disk space.
  std::string sparse(const std::string& relative, long long size) const {
    const std::string p = file(relative);
    if (::truncate(p.c_str(), size) != 0) qFatal("truncate failed");
    return p;
  }
  std::string folder(const std::string& relative, long long time = -1) const {
    const std::string p = path(relative);
    if (::mkdir(p.c_str(), 0777) != 0) qFatal("mkdir failed");
    if (time >= 0) touch(p, time);
    return p;
  }
  // A symbolic link at `relative` pointing to `target` (as written).
  std::string link(const std::string& relative, const std::string& target) const {
    const std::string p = path(relative);
    if (::symlink(target.c_str(), p.c_str()) != 0) qFatal("symlink failed");
    return p;
  }

  static void touch(const std::string& p, long long time) {
    const timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
    if (::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) qFatal("utimensat failed");
  }
  static bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The names of a folder in the order the file system gives them.
  static std::vector<std::string> systemOrder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    if (dir) ::closedir(dir);
    return names;
  }

 private:
  QTemporaryDir dir_;
};

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QStringList Q(const std::vector<std::string>& texts) {
  QStringList list;
  for (const auto& text : texts) list << Q(text);
  return list;
}
inline QStringList L(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}
