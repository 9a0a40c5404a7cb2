/*
 * Sorts files into kinds by the ending of their name alone; no file is opened. FileKindOf takes
 * the ending from ExtensionOf and tries it with IsOneOf on one constant list after another.
 * TextExts stands apart from that chain, so ".PY" is Other there although it is on that list.
 */
#include "explorer/FileTypes.h"

#include "store/FilePath.h"
#include "store/TextCase.h"

// These vectors are filled at start-up, so a static initialiser in another source file may run
// earlier and find them empty.
const ExtList AudioExts = {".MP3", ".FLAC", ".APE", ".WV", ".OGG", ".WAV", ".M4A", ".M4B", ".AAC", ".OPUS"};
// "JPEG" has no dot: by containment it still takes ".JPEG".
const ExtList ImageExts = {".JPG", ".PNG", "JPEG", ".BMP", ".GIF", ".TIF", ".TIFF", ".WEBP"};
const ExtList VideoExts = {".MP4", ".MKV", ".WMV", ".AVI", ".WEBM", ".MPG", ".MPEG"};
const ExtList DocumentExts = {".TXT",  ".CUE", ".INI",   ".LOG",  ".BAT", ".HTM",
                              ".HTML", ".XML", ".XHTML", ".EPUB", ".PDF"};
const ExtList ArchiveExts = {".ZIP", ".RAR", ".7Z", ".ISO", ".APK", ".BZ2", ".GZ", ".XZ"};
const ExtList PackageExts = {".DEB", ".RPM", ".APPIMAGE", ".EXE"};
const ExtList TextExts = {".TXT", ".CUE", ".LOG", ".ACCURIP", ".INI", ".BAT",
                          ".SH",  ".PAS", ".KT",  ".CS",      ".PY",  ".JS"};

bool IsOneOf(std::string_view ext, const ExtList& list) {
  if (ext.empty()) return false;
  // Only `ext` is upper-cased, so a list entry written in lower case would never match.
  const std::string upper = ToUpperUtf8(ext);
  for (std::string_view entry : list)
    if (upper.find(entry) != std::string::npos) return true;
  return false;
}

std::string ExtensionOf(std::string_view name) {
  const std::string_view ext = ExtensionPart(name);
  return ext.empty() ? std::string() : ToUpperUtf8(ext);
}

FileKind FileKindOf(std::string_view name) {
  const std::string ext = ExtensionOf(name);
  if (IsOneOf(ext, AudioExts)) return FileKind::Audio;
  if (IsOneOf(ext, ImageExts)) return FileKind::Image;
  if (IsOneOf(ext, VideoExts)) return FileKind::Video;
  if (IsOneOf(ext, DocumentExts)) return FileKind::Document;
  if (IsOneOf(ext, ArchiveExts)) return FileKind::Archive;
  if (IsOneOf(ext, PackageExts)) return FileKind::Package;
  return FileKind::Other;
}
