#pragma once
// Modal Qt dialogs, each centred on the given parent widget (the main window;
// not owned). Every prompt returns an empty optional when cancelled.

#include "platform/Desktop.h"

class QWidget;

class QtPrompts final : public Prompts {
 public:
  explicit QtPrompts(QWidget* parent) : parent_(parent) {}

  std::optional<int> askNumber(const std::string& title, const std::string& prompt, int value, int min,
                               int max) override;
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& value) override;
  void message(const std::string& text) override;
  // Colours are red + 256 * green + 65536 * blue.
  std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
  // The family of the chosen font.
  std::optional<std::string> chooseFont(const std::string& initialFamily) override;
  std::optional<std::string> chooseFolder(const std::string& startDir) override;
  std::optional<std::string> chooseFile(const std::string& startDir) override;

 private:
  QWidget* parent_;
};
