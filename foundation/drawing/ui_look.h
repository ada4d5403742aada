// The program's interface look as the layers below the shell reach it: the
// two colour sets that follow the system and theme colours, and the shared
// drawing of gradients, frame panels, bands and buttons. The shell installs
// its implementation at start-up; until then GetUILook answers null and
// callers draw plainly.
#pragma once

#include "platform/gdi/wingdi.h"

// Colours of the program's own windows, derived from the button face and
// the application-workspace colour; recomputed on system colour changes.
struct UIColorSet {
  COLORREF face = 0;
  COLORREF workspaceTint = 0;
  COLORREF white = 0;
  COLORREF faceLight = 0;
  COLORREF workspaceShade = 0;
  COLORREF workspaceDark = 0;
  COLORREF bandTop = 0;
  COLORREF bandBottom = 0;
  COLORREF faceShade = 0;
  COLORREF panelBackground = 0;
  COLORREF workspaceDeep = 0;
  COLORREF workspacePale = 0;
};

// Colours that follow the visual-style colour scheme; computed once a run.
struct ThemeColorSet {
  char schemeName[256] = {};  // empty unless a known scheme matched
  COLORREF face = 0;
  COLORREF faceDark = 0;
  COLORREF highlight = 0;
  COLORREF shadow = 0;
  COLORREF captionTint = 0;
  COLORREF captionTint2 = 0;
  COLORREF workspace = 0;
  COLORREF workspaceLighter = 0;
  COLORREF workspaceDarker = 0;
  COLORREF accent = 0;
  COLORREF white = 0;
  COLORREF faceCopy = 0;
  COLORREF accentLight = 0;
  COLORREF accentDark = 0;
};

class UILook {
 public:
  virtual ~UILook() = default;
  virtual const UIColorSet& UIColors() = 0;
  virtual const ThemeColorSet& ThemeColors() = 0;
  virtual void DrawGradient(HDC dc, const RECT& rect, COLORREF a, COLORREF b, bool vertical) = 0;
  virtual void DrawFrameBackground(HDC dc, const RECT& rect) = 0;
  virtual void DrawFramePanel(HDC dc, const RECT& content, int headerHeight, bool plainBody, bool noBodyFill) = 0;
  virtual void DrawBand(HDC dc, const RECT& rect, int style, bool thin) = 0;
  virtual void DrawButtonFace(HDC dc, const RECT& rect, int state) = 0;
};

void SetUILook(UILook* look);
UILook* GetUILook();
