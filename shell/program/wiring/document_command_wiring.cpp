#include "shell/program/wiring/document_command_wiring.h"

#include "engine/document/commands/doc_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"

namespace {

// The frame shows the editing views rather than its browser.
bool ActiveFrameInEditMode() {
  const CorvelFrame* frame = GetActiveCorvelFrame();
  return frame && frame->GetViewMode() == 0;
}

}  // namespace

void WireDocumentCommands() { GetDocumentCommandServices().activeFrameInEditMode = ActiveFrameInEditMode; }

void UnwireDocumentCommands() { GetDocumentCommandServices().activeFrameInEditMode = nullptr; }
