#pragma once
// File-name endings by kind, upper case with the dot. The lists decide the
// colours of the drawn lists and what the viewers open.

#include <string>
#include <string_view>
#include <vector>

using ExtList = std::vector<std::string_view>;

extern const ExtList AudioExts;
extern const ExtList ImageExts;
extern const ExtList VideoExts;
extern const ExtList DocumentExts;
extern const ExtList ArchiveExts;
extern const ExtList PackageExts;
extern const ExtList TextExts;

// Whether `ext`, upper-cased, contains one of the entries of `list`. A
// containment test rather than equality: "JPEG" (no dot) accepts ".JPEG",
// ".TIF" accepts ".TIFF", and ".JSON" counts as text through ".JS". An
// empty `ext` belongs to no list.
bool IsOneOf(std::string_view ext, const ExtList& list);

// The extension of a file name or path, upper-cased: from the name's last
// "." to the end, the dot included ("a.tar.gz" gives ".GZ"). A dot that opens
// the name starts no extension (".bashrc" has none), and a dot in a folder
// of the path belongs to no extension; empty when there is none.
std::string ExtensionOf(std::string_view name);

// The kinds that colour a file row, tested in this order, first match wins.
enum class FileKind { Folder, Audio, Image, Video, Document, Archive, Package, Other };
// The kind of a file by its name or path (never Folder).
FileKind FileKindOf(std::string_view name);
