// Pages brought up to date after a template or library item changed: the
// tracker around every save, the Update Pages dialog (its two document
// commands and the script's updatePages), and the editing view's Update
// Current Page.
#pragma once

void WireTemplateUpdates();
void UnwireTemplateUpdates();
