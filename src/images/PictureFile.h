#pragma once
// A picture file opened for reading, and only when it is a regular file: a
// pipe or a device named like a picture would block the reader or never
// end. The check is made on the opened file, so nothing can be swapped in
// between.

#include <string>

class PictureFile {
 public:
  explicit PictureFile(const std::string& path);
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Open for blocking reads from the start; -1 when !ok().
  int fd() const { return fd_; }
  // What went wrong, naming the file, when !ok().
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};
