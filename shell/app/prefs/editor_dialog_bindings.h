// The small editor dialogs read and store the layout and grid preferences
// of the program's preferences model.
#pragma once

void InstallEditorDialogServices();
void RemoveEditorDialogServices();
