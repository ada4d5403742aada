/*
 * Lets the document commands ask whether the active view of the active frame takes input, with
 * false as the answer when no frame is active; unwiring puts null back into that slot.
 */
#include "shell/program/wiring/document_command_wiring.h"

#include "engine/document/commands/doc_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"

namespace {

bool ActiveViewTakesInput() {
  const CorvelFrame* frame = GetActiveCorvelFrame();
  return frame && frame->ViewTakesInput(frame->GetActiveView());
}

}  // namespace

void WireDocumentCommands() { GetDocumentCommandServices().activeViewTakesInput = ActiveViewTakesInput; }

void UnwireDocumentCommands() { GetDocumentCommandServices().activeViewTakesInput = nullptr; }
