// What the editing view's command groups share: the view's document and
// frame, the selection's whole-element flag, numbered messages and the
// recorded steps of commands that change nothing in the page.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CorvelFrame;
class CorvelView;

CorvelDoc* ViewDocument(CorvelView& view);
CorvelFrame* ViewFrame(CorvelView& view);
bool InHiddenStartFrame(CorvelView& view);
// Both ends placed and the selection widened to whole elements (a margin
// selection): what the clipboard operations take as their element flag.
bool ViewSelectionFlag(CorvelView& view);
// The ends placed in the layout.
bool ViewSelectionValid(CorvelView& view);
bool IsRunTag(const Run* run, int tag);
bool IsCellRun(const Run* run);
// A message box with a numbered text and the icon.
int NumberedMessage(int textId, UINT type);
// Records a step with the opcode's script over the document's range, the
// document's selection becoming the view's.
void RecordViewStep(CorvelView& view, int opcode);
