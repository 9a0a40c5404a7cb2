#include "viewers/ui/ViewerLoad.h"

#include "app/ui/Form1.h"
#include "explorer/ui/BackgroundJob.h"

void LoadForViewer(TForm1& form, ViewerWork work) {
  if (!form.ViewerLoad) {
    form.ViewerLoad = new BackgroundJob(&form);
    form.ViewerLoad->cancelWhenHidden(form.PanelImageViewer);
    form.ViewerLoad->cancelWhenHidden(form.PanelTextViewer);
  }
  form.ViewerLoad->start(std::move(work));
}

bool ViewerLoading(const TForm1& form) { return form.ViewerLoad && form.ViewerLoad->running(); }
