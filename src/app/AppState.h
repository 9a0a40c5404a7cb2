#pragma once
// The program's state, owned by the window and handed to the operations
// that need it. Plain data: no widget lives here.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/OpenLayers.h"
#include "clipboard/ClipCapture.h"
#include "settings/Metrics.h"
#include "settings/Settings.h"
#include "settings/Translation.h"
#include "store/LineList.h"
#include "store/LinksDocument.h"
#include "store/LinksHistory.h"

struct AppState {
  AppState() = default;
  // FavList names the document's lines: a copy would name another's.
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  std::string ProgramDir;  // folder of links.txt and language.txt (app/DataFolder.h), with a trailing "/"

  LinksDocument Links;          // links.txt: read, changed and saved through it
  LineList& FavList = Links.lines;  // every line of links.txt
  LineList ViewList;      // the lines shown, filtered and sorted
  std::vector<std::string> FileList;
  LangLines LangList;

  int SelectedFav = 0;  // FavList index of the selected bookmark, -1 for none
  std::string SortBy;
  int ListTop = 0;  // first ViewList row drawn
  int FileTop = 0;

  // The layers open over the bookmark list; the panels show them
  // (app/ui/Layers.h).
  OpenLayers Layers;

  std::string ExplorerPath;
  std::string ExplorerFolder;
  std::string SelectedDir;
  // While the explorer reads in the background (explorer/ui/FileListOps):
  // what to go back to when the reading is dropped or finds nothing.
  struct ExplorerReading {
    std::string CaptionBefore;  // PanelFilesTop's caption
    bool ExplorerWasHidden = false;
    // PanelFilesTop says it reads; still so after a reading dropped by
    // closing the explorer, until the next one replaces the caption.
    bool Shown = false;
  };
  ExplorerReading Reading;

  // Title bar dragging and the hot corner.
  int DragStartX = 0;
  int DragStartY = 0;
  bool DragActive = false;
  bool WasInactive = false;
  bool StayOnTop = false;

  // The clipboard capture's last decision (TimerClip).
  CaptureMemo ClipMemo;

  // The history entries MemoHistory lists, a row each, newest first.
  std::vector<HistoryEntry> HistoryRows;

  Settings settings;
  // What `settings` were read from: the FavList version and the installed
  // font families of the time (LoadSettings).
  std::uint64_t SettingsReadFrom = UINT64_MAX;  // none yet
  std::vector<std::string> SettingsFonts;
  Metrics metrics;

  std::mt19937 random;
};
