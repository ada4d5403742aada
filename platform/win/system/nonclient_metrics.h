// The system's non-client metrics (SystemParametersInfo with
// SPI_GETNONCLIENTMETRICS): the sizes of borders, scroll bars, captions and
// menus, and the fonts of captions, menus, the status bar and messages.
#pragma once

#include "platform/gdi/wingdi.h"

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;

struct NONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
};
using NONCLIENTMETRICS = NONCLIENTMETRICSW;

// Fills metrics, whose cbSize must be its size; the fonts are the
// desktop's interface font. FALSE for another size.
BOOL GetNonClientMetrics(NONCLIENTMETRICSW* metrics);
