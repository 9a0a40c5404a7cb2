#pragma once
// The MD5 digest of a file, as the information panel shows it.

#include <stop_token>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

struct Md5Result {
  bool Ok = false;
  std::string Digest;       // 32 lower-case hexadecimal digits when Ok
  int Error = 0;            // errno of the failed open or read
  bool NotRegular = false;  // a pipe, device or socket: never read
  bool Cancelled = false;   // stopped through the stop token: no digest
};

// The MD5 digest (RFC 1321) of the whole file, read in 1 MiB chunks, the
// next one read on a second thread while the last is hashed. The
// caller offers it for existing files only (PathSize >= 0). Only regular
// files are read: a named pipe would block the window for good, a device
// such as /dev/zero would never end. A large file takes seconds: the window
// may hash in a worker thread and stop it through `stop`, which is checked
// between chunks.
Md5Result Md5OfFile(const std::string& path, FileSystem& fs, std::stop_token stop = {});

// The message box text: the path, a blank line, then "MD5: " and the digest,
// or, when the file could not be read, why, and no digest.
std::string Md5MessageText(std::string_view path, const Md5Result& result);
