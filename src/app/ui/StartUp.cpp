#include "app/ui/StartUp.h"

#include <chrono>

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "app/ui/WindowChrome.h"
#include "settings/ui/Theme.h"
#include "store/ui/LinksOps.h"
#include "view/ViewBuild.h"
#include "view/SearchBox.h"
#include "view/ui/ViewOps.h"

LinksReadAhead ReadLinksAhead(const std::string& programDir) {
  // LoadLinks reads this path; the window first sorts by date added
  // (RefreshView).
  return LinksReadAhead(programDir + "links.txt", "datea", [](const LineList& lines) {
    std::mt19937 random;
    return SortedIds(lines, "datea", random);
  });
}

void RunStartSequence(TForm1& form) {
  form.TimerStart->stop();
  ShowLayer(form, Layer::ImageViewer, false);
  form.state.FileTop = 0;
  HoldRefreshes(form);
  LoadLinks(form, form.linksAhead.take());
  LoadSettings(form);
  ApplyWindowSize(form, static_cast<float>(form.state.settings.SizeMainWindow) / 100.0f);
  // The view is built once, with the lines, the texts and the window's size.
  // Its normal view empties the search box, where the theme wrote the word
  // that stands for it.
  ReleaseRefreshes(form);
  form.MemoSearch->setPlainText(QString::fromUtf8(kSearchPlaceholder.data(), kSearchPlaceholder.size()));
  DrawList(form);
  if (form.MemoSearch->isVisible()) {
    form.MemoSearch->setFocus();
    form.MemoSearch->selectAll();
  }
  form.TimerClip->setInterval(800);
  form.TimerClip->start();
  form.TimerResize->setInterval(100);
  form.TimerResize->start();
  for (Layer layer : {Layer::EditPanel, Layer::HelpPanel, Layer::Explorer, Layer::FilePanel,
                      Layer::PopularTags, Layer::History, Layer::Popup})
    ShowLayer(form, layer, false);
  form.state.random.seed(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
  // Said after the window is up, so the user sees which file it is about.
  if (form.state.Links.unreadable())
    form.desktop.prompts->message(form.state.Links.readError() +
                                  ". The file is left as it is, and nothing is saved over it; Tagvane "
                                  "reads it again as soon as it changes.");
}
