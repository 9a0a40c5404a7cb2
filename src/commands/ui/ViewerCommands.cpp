/*
 * Maps viewer and image commands to their operations and tells the caller whether the command was
 * one of them. RunKeyDown tries it last, after the bookmark and explorer commands, and ignores the
 * answer.
 */
#include "commands/ui/ViewerCommands.h"

#include "app/ui/Form1.h"
#include "commands/ui/KeyCommands.h"
#include "explorer/ui/ImageConvertOps.h"
#include "viewers/ui/ImageViewerOps.h"
#include "viewers/ui/TextViewerOps.h"

bool RunViewerCommand(TForm1& form, Command command) {
  switch (command) {
    case Command::PrevImage:
      PrevImage(form);
      return true;
    case Command::NextImage:
      NextImage(form);
      return true;
    case Command::ResizeToJpeg:
      // Emits the panel's own mouse-down signal, so key and click run the same handler.
      PressButton(form.PanelImgResize);
      return true;
    case Command::ConvertToPng:
      ConvertToPng(form);
      return true;
    case Command::RandomImage:
      RandomImage(form);
      return true;
    case Command::OpenSelectedInViewer:
      OpenSelectedInViewer(form);
      return true;
    default:
      return false;
  }
}
