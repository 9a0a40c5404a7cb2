#pragma once
// Modal Qt dialogs, each centred on the given parent widget (the main window;
// not owned). Every prompt returns an empty optional when cancelled.

#include <memory>

#include "platform/Desktop.h"
#include "widgets/FolderChooser.h"

class JobRunner;
class QWidget;

class QtPrompts final : public Prompts {
 public:
  explicit QtPrompts(QWidget* parent);
  ~QtPrompts() override;

  std::optional<int> askNumber(const std::string& title, const std::string& prompt, int value, int min,
                               int max) override;
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& value) override;
  void message(const std::string& text) override;
  // Colours are red + 256 * green + 65536 * blue.
  std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
  // The family of the chosen font.
  std::optional<std::string> chooseFont(const std::string& initialFamily) override;
  // Our own box (widgets/FolderChooser.h), for a folder and for a file: a
  // file dialog looks at folders on the window's thread, and one on a hung
  // network mount froze the window.
  std::optional<std::string> chooseFolder(const std::string& startDir) override;
  std::optional<std::string> chooseFile(const std::string& startDir) override;

 private:
  std::optional<std::string> choosePath(const std::string& startDir, FolderChooser::Pick pick);

  QWidget* parent_;
  // Lists the boxes' folders; kept from box to box, for a listing stuck in
  // the system keeps its thread until the program ends.
  std::unique_ptr<JobRunner> folderReader_;
};
