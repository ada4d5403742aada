// The program's script menus and toolbars: the managers made once the
// script engine runs, and what they are given of the program's windows
// (the frames' toolbar lists, the window mode, the active document frame,
// the main window, the menus by id and reloads).
#pragma once

class CFrameWnd;
class JSMenuManager;
class JSToolbarManager;

// Reads the menu and toolbar files, watches the Favorites folder and
// installs the hooks; frames made afterwards get their toolbars.
void StartProgramMenus();
// Takes the hooks back and frees the managers; the frames' toolbars must be
// gone.
void StopProgramMenus();

// The script menu bar "TLMainWindow" on the main window, its shortcuts the
// window's keyboard accelerators; again after every rebuild of the menus.
void InstallMainWindowMenus(CFrameWnd* mainFrame);
// A document frame's shortcuts: the main menu bar's, with the insert bar's
// object keys when the insert bar exists. Made with the frame, and again
// when the menus are reloaded or the insert bar's keys change.
void RebuildFrameAccelerators(CFrameWnd* frame);

// Null outside StartProgramMenus ... StopProgramMenus.
JSMenuManager* ProgramMenuManager();
JSToolbarManager* ProgramToolbarManager();
