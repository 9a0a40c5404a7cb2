#pragma once
// What the explorer reads from the disk when it moves: every listing, and
// the look at a path that decides what a key or a click does with it. The
// window runs these off its own thread (explorer/ui/FileListOps), since a
// folder on a network mount gone away blocks whoever looks at it.

#include <string>

#include "explorer/FolderListing.h"

enum class ReadKind {
  List,      // list Path, selecting Select; a folder that cannot be read says why
  Bookmark,  // a folder bookmark: a folder is listed selecting Select, a file in
             // its folder with it selected; a path that is gone, nothing
  Enter,     // Enter on an entry: a folder is entered, a file opened, and when
             // it is gone the selected bookmark is opened
  Open,      // a double click on an entry: as Enter, but nothing when it is gone
  Up,        // the parent Path, selecting Select, only while it is a folder
};

struct ReadRequest {
  ReadKind Kind = ReadKind::List;
  std::string Path;
  std::string Select;
};

enum class ReadThen {
  Show,             // show Listing, of Folder
  OpenDocument,     // hand the request's Path to the desktop's default application
  OpenSelectedFav,  // open the selected bookmark, as Enter on the bookmark list
  Nothing,          // leave the explorer as it was
};

struct ReadOutcome {
  ReadThen Then = ReadThen::Nothing;
  std::string Folder;  // the folder listed
  FolderListing Listing;
};

// Looks at the request's path (one stat, except for List), then lists the
// folder to show, if any. Stopped through the context: Nothing.
ReadOutcome ReadForExplorer(const ReadRequest& request, const ListingContext& context);
