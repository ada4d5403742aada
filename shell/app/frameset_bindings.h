// The frameset views' slots the program fills: the workspace of a frame
// window asked before frames go, the folder for new documents, and the
// news of every saved document, told to the application's document-saved
// callbacks (the frameset views among them).
#pragma once

void InstallFramesetBindings();
void RemoveFramesetBindings();
