#pragma once
// Which layers are open over the bookmark list. One value, kept in the
// window's state: whatever opens or closes a layer sets it, the panels show
// it, and the keys, Escape and the viewers read it.

#include <optional>

// The layers, in the order Escape closes them: the first one shown is the
// uppermost.
enum class Layer : unsigned char {
  Popup,        // PanelPopup
  PopularTags,  // MemoPopular
  History,      // MemoHistory, the list of recent changes
  TextViewer,   // PanelTextViewer, inside the explorer
  ImageViewer,  // PanelImageViewer
  FilePanel,    // PanelFilesBottom, inside the explorer
  Explorer,     // PanelFiles
  EditPanel,    // PanelInfo, the bookmark editor
  HelpPanel,    // PanelMessage
};
inline constexpr int kLayerCount = 9;

class OpenLayers {
 public:
  void set(Layer layer, bool open);
  // Marked open, whether or not the layer it lies in is: the file panel and
  // the text viewer stay open in a closed explorer and come back with it.
  bool isOpen(Layer layer) const { return (bits_ & bit(layer)) != 0; }
  // On screen: open, and for the layers inside the explorer, the explorer
  // open too.
  bool shown(Layer layer) const;
  // The layer Escape closes: the first one shown in the order above; none
  // when no layer is shown.
  std::optional<Layer> uppermost() const;

 private:
  static unsigned bit(Layer layer) { return 1u << static_cast<unsigned>(layer); }
  unsigned bits_ = 0;
};
