// The publishing of drafts in the program: the workspace's publish step,
// its readiness check, the naming of a new page and the replace-file
// question of new file names.
#pragma once

void WirePublishing();
void UnwirePublishing();
