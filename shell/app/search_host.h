// The find and replace commands' view of the program: the page of the
// active document window searched, the find/replace window made on the
// program's template with its place kept in the user's settings, messages
// in the program's boxes, query files chosen in the file dialogs, and the
// selection followed through the program's selection manager.
#pragma once

void InstallProgramSearchHost();
// The find/replace window and its search go too.
void RemoveProgramSearchHost();
