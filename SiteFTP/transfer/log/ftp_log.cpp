/*
 * Runs a frame window with a label, a one-line edit and a large edit that shows the FTP
 * conversation. The text exists twice, in logText_ and in the large edit. AppendLine adds to both
 * while the window is visible and to logText_ alone while it is hidden; OnShowWindow brings the
 * two together again, filling the edit on show and reading it on hide. Editing commands pick their
 * control through EditTarget and finish with ReadBack, so the stored text follows the edit.
 */
#include "SiteFTP/transfer/log/ftp_log.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/afx/ole_drop_target.h"
#include "platform/afx/window_dc.h"
#include "platform/base/system/global_memory.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/resource_icon.h"
#include "platform/gdi/icons.h"
#include "platform/menu/accelerators.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/input/activation.h"
#include "platform/win/messages/commands.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/system/monitors.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_text.h"

namespace {

// Both ids of a pair lead to the same handler in the message map. For copy, cut and paste each id
// has a key of its own in kKeys; clear has none there.
constexpr UINT kCopy = 57634, kCopyToo = 57638;
constexpr UINT kCut = 57635, kCutToo = 57639;
constexpr UINT kPaste = 57637, kPasteToo = 57645;
constexpr UINT kClear = 32792, kClearToo = 57632;
constexpr UINT kSelectAll = 30009, kSelectAllToo = 40050;
constexpr UINT kHide = 30280;
constexpr UINT kLineEditEnter = 7000;
// Both ends belong to the range: 27000 and 29499 reach the script menus, 29500 does not.
constexpr UINT kFirstMenuCommand = 27000, kLastMenuCommand = 29499;
// The log's keys: copy, cut and paste in both their forms, select all and
// hide.
constexpr ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'C', kCopy},      {FVIRTKEY | FCONTROL, VK_INSERT, kCopyToo},
    {FVIRTKEY | FCONTROL, 'X', kCut},       {FVIRTKEY | FSHIFT, VK_DELETE, kCutToo},
    {FVIRTKEY | FCONTROL, 'V', kPaste},     {FVIRTKEY | FSHIFT, VK_INSERT, kPasteToo},
    {FVIRTKEY | FCONTROL, 'A', kSelectAll}, {FVIRTKEY, VK_ESCAPE, kHide},
};

constexpr char16_t kSection[] = u"SiteFrame";
constexpr char16_t kMenuId[] = u"TLFTPLogWindow";
// Below this the site window is too short to share; the log goes beneath.
constexpr int kShortSiteWindow = 220;
constexpr int kShortLogHeight = 100;
// How much of the log must stay on the screen.
constexpr int kOnScreenX = 50;
constexpr int kOnScreenY = 80;
// The label's rectangle, where every control starts; the one-line edit
// sits to its right, the log below.
constexpr RECT kStartRect{-1, -1, 121, 17};
constexpr int kLineEditLeft = 120;
constexpr int kLineEditHeight = 18;
constexpr int kLogTop = 17;

// All monitors together; the work area when the system reports none.
RECT VirtualScreenRect() {
  RECT screen{};
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  if (width <= 0) {
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &screen, 0);
    return screen;
  }
  // The origin can be negative when a monitor lies left of or above the primary one, so right and
  // bottom are the origin plus the size.
  screen.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  screen.top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  screen.right = screen.left + width;
  screen.bottom = screen.top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return screen;
}

// Tests only the start of the line, so "PassWord x" counts while "331 Password required" and
// "PASV" do not. Lines under four characters never match.
bool BeginsWithPassCommand(const CString& line) {
  return line.GetLength() >= 4 && line.Left(4).CompareNoCase(u"PASS") == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFTPLog, CFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_MESSAGE(WM_ACTIVATE, OnActivate)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindow)
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_COMMAND(kCopy, OnCopy)
ON_COMMAND(kCopyToo, OnCopy)
ON_COMMAND(kCut, OnCut)
ON_COMMAND(kCutToo, OnCut)
ON_COMMAND(kPaste, OnPaste)
ON_COMMAND(kPasteToo, OnPaste)
ON_COMMAND(kClear, OnClear)
ON_COMMAND(kClearToo, OnClear)
ON_COMMAND(kSelectAll, OnSelectAll)
ON_COMMAND(kSelectAllToo, OnSelectAll)
ON_COMMAND(kHide, OnHide)
ON_COMMAND(kLineEditEnter, OnNothing)
ON_CONTROL(EN_KILLFOCUS, kFtpLogLineEditId, OnNothing)
ON_COMMAND_RANGE(kFirstMenuCommand, kLastMenuCommand, OnMenuCommand)
ON_UPDATE_COMMAND_UI_RANGE(kFirstMenuCommand, kLastMenuCommand, OnUpdateMenuCommand)
END_MESSAGE_MAP()

CFTPLog::~CFTPLog() {
  // Done here, while the edits and the site reference still exist, and before the icon that the
  // window uses is destroyed.
  DestroyWindow();
  if (icon_) ::DestroyIcon(icon_);
}

BOOL CFTPLog::CreateLog() {
  CString title;
  title.LoadString(kFtpLogLabelText);
  return Create(nullptr, title, WS_OVERLAPPEDWINDOW, rectDefault, nullptr, nullptr, 0, nullptr);
}

BOOL CFTPLog::DestroyWindow() {
  // Lets the destructor call this again after the window is already gone.
  if (!m_hWnd) return FALSE;
  logEdit_.DestroyWindow();
  lineEdit_.DestroyWindow();
  // The menu is the menu files' own and outlives the log.
  ::SetMenu(m_hWnd, nullptr);
  // Windows destroys a menu that is still attached to a window along with it, hence the detaching
  // first.
  return CFrameWnd::DestroyWindow();
}

int CFTPLog::OnCreate(LPCREATESTRUCT create) {
  if (CFrameWnd::OnCreate(create) == -1) return -1;
  // A window created anew starts with an empty log.
  logText_.Empty();
  // Comes before the controls exist; a WM_SIZE caused by it finds no edits, and LayoutControls
  // returns at once. The call further down does the real layout.
  PlaceFromPreferences();

  CString labelText;
  labelText.LoadString(kFtpLogLabelText);
  label_.Create(labelText, WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER | SS_CENTERIMAGE, kStartRect, this,
                kFtpLogLabelId);
  lineEdit_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, kStartRect, this, kFtpLogLineEditId);
  logEdit_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL,
                  kStartRect, this, kFtpLogEditId);
  const auto font = reinterpret_cast<WPARAM>(site_.GetFont());
  for (CWnd* control : {static_cast<CWnd*>(&label_), static_cast<CWnd*>(&lineEdit_), static_cast<CWnd*>(&logEdit_)})
    control->SendMessage(WM_SETFONT, font, TRUE);
  LayoutControls();

  FtpLogMenus* menus = GetFtpLogMenus();
  // The menu is looked up only here, so menus installed after the log was created do not appear on
  // it.
  if (HMENU menu = menus ? menus->FindMenu(CString(kMenuId)) : nullptr) ::SetMenu(m_hWnd, menu);
  icon_ = LoadResourceIcon(kFtpLogIcon);
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  m_hAccelTable = ::CreateAcceleratorTableW(kKeys, static_cast<int>(std::size(kKeys)));
  return 0;
}

void CFTPLog::PlaceFromPreferences() {
  RECT site{};
  if (CWnd* window = site_.GetWindow()) window->GetWindowRect(&site);
  const pl::Profile& profile = pl::AppProfile();
  // With nothing stored, the log covers the lower part of the site window. For a site window from
  // y 30 to 430, y is 126 and the height 400 - 119 = 281, so the log ends at 407.
  int y = static_cast<int>(profile.GetProfileInt(kSection, u"LogYPos", site.top + 96));
  int x = static_cast<int>(profile.GetProfileInt(kSection, u"LogXPos", site.left));
  int height = static_cast<int>(profile.GetProfileInt(kSection, u"LogYSize", site.bottom - site.top - 119));
  const int width = static_cast<int>(profile.GetProfileInt(kSection, u"LogXSize", site.right - site.left));
  // Overrides the stored height and y but leaves x and width. A site window from y 30 to 230 is
  // 200 high, so the log goes to y 230 and is 100 high.
  if (site.bottom - site.top < kShortSiteWindow) {
    height = kShortLogHeight;
    y = site.bottom;
  }
  const RECT screen = VirtualScreenRect();
  // Pulls the log back from the right and bottom edges only. With the screen ending at x 1920, a
  // stored x of 100000 becomes 1870.
  if (screen.right < x + kOnScreenX) x = screen.right - kOnScreenX;
  if (screen.bottom < y + kOnScreenY) y = screen.bottom - kOnScreenY;
  // A stored width of -1 leaves the window where Create put it.
  if (width != -1) SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CFTPLog::WritePlacement() const {
  RECT rect = savedRect_;
  // A minimized window reports its minimized place, so the rectangle OnSysCommand took is kept
  // instead.
  if (!::IsIconic(m_hWnd)) GetWindowRect(&rect);
  const pl::Profile& profile = pl::AppProfile();
  profile.WriteProfileInt(kSection, u"LogXPos", rect.left);
  profile.WriteProfileInt(kSection, u"LogYPos", rect.top);
  profile.WriteProfileInt(kSection, u"LogXSize", rect.right - rect.left);
  profile.WriteProfileInt(kSection, u"LogYSize", rect.bottom - rect.top);
}

void CFTPLog::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  LayoutControls();
}

void CFTPLog::LayoutControls() {
  // WM_SIZE can arrive before OnCreate has made the edits.
  if (!logEdit_.m_hWnd || !lineEdit_.m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  // The offsets of -1 push the outer borders out of view. In a client area 400 wide the one-line
  // edit runs from 120 to 400, and the log edit, 401 wide from -1, also ends at 400.
  lineEdit_.MoveWindow(kLineEditLeft, -1, w - kLineEditLeft, kLineEditHeight);
  logEdit_.MoveWindow(-1, kLogTop, w + 1, h - kLogTop);
}

void CFTPLog::AppendLine(const CString& line) {
  // The password never reaches the log, whatever the command's case.
  CString text = BeginsWithPassCommand(line) ? CString(u"PASS") : line;
  // A PASS line has lost its own line break above and gets one here.
  if (text.Right(2) != u"\r\n") text += u"\r\n";
  logText_ += text;
  // Cuts by characters, not lines, so the first line kept may be only the end of one.
  if (logText_.GetLength() >= kFtpLogLimit) logText_ = logText_.Right(kFtpLogKept);
  // A hidden log's edit is left behind; OnShowWindow fills it from logText_.
  if (!m_hWnd || !IsWindowVisible()) return;
  // Counts the new text before it goes in: 19900 characters plus 100 reach the limit, the first
  // 5000 go, and 15000 remain after the insertion.
  if (::GetWindowTextLengthW(logEdit_.m_hWnd) + text.GetLength() >= kFtpLogLimit) {
    logEdit_.SetSel(0, kFtpLogDropped);
    logEdit_.ReplaceSel(u"");
  }
  const int end = ::GetWindowTextLengthW(logEdit_.m_hWnd);
  // An empty selection at the end makes ReplaceSel insert rather than overwrite what the user had
  // selected.
  logEdit_.SetSel(end, end);
  logEdit_.SendMessage(EM_SCROLLCARET);
  logEdit_.ReplaceSel(text);
}

// The split is needed because AppendLine looks for PASS only at the start of what it is given; a
// PASS further down a transcript would otherwise be stored whole.
void CFTPLog::AppendText(const CString& text) {
  int start = 0;
  while (start < text.GetLength()) {
    int end = text.Find(u'\n', start);
    // A last line without a break runs to the end of the text, and start then passes the length
    // and ends the loop.
    if (end < 0) end = text.GetLength();
    CString line = text.Mid(start, end - start);
    if (line.Right(1) == u"\r") line = line.Left(line.GetLength() - 1);
    AppendLine(line);
    start = end + 1;
  }
}

LRESULT CFTPLog::OnShowWindow(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default();
  (void)lParam;
  // Replacing the whole selection, instead of appending, keeps lines the edit already had from
  // showing twice.
  if (wParam) {
    logEdit_.SetSel(0, -1);
    logEdit_.SendMessage(EM_SCROLLCARET);
    logEdit_.ReplaceSel(logText_);
  } else {
    logEdit_.GetWindowText(logText_);
  }
  return result;
}

// The base handler, which would destroy the window, is not called. The flag is cleared last
// because moving the focus or hiding may run OnActivate, which can set it to 1.
void CFTPLog::OnClose() {
  if (CWnd* window = site_.GetWindow()) window->SetFocus();
  ShowWindow(SW_HIDE);
  site_.SetLogFlag(0);
}

void CFTPLog::OnHide() { OnClose(); }

LRESULT CFTPLog::OnActivate(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default();
  const auto other = reinterpret_cast<HWND>(lParam);
  // For a deactivation, lParam is the window taking over; it can be null.
  if (LOWORD(wParam) == WA_INACTIVE && other && site_.IsEditorOrPanelFrame(other)) {
    site_.OnLogDeactivated(LOWORD(wParam), other, HIWORD(wParam));
    site_.SetLogFlag(1);
  }
  return result;
}

LRESULT CFTPLog::OnSysCommand(WPARAM wParam, LPARAM) {
  // Windows uses the low four bits of the command itself, so they are masked off. The rectangle
  // must be read before Default minimizes the window.
  if ((wParam & 0xFFF0) == SC_MINIMIZE) GetWindowRect(&savedRect_);
  return Default();
}

LRESULT CFTPLog::OnQueryNewPalette(WPARAM, LPARAM) {
  if (HPALETTE palette = site_.GetSharedPalette()) {
    CWindowDC dc(this);
    const HPALETTE former = ::SelectPalette(dc.m_hDC, palette, FALSE);
    // Only a palette that changed something needs a repaint and word to the other windows.
    if (::RealizePalette(dc.m_hDC) != 0) {
      Invalidate();
      UpdateWindow();
      site_.BroadcastPaletteChanged(m_hWnd);
    }
    ::SelectPalette(dc.m_hDC, former, FALSE);
  }
  site_.OnQueryNewPalette();
  return Default();
}

// Has a side effect: with the focus in neither edit, it moves to the log edit.
CEdit& CFTPLog::EditTarget() {
  const HWND focus = ::GetFocus();
  if (focus == logEdit_.m_hWnd) return logEdit_;
  if (focus == lineEdit_.m_hWnd) return lineEdit_;
  logEdit_.SetFocus();
  return logEdit_;
}

// What the user changed in the log stays in the stored text.
void CFTPLog::ReadBack() { logEdit_.GetWindowText(logText_); }

void CFTPLog::OnCopy() {
  EditTarget().Copy();
  // Reads the log edit whichever control was the target, so text in the one-line edit never enters
  // logText_.
  ReadBack();
  RepublishClipboardText();
}

void CFTPLog::OnCut() {
  EditTarget().Cut();
  ReadBack();
  RepublishClipboardText();
}

void CFTPLog::OnPaste() {
  EditTarget().Paste();
  ReadBack();
}

void CFTPLog::OnUndo() {
  EditTarget().Undo();
  ReadBack();
}

void CFTPLog::OnClear() {
  CEdit& target = EditTarget();
  int start = 0, end = 0;
  target.GetSel(start, end);
  // An empty selection clears the character before the caret, as backspace.
  if (start == end && start > 0) target.SetSel(start - 1, end);
  target.Clear();
  ReadBack();
}

void CFTPLog::OnSelectAll() {
  CEdit& target = EditTarget();
  target.SetSel(0, -1);
  target.SendMessage(EM_SCROLLCARET);
}

// The clipboard gets the text as a block of its own, so that it stays when
// the log goes.
void CFTPLog::RepublishClipboardText() {
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(m_hWnd)) return;
  HGLOBAL copy = nullptr;
  if (HANDLE text = ::GetClipboardData(CF_UNICODETEXT)) {
    const auto block = static_cast<HGLOBAL>(text);
    const SIZE_T size = ::GlobalSize(block);
    // The block from GetClipboardData belongs to the clipboard, so its bytes are copied into a new
    // one and the original is only locked and unlocked.
    copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* from = ::GlobalLock(block);
    void* to = copy ? ::GlobalLock(copy) : nullptr;
    if (from && to) std::memcpy(to, from, size);
    if (to) ::GlobalUnlock(copy);
    if (from) ::GlobalUnlock(block);
  }
  ::CloseClipboard();
  if (!copy) return;
  COleDataSource source;
  // The data source takes over the copy, so it is not freed here.
  source.CacheGlobalData(CF_UNICODETEXT, copy);
  source.SetClipboard();
}

void CFTPLog::OnMenuCommand(UINT id) {
  // Without installed menus the command is dropped.
  if (FtpLogMenus* menus = GetFtpLogMenus()) menus->OnCommand(id);
}

void CFTPLog::OnUpdateMenuCommand(CCmdUI* cmdUI) {
  if (FtpLogMenus* menus = GetFtpLogMenus()) menus->OnUpdateCommand(cmdUI);
}
