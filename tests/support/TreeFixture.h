#pragma once
// Small folder trees for the explorer's tests, made inside a QTemporaryDir.
// Built once into the test support library (TreeFixture.cpp).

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
  Tree();
  // The root of the tree, without trailing "/".
  std::string root() const;
  std::string path(const std::string& relative) const;

  // A file holding `bytes`, modified at `time` (seconds since 1970) when given.
  std::string file(const std::string& relative, const std::string& bytes = {}, long long time = -1) const;
  // A file of `size` bytes that takes no disk space.
  std::string sparse(const std::string& relative, long long size) const;
  std::string folder(const std::string& relative, long long time = -1) const;
  // A symbolic link at `relative` pointing to `target` (as written).
  std::string link(const std::string& relative, const std::string& target) const;

  static void touch(const std::string& p, long long time);
  static bool exists(const std::string& p);
  static std::string read(const std::string& p);
  // The names of a folder in the order the file system gives them.
  static std::vector<std::string> systemOrder(const std::string& folder);

 private:
  QTemporaryDir dir_;
};

QString Q(const std::string& text);
QStringList Q(const std::vector<std::string>& texts);
QStringList L(std::initializer_list<const char*> texts);
