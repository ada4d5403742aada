/*
 * Fills the caller's record from the system metrics and the stock interface font. The size check
 * and the font lookup both come before the first write, so a FALSE answer leaves the record
 * untouched.
 */
#include "platform/win/system/nonclient_metrics.h"

#include "platform/win/paint/non_client.h"

BOOL GetNonClientMetrics(NONCLIENTMETRICSW* metrics) {
  if (!metrics || metrics->cbSize != sizeof(NONCLIENTMETRICSW)) return FALSE;
  LOGFONTW font{};
  if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font)) return FALSE;
  metrics->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
  metrics->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  metrics->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  // Captions and menus use their height as the width too, which gives square buttons.
  metrics->iCaptionWidth = GetSystemMetrics(SM_CYCAPTION);
  metrics->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
  metrics->iSmCaptionWidth = GetSystemMetrics(SM_CYSMCAPTION);
  metrics->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
  metrics->iMenuWidth = GetSystemMetrics(SM_CYMENU);
  metrics->iMenuHeight = GetSystemMetrics(SM_CYMENU);
  // A copy, so that bold stays confined to the main caption.
  LOGFONTW caption = font;
  caption.lfWeight = FW_BOLD;
  metrics->lfCaptionFont = caption;
  metrics->lfSmCaptionFont = font;
  metrics->lfMenuFont = font;
  metrics->lfStatusFont = font;
  metrics->lfMessageFont = font;
  return TRUE;
}
