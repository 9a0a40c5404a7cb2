/*
 * Keeps one bit per layer and works out visibility on each query, so no second flag can disagree.
 */
#include "app/OpenLayers.h"

void OpenLayers::set(Layer layer, bool open) {
  if (open)
    bits_ |= bit(layer);
  else
    bits_ &= ~bit(layer);
}

bool OpenLayers::shown(Layer layer) const {
  if (!isOpen(layer)) return false;
  if (layer == Layer::TextViewer || layer == Layer::FilePanel) return isOpen(Layer::Explorer);
  return true;
}

std::optional<Layer> OpenLayers::uppermost() const {
  // Relies on the values of Layer running without gaps from 0.
  for (int i = 0; i < kLayerCount; ++i) {
    const auto layer = static_cast<Layer>(i);
    if (shown(layer)) return layer;
  }
  return std::nullopt;
}
