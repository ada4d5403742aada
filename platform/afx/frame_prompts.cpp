// The frame's prompts on its status bar.
#include "platform/afx/frame_wnd.h"
#include "platform/afx/menu.h"
#include "platform/afx/status_bar.h"

namespace {

constexpr UINT kIdleMessage = 0xE001;  // AFX_IDS_IDLEMESSAGE

}  // namespace

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString text;
  if (!text.LoadString(nID)) {
    rMessage.Empty();
    return;
  }
  // A command's text is its prompt, then "\n" and its tip.
  const int tip = text.Find(u'\n');
  // In "Opens a file\nOpen" the line feed is at 12, so the first 12 characters remain. Text
  // without a line feed is used whole.
  rMessage = tip >= 0 ? text.Left(tip) : text;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  // The previous id is returned, so a sender can tell which message was replaced.
  const UINT last = m_nIDLastMessage;
  auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR));
  CString message;
  if (lParam) {
    // Text wins over an id. With neither, the message stays empty and the pane is cleared.
    message = reinterpret_cast<LPCTSTR>(lParam);
  } else if (wParam) {
    GetMessageString(static_cast<UINT>(wParam), message);
  }
  // Kept even when there is no status bar; plain text records 0.
  m_nIDLastMessage = static_cast<UINT>(wParam);
  if (bar) bar->SetPaneText(0, message);
  return last;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  // The menu closed: back to the idle message.
  if (nFlags == 0xFFFF && !hSysMenu) {
    m_nIDTracking = kIdleMessage;
  } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
    // Separators have no command, and for a popup the item number is a position rather than a
    // command id. Id 0 blanks the pane.
    m_nIDTracking = 0;
  } else {
    m_nIDTracking = nItemID;
  }
  SendMessage(WM_SETMESSAGESTRING, m_nIDTracking, 0);
}
