// The publishing of drafts in the program: the workspace's publish step,
// its readiness check, the naming of a new page and the replace-file
// question of new file names.
#pragma once

#include <memory>

class NewPageServices;

void WirePublishing();
void UnwirePublishing();
// The user asked whether a taken file name is replaced, and the active
// window's workspace reading titles; the rest the former services answer.
std::unique_ptr<NewPageServices> MakeAskingNewPageServices(NewPageServices& former);
