#pragma once
// Counting a folder tree in the background, so that the window never waits
// for a large tree. One scan at a time; a new one, a cancel, or hiding the
// watched widget ends the one running. The result is delivered on the GUI
// thread by a queued call, and only for the scan still wanted.

#include <QObject>
#include <functional>
#include <string>
#include <thread>

#include "explorer/FileInfo.h"

class QWidget;

class FolderSizeScan : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const FolderTotals&)>;

  explicit FolderSizeScan(QObject* parent = nullptr);
  // Stops the worker and waits for it: it only ever checks its stop token
  // between two entries, so this is short.
  ~FolderSizeScan() override;

  // Counts everything below `folder` and calls `done` with the totals, on
  // the GUI thread, unless the scan is cancelled or replaced first.
  void start(const std::string& folder, Done done);
  void cancel();
  bool running() const { return running_; }

  // Cancels the scan whenever `widget` is hidden, however that happens.
  void cancelWhenHidden(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finish(unsigned long long generation, const FolderTotals& totals);

  // Touched on the GUI thread only; the worker carries its own copy of the
  // generation it belongs to.
  unsigned long long generation_ = 0;
  bool running_ = false;
  Done done_;
  // Last member: destroyed (stopped and joined) before the rest.
  std::jthread worker_;
};
