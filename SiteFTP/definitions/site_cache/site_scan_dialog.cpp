/*
 * Runs the scan of a site's local folder from a modeless window. RunScan counts the files in small
 * batches, then reads the pending pages one at a time, and closes the scan whether it finished or
 * was cancelled. Between steps it dispatches waiting messages; that is how a Cancel click gets to
 * set the flag which both loops test. The texts go to the dialog's controls, so Create has to come
 * before RunScan.
 */
#include "SiteFTP/definitions/site_cache/site_scan_dialog.h"

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/menu_text.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/window_text_measure.h"
#include "foundation/urls/url_escape.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/progress_bar.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/activation.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/dispatch_waiting.h"

namespace {

constexpr int kTextCounting = 11036;
constexpr int kTextNoLocalRoot = 11038;
constexpr int kTextReading = 11041;
constexpr int kTextCounted = 7152;
// Entries handled between two message pumps: a larger number makes Cancel wait longer, a smaller
// one pumps more often.
constexpr int kEntriesPerPass = 10;

}  // namespace

SiteScanDialog::SiteScanDialog(SiteMgr* manager, CWnd* parent)
    : m_pManager(manager), m_pParent(parent ? parent : CWnd::FromHandle(::GetActiveWindow())) {}

BOOL SiteScanDialog::Create() {
  // The template's progress bar is a common control.
  InitCommonControls();
  if (!CDialog::Create(kTemplate, m_pParent)) return FALSE;
  const CSiteInfo* site = m_pManager ? m_pManager->GetSite() : nullptr;
  // Only a site with a server configuration gets these texts; otherwise the template's own stay.
  if (site && site->m_ServerConfiguration) {
    CString text;
    SetWindowText(GetLocalizedString(text, u"serverConfiguration/siteCache/siteScanDialog/caption").GetString());
    SetLineOne(GetLocalizedString(text, u"serverConfiguration/siteCache/siteScanDialog/staticText"));
  }
  return TRUE;
}

// Only sets the flag and does not close the window, because RunScan may still be using its
// controls. Destroying the window is left to the caller.
void SiteScanDialog::OnCancel() { m_Cancelled = true; }

void SiteScanDialog::Pump() {
  if (!DispatchWaitingMessages()) m_Cancelled = true;
}

void SiteScanDialog::SetLineOne(const CString& text) { ::SetDlgItemText(m_hWnd, kLineOneId, text.GetString()); }

void SiteScanDialog::ShowFilePath(const CString& sitePath) {
  CString unescaped;
  UnescapeURL(sitePath, unescaped, nullptr, 65001);
  CString text = u"/" + unescaped;
  if (HWND line = ::GetDlgItem(m_hWnd, kLineTwoId)) {
    RECT area{};
    ::GetClientRect(line, &area);
    // Measured in the dialog's own font, so that the shortened text fits the line as it is drawn.
    const WindowTextMeasure measure(m_hWnd, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    EllipsizeTextToWidth(measure, text, area.right - area.left, true);
  }
  ::SetDlgItemText(m_hWnd, kLineTwoId, text.GetString());
}

bool SiteScanDialog::RunScan() {
  // Cleared so that the same dialog can scan again after a cancel; a cancel from before this call
  // is forgotten.
  m_Cancelled = false;
  if (!m_pManager) return false;
  CSiteInfo* site = m_pManager->GetSite();
  // Both refusals return before BeginScan, so no EndScan is owed.
  if (!site || site->m_LocalDirectory.IsEmpty()) {
    AfxMessageBox(kTextNoLocalRoot);
    return false;
  }
  const WaitCursorScope wait;
  CString text;
  SetLineOne(FormatNumberedString(text, kTextCounting));
  ::SetDlgItemText(m_hWnd, kLineTwoId, u"");

  CStringArray roots;
  roots.Add(site->m_LocalDirectory);
  int pending = 0;
  int entries = 0;
  m_pManager->BeginScan(&roots, 0, pending, entries, false);
  for (;;) {
    // Pumping comes before the step, so a Cancel already waiting stops the count before ScanStep
    // is called.
    Pump();
    if (m_Cancelled) break;
    const bool more = m_pManager->ScanStep(kEntriesPerPass, pending, entries, false);
    // Written before the test of more, so that the final counts are shown too.
    SetLineOne(FormatNumberedString(text, kTextCounted, pending, entries));
    if (!more) break;
  }

  if (!m_Cancelled) {
    // The bar starts at 1 in a range up to pending + 1. With 5 pending pages it runs from 1 to 6
    // and is full after the fifth step. A dialog without the bar still scans.
    const HWND progress = ::GetDlgItem(m_hWnd, kProgressId);
    if (progress) {
      ::SendMessageW(progress, PBM_SETRANGE32, 0, pending + 1);
      ::SendMessageW(progress, PBM_SETSTEP, 1, 0);
      ::SendMessageW(progress, PBM_SETPOS, 1, 0);
      ::ShowWindow(progress, SW_SHOW);
    }
    int number = 0;
    for (;;) {
      Pump();
      if (m_Cancelled) break;
      // Null means that no page is left to read, which ends the loop; the number shown counts only
      // pages that were returned.
      const SiteFile* node = m_pManager->ParseNextPending(0);
      if (!node) break;
      ++number;
      SetLineOne(FormatNumberedString(text, kTextReading, number, pending));
      ShowFilePath(node->GetPath());
      if (progress) ::SendMessageW(progress, PBM_STEPIT, 0, 0);
    }
  }

  // Reached after a cancel in either loop as well, so a scan once begun is closed.
  m_pManager->EndScan();
  SetLineOne(CString());
  ::SetDlgItemText(m_hWnd, kLineTwoId, u"");
  // Lets the cleared lines be drawn. A Cancel taken here still turns the result to false.
  Pump();
  return !m_Cancelled;
}
