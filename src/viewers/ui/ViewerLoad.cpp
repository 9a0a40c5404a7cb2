/*
 * Runs viewer work on one JobRunner per form, created at the first load and then reused, so
 * picture and text loads replace each other and hiding either panel cancels.
 */
#include "viewers/ui/ViewerLoad.h"

#include "app/JobRunner.h"
#include "app/ui/Form1.h"

void LoadForViewer(TForm1& form, ViewerWork work) {
  if (!form.ViewerLoad) {
    form.ViewerLoad = new JobRunner(&form);
    form.ViewerLoad->cancelWhenHidden(form.PanelImageViewer);
    form.ViewerLoad->cancelWhenHidden(form.PanelTextViewer);
  }
  form.ViewerLoad->start([work = std::move(work)](JobRunner::Control& control) -> JobRunner::Finish {
    return work(control.stop());
  });
}

bool ViewerLoading(const TForm1& form) { return form.ViewerLoad && form.ViewerLoad->running(); }
