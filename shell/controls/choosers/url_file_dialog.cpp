/*
 * Keeps a link from the edited page to the file selected in a file dialog, and draws a preview of
 * it. A change of selection reaches OnFileNameChange, where UpdateURL has ComputeLink build the
 * link and writes it to the address box, and PaintPreview then fetches and draws the object. Text
 * typed into the address box goes the other way, into the name box. Since both boxes report
 * changes, updatingURL_ and a focus test keep one write from setting off the other. OnInitDone
 * takes over the name box and lays out the controls; OnFileNameOK settles the URL and vets the
 * name.
 */
#include "shell/controls/choosers/url_file_dialog.h"

#include <algorithm>
#include <cwctype>

#include "SiteFTP/transfer/file_naming.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/dc32.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/gdi/sys_colors.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_text.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/image_preview.h"
#include "shell/controls/choosers/relative_links.h"

namespace {

constexpr const char16_t* kPreviewGroup = u"General Preferences";
constexpr const char16_t* kPreviewEntry = u"Show Image Preview";
constexpr int kOkTextId = 14038;
constexpr int kOutsideNoteId = 14058;
constexpr int kNoFolderNoteId = 14057;
constexpr int kNoCommonFolderNoteId = 14056;
constexpr int kHalftone = 4;

CString UrlDialogItemText(HWND item) {
  CString text;
  const int length = ::GetWindowTextLengthW(item);
  if (length <= 0) return text;
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  buffer.resize(static_cast<size_t>(::GetWindowTextW(item, buffer.data(), length + 1)));
  return CString(buffer.c_str());
}

RECT UrlDialogPlaceIn(HWND control, HWND window) {
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

void UrlDialogResize(HWND window, int width, int height) {
  ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UrlDialogMove(HWND window, int x, int y) {
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The name a typed address stands for: its last run of letters, digits,
// white space, "." and "_", when that is longer than one character.
CString NameFromTypedAddress(const CString& address) {
  int start = address.GetLength();
  while (start > 0) {
    const char16_t c = address[start - 1];
    if (!std::iswalnum(static_cast<wint_t>(c)) && !std::iswspace(static_cast<wint_t>(c)) && c != u'.' && c != u'_') {
      break;
    }
    --start;
  }
  const CString tail = address.Mid(start);
  return tail.GetLength() >= 2 ? tail : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CEditPassToCPX, CEdit)
ON_WM_CHAR()
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

void CEditPassToCPX::OnChar(UINT character, UINT, UINT) {
  // Dropped before Default, so the edit control never sees it. For other characters Default comes
  // first, so that the dialogs read the changed text.
  if (character == u'?') return;
  Default();
  NotifyDialogs();
}

LRESULT CEditPassToCPX::OnContextMenu(WPARAM, LPARAM) {
  const LRESULT result = Default();
  NotifyDialogs();
  return result;
}

LRESULT CEditPassToCPX::OnSetText(WPARAM, LPARAM) {
  const LRESULT result = Default();
  // OnAddressChange writes into this box while the user types an address. Without the focus test
  // that write could come back through OnNameBoxChange and replace the address being typed.
  if (::GetFocus() == m_hWnd) NotifyDialogs();
  return result;
}

void CEditPassToCPX::NotifyDialogs() {
  const HWND dialog = ::GetParent(m_hWnd);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // FromHandlePermanent yields null for a window without a lasting CWnd, and the cast then gives
    // null too, so plain controls are passed over. SendMessageW returns only after the dialog has
    // dealt with the change.
    if (dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(child))) {
      ::SendMessageW(child, WM_COMMAND, MAKEWPARAM(kFileDialogNameEdit, EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    }
  }
}

BEGIN_MESSAGE_MAP(URLFileDialog, CPXFileDialog)
ON_CONTROL(EN_CHANGE, URLFileDialog::kAddressEdit, OnAddressChange)
ON_CONTROL(EN_CHANGE, kFileDialogNameEdit, OnNameBoxChange)
ON_CONTROL(CBN_SELCHANGE, URLFileDialog::kLinkKindList, UpdateURL)
ON_CONTROL(BN_CLICKED, URLFileDialog::kPreviewSwitch, OnPreviewSwitch)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

URLFileDialog::URLFileDialog(BOOL openDialog, BOOL previewEnabled, const char16_t* defaultExtension,
                             const char16_t* fileName, DWORD flags, const char16_t* filter, CWnd* parent)
    : CPXFileDialog(openDialog, defaultExtension, fileName, flags, filter, parent), previewEnabled_(previewEnabled) {
  // The template becomes a child dialog with the address and preview controls. Item looks there,
  // while PlatformItem looks in the parent, which owns the name box.
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  m_ofn.lpTemplateName = MAKEINTRESOURCE(kTemplate);
}

URLFileDialog::~URLFileDialog() { DropPreviewObject(); }

void URLFileDialog::SetInitialFolder(const char16_t* folder) {
  // m_ofn holds only a pointer, so the text is kept in a member that lasts as long as the dialog
  // object.
  initialFolder_ = folder ? folder : u"";
  m_ofn.lpstrInitialDir = initialFolder_.GetString();
}

void URLFileDialog::SetFileBuffer(char16_t* buffer) {
  m_ofn.lpstrFile = buffer;
  m_ofn.nMaxFile = 260;
}

CString URLFileDialog::GetChosenPath() const { return GetSelectedPath(); }

// Completes a name when saving: "C:\v1.0\pic" with "gif" becomes "C:\v1.0\pic.gif", as the dot is
// looked for only after the last backslash. A name that has a dot, a filter after the first, or an
// extension the filter text lacks leaves the path as it is.
void URLFileDialog::AppendDefaultExtension(CString& path) const {
  if (m_bOpenFileDialog || path.IsEmpty() || !m_ofn.lpstrDefExt || !*m_ofn.lpstrDefExt) return;
  if (path.Find(u'.', path.ReverseFind(u'\\') + 1) >= 0) return;
  if (m_ofn.nFilterIndex > 1 || !m_ofn.lpstrFilter) return;
  const CString extension(m_ofn.lpstrDefExt);
  if (CString(m_ofn.lpstrFilter).Find(extension) < 0) return;
  if (extension[0] != u'.') path += u'.';
  path += extension;
}

int URLFileDialog::ComputeLink(CString& link) {
  CString path = GetChosenPath();
  AppendDefaultExtension(path);
  if (path.IsEmpty()) {
    path = GetCurrentFolder();
    if (path.IsEmpty()) {
      link.Empty();
      return 0;
    }
    if (path.Right(1) != u"\\") path += u'\\';
  }
  CString target;
  LocalPathToFileURL(path, target);
  return MakeRelativeLinkPath(docFolderURL_, siteRootURL_, target, link, relativeMode_, TRUE);
}

CString URLFileDialog::GetTypedQuery() const {
  CString query;
  int position = -1;
  if (!SplitURLQueryOutsideMarkup(UrlDialogItemText(Item(kAddressEdit)), query, position)) return CString();
  return query;
}

void URLFileDialog::UpdateURL() {
  CString link;
  linkResult_ = ComputeLink(link);
  if (link.IsEmpty()) {
    ::SetWindowTextW(Item(kLinkNote), u"");
    return;
  }
  // The typed query is read before the box is overwritten, so it survives a change of selection.
  link += GetTypedQuery();
  // Setting the text sends EN_CHANGE to OnAddressChange at once. Without the flag that would clear
  // linkResult_, rewrite the name box and mark the address as typed.
  updatingURL_ = TRUE;
  ::SetWindowTextW(Item(kAddressEdit), link);
  updatingURL_ = FALSE;
  urlTyped_ = FALSE;
  CString note;
  if (linkResult_ == kLinkOutsideRoot) {
    CString root;
    FileURLToLocalPath(siteRootURL_, root, TRUE);
    FormatNumberedString(note, kOutsideNoteId, root);
  } else if (linkResult_ == kLinkNoDocumentFolder) {
    note = LookupNumberedString(kNoFolderNoteId);
  } else if (linkResult_ == kLinkNoCommonFolder) {
    note = LookupNumberedString(kNoCommonFolderNoteId);
  }
  ::SetWindowTextW(Item(kLinkNote), note);
}

void URLFileDialog::OnAddressChange() {
  if (updatingURL_) return;
  linkResult_ = 0;
  ::SetWindowTextW(Item(kLinkNote), u"");
  CString address = UrlDialogItemText(Item(kAddressEdit));
  CString query;
  int position = -1;
  // Without the cut, "pic.gif?size=10" would be read back only to the "=" and give "10" as the
  // name.
  if (SplitURLQueryOutsideMarkup(address, query, position)) address = address.Left(position);
  if (const HWND nameBox = PlatformItem(kFileDialogNameEdit)) {
    ::SetWindowTextW(nameBox, NameFromTypedAddress(address));
    urlTyped_ = TRUE;
  }
}

void URLFileDialog::OnNameBoxChange() {
  const HWND typedUpdates = Item(kTypedNameUpdatesLink);
  if (typedUpdates && ::SendMessageW(typedUpdates, BM_GETCHECK, 0, 0) == BST_CHECKED) UpdateURL();
}

void URLFileDialog::OnPreviewSwitch() {
  const BOOL shown = ::SendMessageW(Item(kPreviewSwitch), BM_GETCHECK, 0, 0) == BST_CHECKED;
  ShowPreview(shown, FALSE);
  pl::AppProfile().WriteProfileBool(kPreviewGroup, kPreviewEntry, shown != FALSE);
}

LRESULT URLFileDialog::OnDrawItem(WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!item || item->CtlID != kPreviewBox) return FALSE;
  if (item->itemAction & ODA_DRAWENTIRE) PaintPreview();
  return TRUE;
}

void URLFileDialog::OnFolderChange() { lastFolder_ = GetCurrentFolder(); }

void URLFileDialog::OnInitDone() {
  CPXFileDialog::OnInitDone();
  lastFolder_ = GetCurrentFolder();
  if (const HWND nameBox = PlatformItem(kFileDialogNameEdit)) nameBox_.SubclassWindow(nameBox);
  // The address controls are hidden yet stay in use: the link is still written to them and the
  // query read back.
  for (const int id :
       {kLinkKindList, kLinkNote, kAddressLabel, kAddressPart2, kAddressEdit, kAddressPart1, kAddressPanel}) {
    if (const HWND item = Item(id)) ::ShowWindow(item, SW_HIDE);
  }
  ::SetWindowTextW(Item(kAddressLabel), docLabel_);
  if (urlText_.IsEmpty()) {
    skipNameChange_ = FALSE;
    UpdateURL();
  } else {
    // A preset address must outlast the first name change, so that one is skipped. updatingURL_ is
    // not set here, so the text also passes through OnAddressChange and fills the name box.
    skipNameChange_ = TRUE;
    ::SetWindowTextW(Item(kAddressEdit), urlText_);
  }
  LayOutTemplate();
  SetUpPreview();
}

void URLFileDialog::LayOutTemplate() {
  const HWND dialog = ::GetParent(m_hWnd);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const HWND column = Item(kPreviewColumn);
  const RECT columnPlace = column ? UrlDialogPlaceIn(column, dialog) : RECT{};
  // The right limit for the address controls. With it at 400, the panel starts at 5 and is 383
  // wide, and an edit at 80 gets 308, so both end at 388. The lower bound of 0 stops a narrow
  // dialog from giving a negative width.
  const int reference = column ? columnPlace.left : client.right;
  if (column) UrlDialogResize(column, columnPlace.right - columnPlace.left, client.bottom - 5);
  if (const HWND panel = Item(kAddressPanel)) {
    const RECT place = UrlDialogPlaceIn(panel, dialog);
    ::SetWindowPos(panel, nullptr, 5, place.top, std::max(reference - 17, 0), place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (const int id : {kAddressEdit, kAddressLabel}) {
    if (const HWND item = Item(id)) {
      const RECT place = UrlDialogPlaceIn(item, dialog);
      UrlDialogResize(item, std::max(reference - static_cast<int>(place.left) - 12, 0), place.bottom - place.top);
    }
  }
  SetControlText(IDOK, LookupNumberedString(kOkTextId));
  const HWND box = Item(kPreviewBox);
  const HWND caption = Item(kPreviewCaption);
  if (box && caption) {
    const RECT boxPlace = UrlDialogPlaceIn(box, m_hWnd);
    const RECT captionPlace = UrlDialogPlaceIn(caption, m_hWnd);
    UrlDialogMove(caption, captionPlace.left, boxPlace.bottom + 5);
  }
}

void URLFileDialog::SetUpPreview() {
  const HWND check = Item(kPreviewSwitch);
  const HWND column = Item(kPreviewColumn);
  if (previewEnabled_) {
    const bool wanted = pl::AppProfile().GetProfileBool(kPreviewGroup, kPreviewEntry, true);
    if (check) ::SendMessageW(check, BM_SETCHECK, wanted ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!wanted) {
      // BM_SETCHECK sends no click, so one is posted; OnPreviewSwitch handles it after this
      // start-up code has returned.
      if (check) {
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(kPreviewSwitch, BN_CLICKED), reinterpret_cast<LPARAM>(check));
      } else {
        ShowPreview(FALSE, FALSE);
      }
    }
  } else {
    ShowPreview(FALSE, FALSE);
    if (check) ::ShowWindow(check, SW_HIDE);
    if (column) {
      const RECT columnPlace = UrlDialogPlaceIn(column, ::GetParent(m_hWnd));
      RECT own{};
      ::GetWindowRect(m_hWnd, &own);
      // Without a preview the space from the column on is cut away: a column at 400 leaves the
      // template 391 wide and the frame 399.
      UrlDialogResize(m_hWnd, columnPlace.left - 9, own.bottom - own.top);
      RECT frame{};
      ::GetWindowRect(::GetParent(m_hWnd), &frame);
      UrlDialogResize(::GetParent(m_hWnd), columnPlace.left - 1, frame.bottom - frame.top);
    }
  }
  const HWND panel = Item(kAddressPanel);
  const int panelBottom = panel ? static_cast<int>(UrlDialogPlaceIn(panel, m_hWnd).bottom) : 0;
  // With the panel ending at 200 and a switch 16 high, the switch moves to 205 and the height is
  // 205 + 16 + 10 = 231.
  int height = panelBottom + 5;
  if (previewEnabled_ && check) {
    const RECT place = UrlDialogPlaceIn(check, m_hWnd);
    UrlDialogMove(check, place.left, panelBottom + 5);
    height = panelBottom + 5 + (place.bottom - place.top) + 10;
  }
  RECT own{};
  ::GetWindowRect(m_hWnd, &own);
  UrlDialogResize(m_hWnd, own.right - own.left, height);
  RECT frame{};
  ::GetWindowRect(::GetParent(m_hWnd), &frame);
  ::GetWindowRect(m_hWnd, &own);
  // own was read again after the resize, since the frame has to end where the template now ends.
  UrlDialogResize(::GetParent(m_hWnd), frame.right - frame.left, std::max<int>(own.bottom - frame.top, 0));
}

void URLFileDialog::OnFileNameChange() {
  if (skipNameChange_) {
    skipNameChange_ = FALSE;
    return;
  }
  UpdateURL();
  PaintPreview();
}

BOOL URLFileDialog::OnFileNameOK() {
  UpdateURL();
  const CString path = GetChosenPath();
  // From here GetURLText gives the chosen file's URL, not the preset text. It is set before the
  // checks, so a refused name is held too until the next OK.
  LocalPathToFileURL(path, urlText_);
  const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  // A "?" would start the address's query.
  if (name.Find(u'?') >= 0) {
    LocalizedMessageBox(u"file naming/anchorchar filename error", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  if (ContainsBadFileNameChar(name)) {
    LocalizedMessageBox(u"file naming/specialchars filename error", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  return CPXFileDialog::OnFileNameOK();
}

void URLFileDialog::ShowPreview(BOOL shown, BOOL force) {
  if (!force && shown == previewShown_) return;
  previewShown_ = shown;
  for (const int id : {kPreviewExtra, kPreviewBox, kPreviewCaption}) {
    if (const HWND item = Item(id)) ::ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
  }
}

void URLFileDialog::DropPreviewObject() {
  // A repeated call finds null and does nothing, so both PostNcDestroy and the destructor may call
  // this.
  if (!previewObject_) return;
  previewObject_->Release();
  previewObject_ = nullptr;
  if (CorvelURLObjectStore* store = GetURLObjectStore()) store->SchedulePurge(kPurgeNow);
}

void URLFileDialog::PaintPreview() {
  const HWND caption = Item(kPreviewCaption);
  if (!previewEnabled_ || !previewShown_) {
    // Forgetting the link makes the next visible paint of a selection count as a change, so the
    // object is fetched afresh.
    lastPreviewLink_.Empty();
    if (caption) ::SetWindowTextW(caption, u"");
    return;
  }
  CString link;
  ComputeLink(link);
  // A repaint for the same link reuses the object held and leaves the background alone; only a new
  // link clears the box and asks the store.
  const bool changed = link.CompareNoCase(lastPreviewLink_) != 0;
  lastPreviewLink_ = link;
  const HWND box = Item(kPreviewBox);
  if (!box) return;
  // The box draws on its own surface; the dialog's would lie beneath it.
  RECT place{};
  ::GetClientRect(box, &place);
  const HDC hdc = ::GetDC(box);
  CDC32 dc;
  dc.Attach(hdc);
  CPalette* oldPalette = GetAppPalette() ? dc.SelectPalette(GetAppPalette(), FALSE) : nullptr;
  dc.RealizePalette();
  if (changed) {
    // FillSolidRect changes the background colour, so it is saved and put back.
    const COLORREF background = dc.GetBkColor();
    dc.FillSolidRect(&place, ::GetSysColor(COLOR_BTNFACE));
    dc.SetBkColor(background);
  }
  if (caption) ::SetWindowTextW(caption, u"");
  if (changed) {
    DropPreviewObject();
    if (CorvelURLObjectStore* store = GetURLObjectStore()) {
      CString base = docFolderURL_;
      if (!base.IsEmpty() && base.Right(1) != u"/") base += u'/';
      previewObject_ = store->ResolveAndGet(base, siteRootURL_, link);
    }
  }
  // An object with this flag is released undrawn. lastPreviewLink_ already holds its link, so a
  // plain repaint does not fetch it again.
  if (previewObject_ && (previewObject_->GetFlags() & 1)) {
    previewObject_->Release();
    previewObject_ = nullptr;
  } else if (previewObject_) {
    SIZE size{};
    previewObject_->GetSize(&size);
    ULONGLONG bytes = 0;
    const bool sized = SUCCEEDED(previewObject_->GetFileSize(&bytes));
    const CString text =
        PreviewCaption(size.cx, size.cy, previewObject_->GetMimeType(), sized ? static_cast<int64_t>(bytes) : -1);
    if (caption) ::SetWindowTextW(caption, text);
    RECT drawn{};
    const bool stretched = FitPreview(size.cx, size.cy, place, drawn);
    const int oldMode = dc.SetStretchBltMode(kHalftone);
    previewObject_->Draw(&dc, drawn, RECT{0, 0, size.cx, size.cy}, stretched);
    dc.SetStretchBltMode(oldMode);
  }
  if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
  // The HDC belongs to the box's window, so the wrapper lets go of it before ReleaseDC, and the
  // old palette is back in place by then.
  dc.Detach();
  ::ReleaseDC(box, hdc);
}

void URLFileDialog::PostNcDestroy() { DropPreviewObject(); }
