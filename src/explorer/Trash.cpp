#include "explorer/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "store/FileHandle.h"
#include "store/FilePath.h"

namespace {

std::string Failure(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// The folder holding `path`; the root also for a name without a "/" (a
// relative HOME), so that a walk upwards always ends.
std::string UpFrom(const std::string& path) {
  const std::string_view parent = ParentOf(path);
  return parent.empty() ? std::string("/") : std::string(parent);
}

// A folder of ours, made if missing: 0700, as the trash's folders must be.
bool EnsureFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat status {};
  return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string HomeTrash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/Trash";
}

// The device a path would be on: that of its nearest existing folder.
bool DeviceOf(std::string path, dev_t& device) {
  struct stat status {};
  while (::stat(path.c_str(), &status) != 0) {
    if (path == "/") return false;
    path = UpFrom(path);
  }
  device = status.st_dev;
  return true;
}

// The top folder of the drive `folder` lies on: the highest folder above
// it on the same device.
std::string TopOf(const std::string& folder, dev_t device) {
  std::string top = folder;
  while (top != "/") {
    const std::string up = UpFrom(top);
    struct stat status {};
    if (::stat(up.c_str(), &status) != 0 || status.st_dev != device) break;
    top = up;
  }
  return top;
}

// The trash for an entry on `device` (whose folder is `folder`), made if
// need be; empty when there is none to use.
std::string TrashFor(const std::string& folder, dev_t device, std::string& topdir) {
  const std::string home = HomeTrash();
  dev_t homeDevice = 0;
  if (DeviceOf(UpFrom(home), homeDevice) && homeDevice == device) {
    topdir.clear();
    // The data folder may not exist yet on a new account.
    std::string made;
    for (size_t at = 1; at != std::string::npos;) {
      at = home.find('/', at + 1);
      made = home.substr(0, at);
      if (!EnsureFolder(made)) return {};
    }
    return home;
  }
  topdir = TopOf(folder, device);
  const std::string base = topdir == "/" ? std::string() : topdir;
  const std::string uid = std::to_string(::getuid());
  struct stat status {};
  const std::string shared = base + "/.Trash";
  if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) &&
      EnsureFolder(shared + "/" + uid))
    return shared + "/" + uid;
  const std::string own = base + "/.Trash-" + uid;
  if (EnsureFolder(own) && ::lstat(own.c_str(), &status) == 0 && status.st_uid == ::getuid()) return own;
  return {};
}

std::string DeletionDate(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return std::string(text, length);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

std::string TrashInfoPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (const unsigned char c : path) {
    if (IsUnreserved(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

TrashResult MoveToTrash(const std::string& path, std::time_t now) {
  TrashResult result;
  struct stat entry {};
  if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &entry) != 0) {
    result.error = Failure(path, path.empty() || path[0] != '/' ? EINVAL : errno);
    return result;
  }
  const std::string folder = UpFrom(path);
  std::string topdir;
  const std::string trash = TrashFor(folder, entry.st_dev, topdir);
  if (trash.empty() || !EnsureFolder(trash + "/files") || !EnsureFolder(trash + "/info")) {
    result.error = path + ": its drive has no trash that may be used";
    return result;
  }
  // The note, made first and exclusively, reserves the name in files/.
  const std::string name = NameOf(path);
  std::string chosen = name;
  FileHandle note;
  for (int n = 1; n < 10000; ++n) {
    if (n > 1) chosen = name + "." + std::to_string(n);
    note.reset(::open((trash + "/info/" + chosen + ".trashinfo").c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (note.fd() >= 0) {
      struct stat taken {};
      if (::lstat((trash + "/files/" + chosen).c_str(), &taken) != 0) break;
      // A leftover in files/ without its note: not ours to replace.
      ::unlink((trash + "/info/" + chosen + ".trashinfo").c_str());
      note.reset();
    } else if (errno != EEXIST) {
      result.error = Failure(trash + "/info", errno);
      return result;
    }
  }
  const std::string info = trash + "/info/" + chosen + ".trashinfo";
  if (note.fd() < 0) {
    result.error = path + ": no free name in the trash";
    return result;
  }
  // A drive's own trash records the path from the drive's top folder.
  const std::string recorded = topdir.empty() || topdir == "/" ? path : path.substr(topdir.size() + 1);
  const std::string text =
      "[Trash Info]\nPath=" + TrashInfoPath(recorded) + "\nDeletionDate=" + DeletionDate(now) + "\n";
  if (!WriteAll(note.fd(), text) || note.close() != 0) {
    const int error = errno;
    ::unlink(info.c_str());
    result.error = Failure(info, error);
    return result;
  }
  const std::string target = trash + "/files/" + chosen;
  if (::rename(path.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(info.c_str());
    result.error = Failure(path, error);
    return result;
  }
  result.ok = true;
  result.trashed = target;
  return result;
}
