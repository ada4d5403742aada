// The table library's side of the document's cell commands: the merge plan
// and the paste of table cells go through a TableCellSelector over the
// table's own selection state.
#pragma once

// Installs both with the document's commands; done when tables register.
void InstallTableCellCommands();
