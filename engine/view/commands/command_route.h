// How commands and state queries travel through an editor window: the main
// frame offers them to the active panel container, then to the active
// document frame; the document frame to its active view (whose document
// follows), then its own tables, the main frame's and the application's.
#pragma once

#include "platform/afx/cmd_target.h"

class CFrameWnd;
class CorvelFrame;

// The table commands that become layer commands while more than one layer
// is selected.
inline constexpr UINT kDecreaseColumnSpanCommand = 30172;
inline constexpr UINT kIncreaseColumnSpanCommand = 30170;
inline constexpr UINT kSameWidthCommand = 32152;
inline constexpr UINT kSameHeightCommand = 32153;

UINT MapLayerCommand(UINT id, int selectedLayers);

// What the route takes from the panel framework above: the active floating
// panel container (none installed: no container).
struct EditorRouteServices {
  CCmdTarget* (*activePanelContainer)() = nullptr;
};
EditorRouteServices& GetEditorRouteServices();

// The main frame's route: the active panel container, then the active
// document frame (which goes on to the main frame's own table and the
// application), else the main frame's own table and the application.
BOOL RouteMainFrameCommand(CFrameWnd* mainFrame, CFrameWnd* activeFrame, UINT id, int code, void* extra,
                           AFX_CMDHANDLERINFO* info);
// The document frame's route: its active view, its own tables, the main
// frame's own table, the application.
BOOL RouteDocumentFrameCommand(CorvelFrame* frame, UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);
