// The site bar's site combo and view combo, its view toggles and the
// commands it forwards to the site window's active pane.
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/msg_map.h"
#include "platform/gdi/sys_colors.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/messages/app_message_box.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "siteviews/window/site_bar.h"
#include "siteviews/window/site_combo_entries.h"

namespace {

// The file views' own transfer commands behind the bar's Get, Put, Check
// Out and Check In.
struct SiteBarForwardedCommand {
  UINT bar;
  UINT view;
};
// Pairs keyed by the bar's command: 32820 from the bar reaches the pane as 32779.
constexpr SiteBarForwardedCommand kSiteBarForwardedCommands[] = {
    {32816, 32778}, {32820, 32779}, {40057, 40048}, {40074, 40070}};
constexpr int kSiteBarMapViewEntry = 3;

}  // namespace

// The four file commands use ranges of one id because a range handler is passed the command, which
// OnFileCommand needs for its lookup. The commands tied to OnIgnoredCommand and OnIgnoredRange end
// here instead of being routed on. Both a choice in the site combo and the closing of its list
// give the focus back.
BEGIN_MESSAGE_MAP(CSiteBar, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_COMMAND_RANGE(kSiteBarMapAndFilesCommand, kSiteBarMapOnlyCommand, OnMapLayout)
ON_COMMAND(kSiteBarMapViewCommand, OnSiteMapView)
ON_COMMAND(kSiteBarFilesViewCommand, OnSiteFilesView)
ON_COMMAND(20146, OnIgnoredCommand)
ON_COMMAND(kSiteBarContextHelpCommand, OnContextHelp)
ON_COMMAND(20414, OnIgnoredCommand)
ON_COMMAND(20415, OnIgnoredCommand)
ON_COMMAND(20416, OnIgnoredCommand)
ON_COMMAND(20417, OnIgnoredCommand)
ON_COMMAND(40072, OnIgnoredCommand)
ON_COMMAND(20404, OnIgnoredCommand)
ON_COMMAND_RANGE(31366, 31368, OnIgnoredRange)
ON_COMMAND_RANGE(kSiteBarLocalViewCommand, kSiteBarTestingViewCommand, OnViewToggle)
ON_COMMAND_EX(kSiteBarExpandCommand, OnExpand)
ON_COMMAND(kSiteBarRefreshCommand, OnRefresh)
ON_COMMAND(kSiteBarConnectCommand, OnConnect)
ON_COMMAND_RANGE(32816, 32816, OnFileCommand)
ON_COMMAND_RANGE(32820, 32820, OnFileCommand)
ON_COMMAND_RANGE(40057, 40057, OnFileCommand)
ON_COMMAND_RANGE(40074, 40074, OnFileCommand)
ON_CONTROL(CBN_SELENDOK, kSiteBarViewComboId, OnViewComboChosen)
ON_CONTROL(CBN_DROPDOWN, kSiteBarSiteComboId, OnSiteComboDropDown)
ON_CONTROL(CBN_CLOSEUP, kSiteBarSiteComboId, OnSiteComboClosed)
ON_CONTROL(CBN_SELENDOK, kSiteBarSiteComboId, OnSiteComboClosed)
ON_MESSAGE(kHyperlinkClickedMessage, OnLinkClicked)
END_MESSAGE_MAP()

void CSiteBar::FillSiteCombo(bool selectRemembered) {
  if (!siteCombo_.m_hWnd) return;
  siteCombo_.ResetContent();
  // The shell's icons are not shown: every entry keeps its fixed picture.
  const std::vector<SiteComboEntry> entries = FillSiteComboEntries([](const CString&) { return -1; });
  for (const SiteComboEntry& entry : entries) {
    // The item wants a writable buffer, hence the copy; the buffer is released only after
    // InsertItem has returned.
    CString text = entry.text;
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    // An index of -1 appends, so combo positions match positions in entries, which the selection
    // below relies on.
    item.iItem = -1;
    item.pszText = text.GetBuffer();
    item.iImage = item.iSelectedImage = entry.picture;
    item.lParam = entry.data;
    siteCombo_.InsertItem(&item);
    text.ReleaseBuffer();
  }
  const int selected = SelectedSiteComboEntry(entries, selectRemembered, rememberedSiteIndex_);
  if (selected < 0) return;
  siteCombo_.SetCurSel(selected);
  const CSites& sites = CSites::Get();
  // Both at -1 means that neither a site nor a server configuration is current; just then the
  // selected place is shown in the local view.
  if (sites.m_CurrentSite != -1 || sites.m_CurrentServerConfiguration != -1) return;
  if (auto* local = dynamic_cast<CFileView*>(window_.LocalFileView()))
    local->ShowBrowserRoot(entries[static_cast<size_t>(selected)].text);
}

CString CSiteBar::GetSiteComboText() const {
  CString text;
  const int selected = siteCombo_.m_hWnd ? siteCombo_.GetCurSel() : -1;
  if (selected >= 0) siteCombo_.GetLBText(selected, text);
  return text;
}

void CSiteBar::SelectSiteComboText(const CString& text) {
  if (!siteCombo_.m_hWnd) return;
  const int found = siteCombo_.FindStringExact(0, text);
  // The fallback index is remembered too, as FillSiteCombo passes it on when it picks the entry to
  // select.
  rememberedSiteIndex_ = found >= 0 ? found : 0;
  siteCombo_.SetCurSel(rememberedSiteIndex_);
}

void CSiteBar::SelectCurrentSiteInCombo() {
  if (!siteCombo_.m_hWnd) return;
  const CSites& sites = CSites::Get();
  const int current = sites.m_CurrentSite != -1 ? sites.m_CurrentSite : sites.m_CurrentServerConfiguration;
  for (int i = 0; i < siteCombo_.GetCount(); ++i) {
    if (static_cast<int>(static_cast<INT_PTR>(siteCombo_.GetItemData(i))) != current) continue;
    siteCombo_.SetCurSel(i);
    return;
  }
}

void CSiteBar::RestoreSiteSelection() {
  if (!siteCombo_.m_hWnd) return;
  const CString last = pl::AppProfile().GetProfileString(kSiteSelectionSection, kLastSiteSelectedKey,
                                                         LookupLocalizedString(u"site/filebrowser/rootitemname"));
  if (last.IsEmpty()) return;
  const int found = siteCombo_.FindStringExact(0, last);
  // A name that is no longer listed leaves the present selection and does no refresh.
  if (found < 0) return;
  siteCombo_.SetCurSel(found);
  OnRefresh();
}

void CSiteBar::ApplySiteComboSelection() {
  if (!siteCombo_.m_hWnd || siteCombo_.GetCurSel() < 0) return;
  if (auto* local = dynamic_cast<CFileView*>(window_.LocalFileView())) local->ShowBrowserRoot(GetSiteComboText());
}

void CSiteBar::SaveSiteSelection() {
  pl::AppProfile().WriteProfileString(kSiteSelectionSection, kLastSiteSelectedKey, GetSiteComboText());
}

// The selection is read while the combo still has its window; the base class is not called, so
// this call leaves the bar's window in place.
BOOL CSiteBar::DestroyWindow() {
  SaveSiteSelection();
  return TRUE;
}

// Makes the toggles act as one group: index 1 presses the second, releases the other two and puts
// the combo on entry 1. Controls without a window are passed over.
void CSiteBar::PressViewToggle(int index) {
  for (int i = 0; i < 3; ++i)
    if (viewToggles_[i].m_hWnd) viewToggles_[i].SetCheck(i == index);
  if (viewCombo_.m_hWnd) viewCombo_.SetCurSel(index);
}

void CSiteBar::AskForServerView(int index) {
  // The toggle just pressed is released first, so the test further down finds the one pressed
  // before it.
  viewToggles_[index].SetCheck(FALSE);
  CString question;
  question.LoadString(kSiteBarDefineSiteQuestion);
  if (AppMessageBox(this, question, MB_YESNO | MB_ICONSTOP, 0) == IDYES) {
    window_.EditSites(true, true, 1, 0, 0, false);
    return;
  }
  // Local is the fallback and its toggle is not tested; with neither server toggle pressed the
  // combo returns to entry 0.
  int still = 0;
  if (viewToggles_[2].GetCheck()) {
    still = 2;
  } else if (viewToggles_[1].GetCheck()) {
    still = 1;
  }
  viewCombo_.SetCurSel(still);
}

void CSiteBar::OnViewToggle(UINT command) {
  const int index = static_cast<int>(command - kSiteBarLocalViewCommand);
  CButtonBitmapMasked& toggle = viewToggles_[index];
  // A toggle that arrives unchecked is put back down and nothing is switched, so a click on the
  // view already pressed does not release it.
  if (!toggle.GetCheck()) {
    toggle.SetCheck(TRUE);
    viewCombo_.SetCurSel(index);
    return;
  }
  if (index != 0) {
    AskForServerView(index);
    return;
  }
  const CSites& sites = CSites::Get();
  // In map mode the local view may be primary without the files view being the current one, so the
  // switch goes ahead.
  if (sites.m_PrimaryViewIsLocal && sites.m_SiteBarMode != 2) return;
  ShowLocalView(false);
}

void CSiteBar::OnViewComboChosen() {
  const int chosen = viewCombo_.GetCurSel();
  if (chosen >= 0 && chosen < 3) {
    // Checked beforehand because OnViewToggle takes an unchecked toggle for a released one and
    // would stop there.
    viewToggles_[chosen].SetCheck(TRUE);
    OnViewToggle(kSiteBarLocalViewCommand + static_cast<UINT>(chosen));
  } else if (chosen == kSiteBarMapViewEntry && CSites::Get().m_SiteBarMode != 2) {
    ShowSiteFilesPanel(2);
  }
  GiveFocusBack();
}

// Notes the entry as the list opens, for a later FillSiteCombo; -1 when none is selected.
void CSiteBar::OnSiteComboDropDown() { rememberedSiteIndex_ = siteCombo_.GetCurSel(); }

void CSiteBar::OnSiteComboClosed() { GiveFocusBack(); }

void CSiteBar::GiveFocusBack() {
  CWnd* focus = window_.FocusWindow();
  if (focus && focus->m_hWnd) focus->SetFocus();
}

// The answer goes back to command routing: FALSE lets the command travel on to other handlers.
BOOL CSiteBar::OnExpand(UINT) { return window_.ToggleExpanded() ? TRUE : FALSE; }

void CSiteBar::OnRefresh() {
  auto* remote = dynamic_cast<CRemFileView*>(window_.RemoteFileView());
  // While the remote view's guard is set the refresh is dropped, not queued.
  if (remote && remote->refreshGuard) return;
  // Read before the refresh, which may move the activation and the focus; ReturnToPane puts them
  // back.
  CView* pane = window_.ActivePane();
  CWnd* focus = window_.FocusWindow();
  // The site window's refresh of the local view.
  if (CWnd* parent = GetParent(); parent && window_.LocalFileView()) parent->SendMessage(WM_COMMAND, 40028);
  if (CSites::Get().m_SiteBarMode == 2) CSiteView::RefreshSiteMap();
  ReturnToPane(pane, focus);
}

void CSiteBar::ReturnToPane(CView* pane, CWnd* focus) {
  // Each null is filled in separately: a saved pane can go with the present focus window.
  CView* view = pane ? pane : window_.ActivePane();
  CWnd* target = focus ? focus : window_.FocusWindow();
  if (view) window_.ActivateView(view, target);
  if (target && target->m_hWnd) target->SetFocus();
}

void CSiteBar::OnFileCommand(UINT command) {
  CView* pane = window_.ActivePane();
  if (!pane) return;
  for (const SiteBarForwardedCommand& each : kSiteBarForwardedCommands) {
    if (each.bar != command) continue;
    // SendMessage returns only after the pane has handled the command, so the focus moves to the
    // pane afterwards.
    pane->SendMessage(WM_COMMAND, each.view);
    pane->SetFocus();
    return;
  }
}

void CSiteBar::OnConnect() {
  auto* remote = dynamic_cast<CRemFileView*>(window_.RemoteFileView());
  if (remote && remote->refreshGuard) return;
  // Set only past the guard and cleared on both ways out, so IsConnectBusy is true just while this
  // runs.
  connectBusy_ = true;
  CView* pane = window_.ActivePane();
  CWnd* focus = window_.FocusWindow();
  CButtonBitmapMasked& connect = commandButtons_[1];
  // Index 1 is the connect button's place in kSiteBarCommandButtons. Pressed, it updates both
  // lists, local first; unpressed, it only sets the status text.
  if (connect.GetCheck()) {
    if (CView* local = window_.LocalFileView()) local->OnUpdate(nullptr, 1, remote);
    if (remote) remote->OnUpdate(nullptr, 1, remote);
    // The program asked to exit meanwhile: the command ends where it is.
    if (connectCancel_) {
      // The request is used up here, so it does not stop the next connect; button and focus are
      // left as they are.
      connectCancel_ = false;
      connectBusy_ = false;
      return;
    }
  } else {
    CString text;
    text.LoadString(kSiteBarConnectStatusText);
    window_.SetStatusText(text);
  }
  connect.SetCheck(FALSE);
  RepaintAll();
  ReturnToPane(pane, focus);
  connectBusy_ = false;
}

LRESULT CSiteBar::OnLinkClicked(WPARAM, LPARAM) {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, kSiteBarSiteListCommand);
  return 0;
}

BOOL CSiteBar::OnEraseBkgnd(CDC* dc) {
  // The controls paint themselves; the face goes around them and under the
  // label and the link.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child == label_.m_hWnd || child == link_.m_hWnd || !::IsWindowVisible(child)) continue;
    RECT area{};
    ::GetWindowRect(child, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    // The rectangle is in the bar's client coordinates by now; cutting it out keeps the fill from
    // painting over the control, which would flicker.
    dc->ExcludeClipRect(&area);
  }
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CSiteBar::OnMouseMove(UINT flags, CPoint point) {
  for (CView* view : {window_.LocalFileView(), window_.RemoteFileView()})
    if (auto* tree = dynamic_cast<CTreeListView*>(view)) tree->HideTip();
  CWnd::OnMouseMove(flags, point);
}

void CSiteBar::OnLButtonDown(UINT flags, CPoint point) {
  CView* pane = window_.ActivePane();
  if (pane && pane->m_hWnd) pane->SetFocus();
  CWnd::OnLButtonDown(flags, point);
}
