// Command ids and numbered texts of the editor frame's own commands.
#pragma once

#include "platform/base/system/windef.h"

inline constexpr UINT kToggleRulersCommand = 30220;
inline constexpr UINT kRulerPixelsCommand = 30224;
inline constexpr UINT kRulerInchesCommand = 30225;
inline constexpr UINT kRulerCentimetresCommand = 30226;
inline constexpr UINT kResetRulerOriginCommand = 30227;
inline constexpr UINT kToggleNoFramesCommand = 31442;
// The frameset's own saves and the splits of the current frame.
inline constexpr UINT kSaveFramesetCommand = 30247;
inline constexpr UINT kSaveFramesetAsCommand = 30248;
inline constexpr UINT kSplitFrameRightCommand = 31437;
inline constexpr UINT kSplitFrameLeftCommand = 31438;
inline constexpr UINT kSplitFrameDownCommand = 31439;
inline constexpr UINT kSplitFrameUpCommand = 31440;
inline constexpr UINT kExternalEditorCommand = 31451;
inline constexpr UINT kOpenInCodeEditorCommand = 31443;
inline constexpr UINT kMakePageWritableCommand = 32379;
inline constexpr UINT kPreferencesCommand = 30241;
inline constexpr UINT kExternalEditorPreferencesCommand = 31454;
// The site files panel, and the same in the site bar.
inline constexpr UINT kSiteFilesPanelCommand = 30238;
inline constexpr UINT kSiteBarFilesPanelCommand = 32380;
// The editors of the Font menu's lists and of the Commands menu, and the
// help topic on the program's menus.
inline constexpr UINT kEditFontListsCommand = 30283;
// Pages the program ships, each pair from its own folder below the program's.
inline constexpr UINT kOpenFromAppFolderCommand = 32032;
inline constexpr UINT kOpenFromAppFolderOtherCommand = 32033;
// Their subfolders (ending in a backslash) and dialog titles.
inline constexpr UINT kAppFolderSubfolderText = 2081;
inline constexpr UINT kAppFolderOtherSubfolderText = 2074;
inline constexpr UINT kAppFolderTitleText = 2079;
inline constexpr UINT kAppFolderOtherTitleText = 2078;
inline constexpr UINT kEditCommandsMenuCommand = 20009;
inline constexpr UINT kMenusHelpCommand = 30046;
inline constexpr DWORD kMenusHelpTopic = 95727;
// The site file commands on the page's own file.
inline constexpr UINT kGetPageCommand = 32778;
inline constexpr UINT kPutPageCommand = 32779;
inline constexpr UINT kCheckOutPageCommand = 40048;
inline constexpr UINT kCheckInPageCommand = 40070;
inline constexpr UINT kUndoCheckOutPageCommand = 40036;
inline constexpr UINT kLocatePageInLocalFilesCommand = 40062;
inline constexpr UINT kLocatePageInRemoteFilesCommand = 40063;
// The floating panels.
inline constexpr UINT kToggleInsertPanelCommand = 30233;
inline constexpr UINT kToggleHtmlStylesPanelCommand = 32407;
inline constexpr UINT kToggleHideAllPanelsCommand = 30240;
inline constexpr UINT kArrangePanelsCommand = 30279;
inline constexpr UINT kInsertPanelFirstCommand = 22000;
inline constexpr UINT kInsertPanelLastCommand = 22999;
inline constexpr UINT kWindowListFirstCommand = 30300;
inline constexpr UINT kWindowListLastCommand = 30399;
// Placeholders that only say what they were meant for.
inline constexpr UINT kHistoryBackCommand = 30040;
inline constexpr UINT kHistoryForwardCommand = 30041;
inline constexpr UINT kHomePageCommand = 30042;
inline constexpr UINT kAddBookmarkCommand = 30043;
inline constexpr UINT kEditBookmarksCommand = 30044;
inline constexpr UINT kNextPaneCommand = 57680;
inline constexpr UINT kPreviousPaneCommand = 57681;
inline constexpr UINT kReloadSourceCommand = 30017;
inline constexpr UINT kViewOptionsCommand = 30018;
inline constexpr UINT kStyleDialogCommand = 30036;
inline constexpr UINT kNewCommand = 57600;
// Find and replace on the active page.
inline constexpr UINT kFindCommand = 57636;
inline constexpr UINT kReplaceCommand = 57641;
inline constexpr UINT kFindNextCommand = 30010;
inline constexpr UINT kOpenCommand = 57601;

// Preference pages the frame opens.
inline constexpr int kExternalEditorPreferencesPage = 20513;

// "... files of the kind %s cannot be opened as pages."
inline constexpr int kRefusedExtensionText = 2089;
// The framework's "failed to open document".
inline constexpr int kFailedToOpenDocumentText = 61697;
