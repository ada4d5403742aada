// Installs the script API into the script runtime: the classes of this
// layer, the window members and global names of every window, the Document
// object of each document's window, and the node objects of comments and
// layers. Installed once the program's services run; removed before they
// stop.
#pragma once

void InstallScriptApi();
void RemoveScriptApi();
