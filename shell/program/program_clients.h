// The client interfaces through which lower libraries ask the program's
// features, installed in one ordered list as the program starts; they are
// uninstalled by themselves, in reverse, when the list goes.
#pragma once

void InstallProgramClients();
void RemoveProgramClients();
