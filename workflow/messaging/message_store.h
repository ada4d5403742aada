// The program's message store: sites make their access objects and their
// managers here. Installed at start-up, removed at exit.
#pragma once

void InstallMessageStore();
void RemoveMessageStore();
