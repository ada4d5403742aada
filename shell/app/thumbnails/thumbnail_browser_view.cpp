/*
 * Shows an address as a small picture: a page is loaded in a hidden browser and drawn shrunk,
 * another file is shown by its type's icon. ShowURL chooses between the two and sets the state,
 * which OnPaint follows in deciding what to draw. The browser is made in OnCreate and reports back
 * through ListenToMessage, which moves the state to kLoaded and starts a pending print, preview or
 * page setup. Once closed, the view takes no further address.
 */
#include "shell/app/thumbnails/thumbnail_browser_view.h"

#include <array>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/sys_colors.h"
#include "platform/net/verir/uri.h"
#include "shell/app/thumbnails/file_type_icons.h"

namespace {

constexpr std::array<const char16_t*, 25> kThumbnailPageExtensions = {
    u"HTM", u"HTML", u"SHTM", u"SHTML", u"HTA",  u"HTC",  u"STM", u"SSI", u"TLT", u"ASP", u"ASPX", u"ASCX", u"ASMX",
    u"BQM", u"BQML", u"BQC",  u"PHP",   u"PHP3", u"PHP4", u"JSP", u"WML", u"gif", u"jpg", u"jpeg", u"png"};

// Half the shell icon's drawn size: the icon stands centred on its middle.
constexpr int kThumbnailIconHalf = 18;

// A path counts as a page when its last segment has no dot. In "/a.b/c" the dot at 2 lies before
// the slash at 4, so it passes; in "/a/c.pdf" the dot at 4 follows the slash at 2, so it does not.
bool ThumbnailPathNamesPage(const std::string& path) {
  if (path.empty() || path == "/") return true;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash);
}

bool ThumbnailPathHasPageExtension(const CString& path) {
  for (const char16_t* extension : kThumbnailPageExtensions)
    if (PathHasExtension(path, extension)) return true;
  return false;
}

bool IsThumbnailFileAddress(const CString& url) {
  // The prefix alone has 7 characters; at least one more must follow.
  return url.GetLength() >= 8 && url.Left(7).CompareNoCase(u"file://") == 0;
}

}  // namespace

bool IsThumbnailPageAddress(const CString& url) {
  QVVerIR::URI uri;
  QVVerIR::URI::UnknownToURI(pl::ToUtf8(url.GetString()), uri);
  bool page =
      ThumbnailPathNamesPage(uri.GetPath()) || ThumbnailPathHasPageExtension(CString(pl::FromUtf8(uri.GetPath())));
  // Only file addresses are looked up on disk; others are judged by their form alone.
  if (page && IsThumbnailFileAddress(url)) {
    // The program's own file addresses may name drive-form paths, which only
    // its reading of file addresses takes back.
    CString local;
    FileURLToPath(url.GetString(), local);
    page = FileExists(CString(pl::FromUtf8(uri.ToLocalPath()))) || FileExists(local);
  }
  return page;
}

BEGIN_MESSAGE_MAP(ThumbnailBrowserView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
END_MESSAGE_MAP()

ThumbnailBrowserView::~ThumbnailBrowserView() {
  // Listening ends before the browser goes, as the notifications belong to it.
  StopListeningToAll();
  browser.reset();
  currentURL.Empty();
}

int ThumbnailBrowserView::ShowURL(const CString& url) {
  if (state == kClosed) return 0;
  currentURL = url;
  QVVerIR::URI uri;
  QVVerIR::URI::UnknownToURI(pl::ToUtf8(url.GetString()), uri);
  // These are refused with the state, and so the picture, left as it was, though currentURL
  // already holds the new address.
  if (uri.IsOfType("mailto") || uri.IsOfType("javascript")) return 0;
  if (IsThumbnailPageAddress(url)) {
    state = kLoading;
    if (m_hWnd) {
      InvalidateRect(nullptr, TRUE);
      // Paints the loading text at once, before navigation starts; the state must already be
      // kLoading for OnPaint to choose it.
      UpdateWindow();
    }
    if (browser) {
      browser->Stop();
      browser->Navigate(url);
    }
    return 1;
  }
  // An address without a usable extension keeps the icon shown before.
  const CString extension = GetExtensionIfShort(url, true);
  if (!extension.IsEmpty()) icon = LookupFileTypeIcon(extension);
  state = kShowingIcon;
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
  return 1;
}

int ThumbnailBrowserView::ShowAndPrint(const CString& url) {
  const int shown = ShowURL(url);
  // Set whatever ShowURL returned. The flag is acted on at the next document-complete message, so
  // after an address shown as an icon it stays set.
  printPending = 1;
  return shown;
}

int ThumbnailBrowserView::ShowAndPrintPreview(const CString& url) {
  const int shown = ShowURL(url);
  previewPending = 1;
  return shown;
}

int ThumbnailBrowserView::ShowAndPageSetup(const CString& url) {
  const int shown = ShowURL(url);
  pageSetupPending = 1;
  return shown;
}

// Final, unlike Stop: kClosed makes ShowURL and ListenToMessage return at once, while Stop keeps
// the state and a new address can follow.
void ThumbnailBrowserView::Close() {
  StopBrowser();
  state = kClosed;
  currentURL.Empty();
}

void ThumbnailBrowserView::Stop() {
  StopBrowser();
  currentURL.Empty();
}

void ThumbnailBrowserView::StopBrowser() {
  if (browser) browser->Stop();
}

int ThumbnailBrowserView::ListenToMessage(FrameBrowser*, long code) {
  if (state == kClosed) return 0;
  if (code == kBrowserNewWindow) return kBrowserRefuseNewWindow;
  if (code != kBrowserDocumentComplete) return 0;
  // This only marks the window for painting; the state is kLoaded by the time the paint message is
  // handled.
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
  state = kLoaded;
  // One action a load; a flag left set waits for the next complete load.
  if (printPending) {
    // Cleared before the call, so a further complete message arriving during it does not print
    // again.
    printPending = 0;
    if (browser) browser->Print();
  } else if (previewPending) {
    previewPending = 0;
    if (browser) browser->PrintPreview();
  } else if (pageSetupPending) {
    pageSetupPending = 0;
    if (browser) browser->PageSetup();
  }
  return 0;
}

int ThumbnailBrowserView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  const auto make = GetFrameBrowserHooks().makeBrowser;
  browser = make ? make(this) : nullptr;
  // The window is still created without a browser; OnPaint then draws nothing.
  if (!browser) return 0;
  // The page is laid out once at three times the window's first size.
  const RECT enlarged{0, 0, kThumbnailBrowserScale * cs->cx, kThumbnailBrowserScale * cs->cy};
  if (!browser->CreateViewWindow(this, kThumbnailBrowserId, enlarged, nullptr)) {
    browser.reset();
    return 0;
  }
  // The browser's own window stays hidden; the page is seen only through DrawInto in PaintPage.
  if (CWnd* window = browser->ViewWindow()) window->ShowWindow(SW_HIDE);
  browser->SetSilent(true);
  ListenTo(&browser->Notifications());
  return 0;
}

void ThumbnailBrowserView::OnDestroy() {
  if (browser) StopListeningTo(&browser->Notifications());
  browser.reset();
  CWnd::OnDestroy();
}

void ThumbnailBrowserView::OnPaint() {
  // Made before the early return because it validates the window; otherwise the system would keep
  // sending paint messages.
  CPaintDC dc(this);
  if (!browser || state == kIdle || state == kClosed) return;
  RECT client;
  GetClientRect(&client);
  if (state == kLoading) PaintLoading(&dc, client);
  if (state == kLoaded) PaintPage(&dc, client);
  if (state == kShowingIcon) PaintIcon(&dc, client);
}

void ThumbnailBrowserView::PaintLoading(CDC* dc, const RECT& client) {
  FillRectWithColor(dc, &client, 0, ::GetSysColor(COLOR_BTNFACE));
  CFont* oldFont = dc->SelectObject(UIFontTable::Instance().GetFont(0, 0));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  RECT text = client;
  dc->DrawText(LookupLocalizedString(u"new doc dialog/generating preview str"), -1, &text,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

void ThumbnailBrowserView::PaintPage(CDC* dc, const RECT& client) {
  // The client area starts at 0, so right and bottom are its size: 200 by 150 gives a buffer of
  // 600 by 450, nine pixels for each one shown.
  const SIZE enlarged{kThumbnailBrowserScale * client.right, kThumbnailBrowserScale * client.bottom};
  CBufferDC buffer(enlarged, dc);
  if (!buffer.IsValid()) return;
  const RECT whole{0, 0, enlarged.cx, enlarged.cy};
  FillRectWithColor(&buffer, &whole, 0, ::GetSysColor(COLOR_BTNFACE));
  if (!browser->DrawInto(&buffer, whole)) return;
  const int oldMode = dc->SetStretchBltMode(HALFTONE);
  // Win32 requires the brush origin to be set after choosing HALFTONE, or the brushes may be
  // misaligned; the old origin is kept and put back.
  POINT oldOrigin{0, 0};
  ::SetBrushOrgEx(dc->m_hDC, 0, 0, &oldOrigin);
  dc->StretchBlt(0, 0, client.right, client.bottom, &buffer, 0, 0, enlarged.cx, enlarged.cy, SRCCOPY);
  ::SetBrushOrgEx(dc->m_hDC, oldOrigin.x, oldOrigin.y, nullptr);
  dc->SetStretchBltMode(oldMode);
}

void ThumbnailBrowserView::PaintIcon(CDC* dc, const RECT& client) {
  FillRectWithColor(dc, &client, 0, ::GetSysColor(COLOR_BTNFACE));
  // In a 200 by 150 window the icon's corner is at 82, 57. Without an icon only the background
  // shows.
  if (icon) ::DrawIcon(dc->m_hDC, client.right / 2 - kThumbnailIconHalf, client.bottom / 2 - kThumbnailIconHalf, icon);
}
