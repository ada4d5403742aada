// What the layers above read of a page frame without its class: its browser
// when one was made, and its layout and expanded-tables modes.
#pragma once

class CFrameWnd;
class FrameBrowser;

// Null for a window that is no page frame, or whose browser is not made.
FrameBrowser* ExistingFrameBrowser(CFrameWnd* frame);
bool FrameInLayoutMode(CFrameWnd* frame);
bool FrameInExpandedTablesMode(CFrameWnd* frame);
