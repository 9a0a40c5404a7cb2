#pragma once
// Where links.txt, language.txt, backups/ and the history live: beside the
// program when the user may write there (a folder of the user's own, as
// `make run` installs it), otherwise in the user's data folder,
// $XDG_DATA_HOME/tagvane (~/.local/share/tagvane by default), made at the
// first start from the starter files. `--links` names a file of its own
// and needs neither (app/CommandRun.h).

#include <string>

// What the choice depends on, read from the system by DataPlaceOf.
struct DataPlace {
  std::string programDir;  // the executable's folder, with a trailing "/"
  bool programDirWritable = false;
  // The program is installed with its starter files in <prefix>/share/tagvane
  // beside <prefix>/bin (the package): a system folder, never the data's,
  // even for root, who may write in /usr/bin.
  bool installed = false;
  std::string xdgDataHome;  // $XDG_DATA_HOME as set, possibly empty
  std::string home;         // $HOME as set, possibly empty
};

struct DataFolder {
  std::string folder;  // with a trailing "/"; empty when none can be named
  bool besideProgram = false;
  std::string error;  // when `folder` is empty: why, in a sentence
};

// The folder for `place`. $XDG_DATA_HOME counts only as an absolute path,
// as the desktop's rules say; otherwise $HOME/.local/share.
DataFolder ChooseDataFolder(const DataPlace& place);

// The place of a program in `programDir`, from the file system and the
// environment.
DataPlace DataPlaceOf(const std::string& programDir);

// The starter files' folder of an installed program: <prefix>/share/tagvane/.
std::string StarterDirOf(const std::string& programDir);

// Makes `folder` (and the folders above it) when it does not exist, only
// for its user to read, and copies links.txt and language.txt from
// `starterDir` into it. An existing folder is left as it is. Empty when
// done, else a sentence naming the folder and the reason.
std::string MakeDataFolder(const std::string& folder, const std::string& starterDir);

// ChooseDataFolder(DataPlaceOf(programDir)), made when it is the user's
// data folder.
DataFolder FindDataFolder(const std::string& programDir);
