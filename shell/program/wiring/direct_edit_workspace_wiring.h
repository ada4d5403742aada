// A file handed to the program for editing goes into the active window's
// workspace, which takes it into the editor as any page of its site.
#pragma once

void WireDirectEditWorkspace();
void UnwireDirectEditWorkspace();
