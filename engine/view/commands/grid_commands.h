// The editor frame's grid commands: show grid and snap to grid switch the
// setting of the frame's views and the program's preferences at once; grid
// settings runs the grid settings dialog.
#pragma once

class CCmdUI;
class CorvelFrame;
class CWnd;
class EditorGrid;
struct GridSettings;

enum class GridSwitch { kVisible, kSnap };

// What the commands take from the application: the grid settings dialog
// (none installed: the command does nothing). True when it closed with OK.
struct GridCommandServices {
  bool (*runGridSettingsDialog)(CWnd* owner) = nullptr;
};
GridCommandServices& GetGridCommandServices();

void ToggleFrameGrid(CorvelFrame* frame, GridSwitch which);
void UpdateFrameGridSwitch(CorvelFrame* frame, GridSwitch which, CCmdUI* ui);
// The switch as the frame's first editing view has it (the program's
// setting without one).
bool IsFrameGridSwitchOn(CorvelFrame* frame, GridSwitch which);
void RunFrameGridSettings(CorvelFrame* frame);
// The grid of every editing view of the frame's active document and of its
// frames takes the settings and is drawn again.
void ApplyGridToFrame(CorvelFrame* frame, const GridSettings& settings);
