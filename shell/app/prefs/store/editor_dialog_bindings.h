// The small editor dialogs read and store the layout and grid preferences
// of the program's preferences model.
#pragma once

struct GridValues;

void InstallEditorDialogServices();
void RemoveEditorDialogServices();

// The active editor frame takes the grid the grid dialog stored, to draw and
// snap to it. The frame's owner installs the receiver; null stops handing
// them over.
using ActiveEditorFrameGridUpdate = void (*)(const GridValues& grids);
void SetActiveEditorFrameGridUpdate(ActiveEditorFrameGridUpdate update);
