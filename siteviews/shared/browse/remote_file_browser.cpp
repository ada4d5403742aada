/*
 * Drives the browser dialog from its start parameters to its results. The pair currentSite and
 * currentFolder says which level is shown; the navigation handlers change it and then call Reload,
 * which has LoadListing fetch the level and rebuilds the tree and the path box. Tree rows and
 * items_ share one index, so a row number looks up its item directly. Reload ends in
 * OnSelectionChanged, which derives the address line, the preview and the button states from the
 * current row and the path level. OnOK opens the current row or stores the choice and ends the
 * dialog, depending on the mode. After a failed Reload a handler must test cancelled_ before it
 * loads anything else.
 */
#include "siteviews/shared/browse/remote_file_browser.h"

#include <string_view>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/site_manager.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/menu_text.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/window_text_measure.h"
#include "foundation/urls/url_escape.h"
#include "images/store/url_object_store.h"
#include "platform/commctrl/tooltip.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/system/message_box.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/layout/layout_markers.h"
#include "siteviews/shared/browse/browse_text.h"

namespace {

constexpr int kBrowserUpBitmap = 1087;
constexpr int kBrowserNewFolderBitmap = 1086;
constexpr int kBrowserDeleteFolderBitmap = 901;
// A COLORREF holds blue in its high byte, so this is pure blue, not red.
constexpr COLORREF kBrowserButtonKey = 0xFF0000;
constexpr int kBrowserPathCellWidth = 15;
constexpr int kBrowserPathCellHeight = 14;
// Long names scroll sideways rather than being cut.
constexpr int kBrowserNameColumnExtra = 200;
// Pixels of the Select button's width that its caption must leave free.
constexpr int kBrowserSelectMargin = 30;
// The template number is offset by 0x20000: 131072 + 906 = 131978.
constexpr DWORD kBrowserHelpTopic = 0x20000 + RemoteFileBrowser::kTemplate;
// The list style bits of the tree kit that the browser's tree uses.
constexpr DWORD kBrowserTreeStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP | 0x66;

// Item activations running over all browsers: one that arrives while an
// earlier one waits for the server does nothing.
int gRemoteBrowserOpenNesting = 0;

// The count goes up even for an activation that is then turned away, and the destructor takes it
// back on whichever return path is used. A second one alive at the same time sees 2, so First is
// false for it. Copying is deleted because a copy would lower the count without having raised it.
class BrowserOpenNesting {
 public:
  BrowserOpenNesting() { ++gRemoteBrowserOpenNesting; }
  ~BrowserOpenNesting() { --gRemoteBrowserOpenNesting; }
  BrowserOpenNesting(const BrowserOpenNesting&) = delete;
  BrowserOpenNesting& operator=(const BrowserOpenNesting&) = delete;
  bool First() const { return gRemoteBrowserOpenNesting == 1; }
};

// Matches the end of the name, ignoring case. The name must be longer than the extension, so
// "A.JPG" counts and a bare ".jpg" does not.
bool IsImageName(const CString& name) {
  static const char16_t* const kImageExtensions[] = {u".jpg", u".jpeg", u".jpe", u".jfif", u".gif", u".png"};
  for (const char16_t* extension : kImageExtensions) {
    const CString end(extension);
    if (name.GetLength() > end.GetLength() && name.Right(end.GetLength()).CompareNoCase(end) == 0) return true;
  }
  return false;
}

// For text that is shown only; addresses handed on to other code stay escaped.
CString Unescaped(const CString& text) {
  CString result;
  UnescapeURL(text, result, nullptr, -1);
  return result;
}

}  // namespace

BEGIN_MESSAGE_MAP(RemoteFileBrowser, CorvelDialog)
ON_CONTROL(BN_CLICKED, RemoteFileBrowser::kUpButton, OnUpFolder)
ON_CONTROL(BN_CLICKED, RemoteFileBrowser::kNewFolderButton, OnNewFolder)
ON_CONTROL(BN_CLICKED, RemoteFileBrowser::kDeleteFolderButton, OnDeleteFolder)
ON_CONTROL(BN_CLICKED, RemoteFileBrowser::kSelectButton, OnSelectButton)
ON_CONTROL(BN_CLICKED, RemoteFileBrowser::kHelpCommand, OnHelp)
ON_CONTROL(CBN_SELCHANGE, RemoteFileBrowser::kPathBox, OnPathSelected)
ON_CONTROL(kTreeKitSelectionChanged, RemoteFileBrowser::kTree, OnSelectionChanged)
ON_CONTROL(kTreeKitDoubleClick, RemoteFileBrowser::kTree, OnItemOpen)
END_MESSAGE_MAP()

RemoteFileBrowser::RemoteFileBrowser(const RemoteFileBrowserParams& params)
    : CorvelDialog(kTemplate, ActiveWindowOr(params.parent)),
      currentSite(params.startSite),
      title_(params.title ? *params.title : CString()),
      startSite_(params.startSite),
      startFolder_(params.startFolder),
      startFileName_(params.startFileName),
      onlyThisSite_(params.onlyThisSite),
      restrictToEditable_(params.restrictToEditable),
      noNavigation_(params.noNavigation),
      role_(params.role),
      mode_(params.mode),
      resultAddresses_(params.resultAddresses),
      excludedAddresses_(params.excludedAddresses) {
  // The filter is copied, while role_, resultAddresses_ and excludedAddresses_ remain the caller's
  // pointers and must stay valid for as long as the dialog uses them.
  if (params.fileFilter) fileFilter_ = *params.fileFilter;
  const CSiteInfo* start = CSites::Get().GetAt(startSite_);
  // A site the server cannot be reached for offers nothing: the sites
  // level instead, or nothing at all when only that site may be browsed.
  if (start && start->m_RemoteAccess.m_AccessType == kAccessNone) {
    // Only noted here, as there is no window yet; OnInitDialog shows the message and cancels.
    noReachableStart_ = onlyThisSite_ != 0;
    startSite_ = -1;
    currentSite = -1;
    startFolder_.Empty();
  }
  // A start site with no folder keeps the folder empty; every other combination goes through
  // AsBrowseFolder.
  if (startSite_ < 0 || !startFolder_.IsEmpty()) startFolder_ = AsBrowseFolder(startFolder_);
  currentFolder = startFolder_;
}

// preview_ is still null when OnInitDialog gave up early. Its window handle is tested because
// destroying the dialog also destroys its child windows.
RemoteFileBrowser::~RemoteFileBrowser() {
  if (preview_) {
    if (preview_->m_hWnd) preview_->DestroyWindow();
    delete preview_;
  }
  pathPictures_.DeleteImageList();
  pathBitmap_.DeleteObject();
}

// The tree and the preview are not attached here because OnInitDialog creates them in code.
void RemoteFileBrowser::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kPathLabel, pathLabel_);
  DDX_Control(exchange, kPathBox, pathBox_);
  DDX_Control(exchange, kUpButton, upButton_);
  DDX_Control(exchange, kNewFolderButton, newFolderButton_);
  DDX_Control(exchange, kDeleteFolderButton, deleteFolderButton_);
  DDX_Control(exchange, kFileNameLabel, fileNameLabel_);
  DDX_Control(exchange, kFileNameEdit, fileNameEdit_);
  DDX_Control(exchange, kAddressLabel, addressLabel_);
  DDX_Control(exchange, kAddressEdit, addressEdit_);
  DDX_Control(exchange, kNoPreviewLabel, noPreview_);
  DDX_Control(exchange, IDOK, okButton_);
  DDX_Control(exchange, kSelectButton, selectButton_);
}

// The reference from the store is released once the button has been given the picture. Without a
// store or a picture the button simply gets no image.
void RemoteFileBrowser::SetButtonImage(CButtonBitmapMasked& button, int bitmap) {
  button.SetButtonStyle(0);
  button.SetStateValue(1);
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (CorvelURLObject* picture = store ? store->GetResourceImage(bitmap, kBrowserButtonKey) : nullptr) {
    button.SetImages(picture, nullptr, nullptr, nullptr);
    picture->Release();
  }
}

BOOL RemoteFileBrowser::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // When browsing is tied to one site there is no other level to fall back on, so a missing or
  // unreachable site ends the dialog before any control is set up.
  if (noReachableStart_ || (onlyThisSite_ && !CSites::Get().GetAt(startSite_))) {
    LocalizedMessageBox(u"FileBrowserTool/no enabled sites", MB_ICONHAND);
    CancelAfterFatalFailure();
    return FALSE;
  }
  pathBox_.EnableWindow(noNavigation_ ? FALSE : TRUE);
  upButton_.ShowWindow(noNavigation_ ? SW_HIDE : SW_SHOW);
  ::GetClientRect(selectButton_.m_hWnd, &selectRect_);

  const bool saving = mode_ == BrowserMode::SaveFile;
  pathLabel_.SetWindowText(
      LookupLocalizedString(saving ? u"RemoteFileBrowser/StrSaveIn" : u"RemoteFileBrowser/StrLookIn"));
  CString title;
  switch (mode_) {
    case BrowserMode::SaveFile:
      title = LookupLocalizedString(u"RemoteFileBrowser/StrSaveFile");
      fileNameLabel_.EnableWindow(TRUE);
      fileNameLabel_.ShowWindow(SW_SHOW);
      fileNameEdit_.EnableWindow(TRUE);
      fileNameEdit_.ShowWindow(SW_SHOW);
      fileNameEdit_.SetWindowText(startFileName_);
      fileNameEdit_.SetSel(0, -1);
      fileNameEdit_.SendMessage(EM_SCROLLCARET);
      // This focus lasts because OnInitDialog returns FALSE when saving; after TRUE, Windows would
      // put the focus on the default control.
      fileNameEdit_.SetFocus();
      selectButton_.ShowWindow(SW_HIDE);
      break;
    case BrowserMode::OpenFile:
      title = LookupLocalizedString(u"RemoteFileBrowser/StrSelectFile");
      selectButton_.ShowWindow(SW_HIDE);
      break;
    case BrowserMode::SelectFolder:
    case BrowserMode::SelectHostFolder:
      title = LookupLocalizedString(u"RemoteFileBrowser/StrSelectFolder");
      selectButton_.EnableWindow(TRUE);
      okButton_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrOpen"));
      addressLabel_.SetWindowText(LookupLocalizedString(
          mode_ == BrowserMode::SelectFolder ? u"RemoteFileBrowser/StrFolder" : u"RemoteFileBrowser/StrFTP/ftp"));
      break;
    case BrowserMode::SelectFolderOrFiles:
      title = u"Select Folder or File";
      selectButton_.EnableWindow(TRUE);
      addressLabel_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrFolder"));
      // Has to agree with the style CreateFileTree chooses for the same mode: CurrentRow,
      // MakeCurrent and OnOK ask the tree different questions depending on this flag.
      multipleSelection_ = true;
      break;
  }
  // A title given by the caller wins over the one chosen for the mode.
  SetWindowText(title_.IsEmpty() ? title : title_);

  SetButtonImage(upButton_, kBrowserUpBitmap);
  SetButtonImage(newFolderButton_, kBrowserNewFolderBitmap);
  SetButtonImage(deleteFolderButton_, kBrowserDeleteFolderBitmap);

  // The template holds placeholder controls whose rectangles give the preview and, below, the tree
  // their places, so moving a placeholder in the template moves the real control.
  const RECT previewArea = ChildRectInParent(::GetDlgItem(m_hWnd, kPreviewPlace));
  preview_ = new ThumbnailBrowserView();
  preview_->CreateEx(0, nullptr, u"Browser Thumbnail", WS_CHILD | WS_VISIBLE, previewArea.left, previewArea.top,
                     previewArea.right - previewArea.left, previewArea.bottom - previewArea.top, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPreview)));
  CreateFileTree(ChildRectInParent(::GetDlgItem(m_hWnd, kTreePlace)), kTree);
  // Without SWP_NOZORDER the null window means HWND_TOP, so this changes no size or position but
  // brings the tree to the front of the Z order, which is also the tab order.
  tree_.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  tree_.ShowWindow(SW_SHOW);

  // The first try asks for no report. If the start folder cannot be listed, the sites level is
  // tried with reporting on, unless the failure has already ended the dialog.
  if (!Reload(false)) {
    if (cancelled_) return FALSE;
    currentFolder.Empty();
    currentSite = -1;
    if (!Reload(true)) return FALSE;
  }

  toolTips_.Create(this, TTS_ALWAYSTIP);
  const struct {
    CButtonBitmapMasked* button;
    const char16_t* key;
  } tips[] = {{&newFolderButton_, u"RemoteFileBrowser/New Folder Tooltip"},
              {&upButton_, u"RemoteFileBrowser/Up Folder Tooltip"},
              {&deleteFolderButton_, u"RemoteFileBrowser/Delete Folder Tooltip"}};
  for (const auto& tip : tips) {
    const CString text = LookupLocalizedString(tip.key);
    toolTips_.AddWindowTool(tip.button, text.GetString());
    tip.button->SetWindowText(text);
  }
  if (!saving) tree_.SetFocus();
  for (UINT hidden : {kHiddenCombo, kHiddenLabel1, kHiddenLabel2})
    if (CWnd* control = GetDlgItem(hidden)) control->ShowWindow(SW_HIDE);
  return saving ? FALSE : TRUE;
}

// Font, palette and pictures are each optional; one that is missing is skipped and the tree keeps
// its default. The window has to exist first, since all of them are set by messages to it.
void RemoteFileBrowser::CreateFileTree(const RECT& area, UINT id) {
  const DWORD style =
      mode_ == BrowserMode::SelectFolderOrFiles ? kBrowserTreeStyle | kTreeKitMultipleSelection : kBrowserTreeStyle;
  tree_.Create(style, area, this, id);
  tree_.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    tree_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), FALSE);
  if (CPalette* palette = GetAppPalette())
    tree_.SendMessage(kTreeKitSetPalette, 0, reinterpret_cast<LPARAM>(palette->GetSafeHandle()));
  if (const TreeKitImages* pictures = treePictures_.Get())
    tree_.SendMessage(kTreeKitSetImages, 0, reinterpret_cast<LPARAM>(pictures));
  // An area 300 wide gets a column of 500, wider than the view. The message takes a column count
  // and a pointer to the widths, so a single int serves as an array of one.
  int width = (area.right - area.left) + kBrowserNameColumnExtra;
  tree_.SendMessage(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(&width));
  const CString heading = LookupLocalizedString(u"RemoteFileBrowser/StrName");
  tree_.SendMessage(kTreeKitSetColumnTitle, 0, reinterpret_cast<LPARAM>(heading.GetString()));
}

int RemoteFileBrowser::SelectedRowCount() const { return tree_.m_hWnd ? tree_.GetSelectedCount() : 0; }

// With multiple selection, two or more selected rows also give -1. Callers pass the result
// straight to items_.GetAt and test the item for null.
int RemoteFileBrowser::CurrentRow() const {
  if (!tree_.m_hWnd || tree_.GetCount() <= 0) return -1;
  if (multipleSelection_) return SelectedRowCount() == 1 ? tree_.GetFirstSelected() : -1;
  return tree_.GetSelection();
}

// Expects a valid row. In SelectItem, -1 stands for all rows, so the old selection is cleared
// first; otherwise the new row would be added to it and CurrentRow would answer -1. Callers see to
// it that OnSelectionChanged runs afterwards.
void RemoteFileBrowser::MakeCurrent(int row) {
  if (multipleSelection_) {
    tree_.SelectItem(-1, FALSE);
    tree_.SelectItem(row, TRUE);
  } else {
    tree_.SetSelection(row);
  }
  tree_.SetCaretIndex(row);
  if (row >= 0) tree_.MakeVisible(row);
}

void RemoteFileBrowser::FocusTree() {
  if (tree_.m_hWnd) tree_.SetFocus();
}

// Shows the level named by currentSite and currentFolder. When the listing fails, the tree and the
// path box are left as they were and the pair is not restored; going back to a usable level is up
// to the caller.
bool RemoteFileBrowser::Reload(bool report) {
  if (!LoadListing(report)) return false;
  tree_.DeleteItem(-1);
  if (!multipleSelection_) tree_.SetSelection(-1);
  pathBox_.ResetContent();
  int remembered = -1;
  for (int i = 0; i < items_.GetCount(); ++i) {
    const FBItem& item = *items_.GetAt(i);
    const int row = tree_.InsertItem(item.name.GetString());
    // The remembered name is used up by its first match, so later levels do not jump to a file of
    // the same name. OnInitDialog has copied it into the name field before the first load, so
    // clearing it loses nothing there.
    if (!startFileName_.IsEmpty() && startFileName_ == item.name) {
      remembered = row;
      startFileName_.Empty();
    }
    if (row >= 0 && item.icon != -1) tree_.SetImage(row, item.icon);
  }
  // Only the modes that can pick files start with a current row, the first one if no name matched.
  // In the others nothing is preselected, so the folder being shown stays the choice until the
  // user picks a row.
  if (mode_ == BrowserMode::OpenFile || mode_ == BrowserMode::SelectFolderOrFiles) {
    if (remembered < 0 && tree_.GetCount() > 0) remembered = 0;
    if (remembered >= 0) MakeCurrent(remembered);
  }
  // Built once, on the first successful load, and kept as members because the path box goes on
  // using the list. pathBitmap_ takes over the bitmap handle, and the destructor deletes it.
  if (!imageListReady_) {
    imageListReady_ = true;
    pathPictures_.Create(kBrowserPathCellWidth, kBrowserPathCellHeight, ILC_COLOR8 | ILC_MASK, 1, 1);
    if (HBITMAP folder = DrawResourceCell(kFBFolderIcon, kBrowserPathCellWidth, kBrowserPathCellHeight)) {
      pathBitmap_.Attach(folder);
      pathPictures_.Add(folder, kLookInPictureKey);
    }
    pathBox_.SetImageList(&pathPictures_);
  }
  for (size_t k = 0; k < pathComponents_.size(); ++k)
    pathBox_.InsertEntry(static_cast<int>(k), Unescaped(pathComponents_[k]), 0, static_cast<int>(k));
  // The entry's index is the path level, and the last component is the folder shown: three
  // components select entry 2. This must come before OnSelectionChanged, which reads the level
  // back from the box.
  if (!pathComponents_.empty()) pathBox_.SetCurSel(static_cast<int>(pathComponents_.size()) - 1);
  OnSelectionChanged();
  return true;
}

// A null item, a folder or a site root gives the "no preview" text. The tests run from left to
// right, so ShowURL is tried only for a picture file, and its failure ends in the same text.
void RemoteFileBrowser::UpdatePreview(const FBItem* item) {
  const bool file = item && item->isEntry && !item->IsFolder();
  // Pages need a web engine to be drawn; pictures are shown as they are.
  if (mode_ != BrowserMode::SelectHostFolder && file && IsImageName(item->name) && preview_ &&
      preview_->ShowURL(GetCurrentAddress(true, false))) {
    noPreview_.SetWindowText(u"");
    noPreview_.ShowWindow(SW_HIDE);
    preview_->ShowWindow(SW_SHOW);
    return;
  }
  if (preview_ && preview_->m_hWnd) {
    preview_->Close();
    preview_->ShowWindow(SW_HIDE);
  }
  noPreview_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrNoPreview"));
  noPreview_.ShowWindow(SW_SHOW);
}

// Level 0 has no folder to name, so the plain caption stays. The width comes from selectRect_,
// which OnInitDialog measured.
void RemoteFileBrowser::UpdateSelectCaption(int level, const CString& pickedFolder) {
  CString caption = LookupLocalizedString(u"RemoteFileBrowser/Select Button");
  if (level > 0 && !pathComponents_.empty()) {
    CFont* font = UIFontTable::Instance().GetFont(10, 0);
    WindowTextMeasure measure(selectButton_.m_hWnd, font ? font->GetSafeHandle() : nullptr);
    const int width = selectRect_.right - selectRect_.left;
    CString component = pickedFolder.IsEmpty() ? Unescaped(pathComponents_.back()) : pickedFolder;
    // At the first level the component is shortened by itself, to what the plain caption leaves
    // over: a button 200 wide with a caption of 40 gives it 200 - 40 - 30 = 130. The whole caption
    // is then fitted once more below.
    if (level == 1 && pickedFolder.IsEmpty())
      EllipsizeTextToWidth(measure, component, width - measure.TextWidth(caption.View()) - kBrowserSelectMargin, true);
    caption += u" \"" + component;
    EllipsizeTextToWidth(measure, caption, width - kBrowserSelectMargin, false);
    // Added after the shortening so that the closing quote is not cut off; the margin leaves room
    // for it.
    caption += u"\"";
  }
  selectButton_.SetWindowText(caption);
}

// Recomputes everything that depends on the current row. It is called by the tree's notification
// and also directly after the code itself has changed the selection. An empty path box counts as
// level 0.
void RemoteFileBrowser::OnSelectionChanged() {
  if (!m_hWnd) return;
  const int level = pathBox_.GetCurSel() < 0 ? 0 : pathBox_.GetCurSel();
  const bool multiple = HasMultipleSelection();
  const FBItem* item = multiple ? nullptr : items_.GetAt(CurrentRow());
  CString address;
  if (level > 0) {
    address = mode_ == BrowserMode::SelectHostFolder ? GetHostFolderAddress() : GetCurrentAddress(true, false);
  } else if (multiple) {
    // At the sites level several selected rows have no common address, so address, preview and
    // buttons stay as they are.
    return;
  } else if (item && !item->isEntry) {
    if (const CSiteInfo* site = CSites::Get().GetAt(item->siteIndex))
      address = mode_ == BrowserMode::SelectHostFolder ? site->m_RemoteAccess.m_Host : site->GetRootURL();
  }
  addressEdit_.SetWindowText(Unescaped(address));
  // Puts the caret at the start, so a long address shows its beginning.
  addressEdit_.SetSel(0, 0);
  addressEdit_.SendMessage(EM_SCROLLCARET);
  UpdatePreview(item);

  // Site roots and folders can be opened; files can only be chosen.
  const bool navigable = item && (!item->isEntry || item->IsFolder());
  switch (mode_) {
    case BrowserMode::SaveFile:
      okButton_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrSave"));
      // There is nowhere to save at the sites level. OnSaveFileOK repeats the test.
      okButton_.EnableWindow(!currentFolder.IsEmpty() && currentSite >= 0);
      break;
    case BrowserMode::OpenFile:
      if (item)
        okButton_.SetWindowText(
            LookupLocalizedString(navigable ? u"RemoteFileBrowser/StrOpen" : u"RemoteFileBrowser/StrOK"));
      okButton_.EnableWindow(item != nullptr);
      break;
    case BrowserMode::SelectFolder:
    case BrowserMode::SelectHostFolder:
      selectButton_.EnableWindow(level > 0);
      UpdateSelectCaption(level, item && item->isEntry && item->IsFolder() ? item->name : CString());
      okButton_.EnableWindow(navigable);
      break;
    case BrowserMode::SelectFolderOrFiles:
      selectButton_.EnableWindow(level > 0);
      selectButton_.SetWindowText(LookupLocalizedString(u"sharedassets/admin/select all files"));
      if (multiple) {
        // Items come folders first: every selected folder loses its mark.
        bool fileSelected = false;
        for (int row = 0; row < items_.GetCount(); ++row) {
          const FBItem* rowItem = items_.GetAt(row);
          if (rowItem->isEntry && !rowItem->IsFolder()) {
            fileSelected = fileSelected || tree_.IsSelected(row);
            continue;
          }
          // Selecting one folder and one file therefore leaves a single selected row, and OnOK
          // then treats the file as a single choice.
          tree_.SelectItem(row, FALSE);
        }
        okButton_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrOK"));
        okButton_.EnableWindow(fileSelected);
        UpdatePreview(nullptr);
      } else if (item) {
        okButton_.SetWindowText(
            LookupLocalizedString(navigable ? u"RemoteFileBrowser/StrOpen" : u"RemoteFileBrowser/StrOK"));
        // With navigation turned off a folder or site cannot be opened from here, so only a file
        // enables the button.
        okButton_.EnableWindow(!navigable || !noNavigation_);
      } else {
        okButton_.EnableWindow(FALSE);
      }
      break;
  }
}

// Opens the current row: a site root or folder becomes the shown level, and a file is accepted
// through OnOK in the modes that choose existing files. Several selected rows do nothing.
void RemoteFileBrowser::OnItemOpen() {
  BrowserOpenNesting nesting;
  if (!nesting.First()) return;
  if (HasMultipleSelection()) return;
  const FBItem* item = items_.GetAt(CurrentRow());
  // If there are rows but none is current, there is nothing to open. In an empty listing the same
  // action loads the level again.
  if (!item && items_.GetCount() > 0) return;
  if (!item || !item->isEntry) {
    if (item) {
      currentFolder = item->rootPath;
      currentSite = item->siteIndex;
    }
    Reload(true);
    return;
  }
  if (!item->IsFolder()) {
    if (mode_ == BrowserMode::OpenFile || mode_ == BrowserMode::SelectFolderOrFiles) {
      // OnOK can refuse the file and leave the dialog open; the level is then listed afresh.
      OnOK();
      // The dialog that ended keeps its last listing.
      if (!pl::DialogEnded(m_hWnd)) Reload(true);
    }
    return;
  }
  if (noNavigation_) return;
  const CString previous = currentFolder;
  // Copied, because the loads below replace the items that item points into, and the name is still
  // needed after a failure.
  const CString name = item->name;
  currentFolder += name + u"/";
  // The folder has to be appended first, since the address asked about is built from
  // currentFolder. If the site manager assigns that address to another site, the old folder is put
  // back before anything is loaded.
  if (onlyThisSite_ == 1) {
    int index = -1;
    CZSiteManager::GetInstance().GetSiteForURL(GetCurrentAddress(false, false), &index);
    if (index != startSite_) {
      currentFolder = previous;
      LocalizedMessageBox(u"file naming/error/location in subsite", MB_OK);
      return;
    }
  }
  if (Reload(true)) return;
  if (cancelled_) return;
  // Falls back in two steps. If "b" in "/a/" fails, "/a/" is loaded again with "b" as the name to
  // stand on, in the modes that preselect a row; if that fails too, the sites level is shown. Once
  // the dialog has been cancelled no further step is tried.
  currentFolder = previous;
  startFileName_ = name;
  if (Reload(true) || cancelled_) return;
  currentFolder.Empty();
  currentSite = -1;
  Reload(true);
}

void RemoteFileBrowser::OnPathSelected() {
  const int level = pathBox_.GetCurSel();
  if (level <= 0) {
    currentFolder.Empty();
    currentSite = -1;
  } else {
    // currentSite stays, because the levels above 0 all belong to the site being shown.
    currentFolder = FolderOfLevel(level);
  }
  Reload(true);
}

// Going up from level 1 leads to the sites level, with "/" on the same site as the way back if
// that fails. From level 3 it goes to level 2 and, on failure, to level 1. At level 0 only the
// focus moves.
void RemoteFileBrowser::OnUpFolder() {
  const int level = pathBox_.GetCurSel();
  if (level > 0) {
    const int site = currentSite;
    CString fallback;
    if (level == 1) {
      fallback = u"/";
      currentFolder.Empty();
      currentSite = -1;
    } else {
      // Both folders are worked out before Reload, which refills the path box the level was read
      // from.
      fallback = FolderOfLevel(1);
      currentFolder = FolderOfLevel(level - 1);
    }
    if (!Reload(true) && !cancelled_) {
      currentFolder = fallback;
      currentSite = site;
      Reload(true);
    }
  }
  FocusTree();
}

void RemoteFileBrowser::OnSelectButton() {
  if (mode_ == BrowserMode::SelectFolder || mode_ == BrowserMode::SelectHostFolder) {
    // A folder picked in the list is the one chosen, not the one shown.
    const FBItem* item = items_.GetAt(CurrentRow());
    if (item && item->isEntry && item->IsFolder()) currentFolder += item->name + u"/";
    // Calls the base class directly, because this class's OnOK opens a folder in these modes
    // instead of accepting it.
    CorvelDialog::OnOK();
    return;
  }
  if (mode_ != BrowserMode::SelectFolderOrFiles) return;
  // Selects every file and clears folders and site roots; the dialog stays open until the user
  // presses OK.
  for (int row = 0; row < items_.GetCount(); ++row) {
    const FBItem* item = items_.GetAt(row);
    tree_.SelectItem(row, item->isEntry && !item->IsFolder() ? TRUE : FALSE);
  }
  OnSelectionChanged();
  FocusTree();
}

// Answers true only when the name may be used, and only then sets resultFileName. Each refusal
// leaves the dialog open for another name.
bool RemoteFileBrowser::OnSaveFileOK() {
  CString text;
  GetWindowTextSafe(&fileNameEdit_, text);
  if (text.IsEmpty()) {
    LocalizedMessageBox(u"RemoteFileBrowser/StrNoBlankName", MB_ICONEXCLAMATION);
    return false;
  }
  if (currentFolder.IsEmpty() || currentSite < 0) return false;
  if (!IsAcceptableNewName(text)) {
    LocalizedMessageBox(u"RemoteFileBrowser/StrBadFileName", MB_ICONEXCLAMATION);
    return false;
  }
  for (int i = 0; i < items_.GetCount(); ++i) {
    const FBItem& item = *items_.GetAt(i);
    if (!item.isEntry) return false;
    // Ignores case, so typing "Index.html" meets an existing "index.html". A folder or a locked
    // file of that name refuses the save, while an ordinary file asks first.
    if (item.name.CompareNoCase(text) != 0) continue;
    if (item.IsFolder()) {
      LocalizedMessageBox(u"RemoteFileBrowser/StrFolderAlreadyExists", MB_ICONEXCLAMATION);
      return false;
    }
    if (item.locked) {
      LocalizedMessageBox(u"RemoteFileBrowser/StrFileLocked", MB_ICONEXCLAMATION);
      return false;
    }
    if (LocalizedMessageBox(u"RemoteFileBrowser/StrFileExists", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
    overwriteConfirmed = true;
    break;
  }
  if (!ValidateNewFileName(text)) return false;
  // Rights are asked for the full address of the new file. The typed name is plain text and is
  // escaped before it joins the folder's address.
  if (!CZSiteManager::GetInstance().GetSiteWithEditRights(GetCurrentAddress(false, false) + EscapeBrowsePath(text))) {
    overwriteConfirmed = false;
    LocalizedMessageBox(u"RemoteFileBrowser/StrNoPermissionToSave", MB_ICONEXCLAMATION);
    return false;
  }
  resultFileName = text;
  return true;
}

void RemoteFileBrowser::OnOK() {
  if (mode_ == BrowserMode::SaveFile) {
    // An empty folder has no row to stand on: the typed name is enough.
    if (OnSaveFileOK())
      CorvelDialog::OnOK();
    else
      FocusTree();
    return;
  }
  const int count = multipleSelection_ ? SelectedRowCount() : 1;
  // With several rows selected, 0 only gets past the test for a missing row; the loop at the end
  // reads the selection itself.
  const int index = multipleSelection_ ? (count == 1 ? tree_.GetFirstSelected() : 0) : CurrentRow();
  if (mode_ == BrowserMode::SelectFolderOrFiles && count == 0) {
    // With nothing selected the shown folder is the answer, and resultFileName stays as it was.
    CorvelDialog::OnOK();
    return;
  }
  if (index < 0) {
    FocusTree();
    return;
  }
  // In the folder modes OK means Open; choosing the folder is left to the Select button.
  if (mode_ == BrowserMode::SelectFolder || mode_ == BrowserMode::SelectHostFolder) {
    if (count == 1) OnItemOpen();
    FocusTree();
    return;
  }
  if (count == 1) {
    const FBItem* item = items_.GetAt(index);
    if (!item || !item->isEntry || item->IsFolder()) {
      OnItemOpen();
      FocusTree();
      return;
    }
    resultFileName = item->name;
    if (!ValidateNewFileName(resultFileName)) return;
    CorvelDialog::OnOK();
    return;
  }
  const CSiteInfo* site = CurrentSiteInfo();
  if (!site) return;
  // The addresses are appended to the caller's list, which is not emptied first. Selected rows
  // that are not files are passed over.
  if (resultAddresses_) {
    const CString folder = GetCurrentAddress(false, false);
    for (int row = 0; row < items_.GetCount(); ++row) {
      const FBItem* item = items_.GetAt(row);
      if (tree_.IsSelected(row) && item->isEntry && !item->IsFolder())
        resultAddresses_->push_back(folder + EscapeBrowsePath(item->name));
    }
  }
  CorvelDialog::OnOK();
}

void RemoteFileBrowser::OnCancel() {
  // Set before the dialog ends, so that a handler whose Reload then fails stops instead of loading
  // another level.
  cancelled_ = true;
  CorvelDialog::OnCancel();
}

void RemoteFileBrowser::OnHelp() { ShowDialogHelp(kBrowserHelpTopic, kHelpContextCommand); }

BOOL RemoteFileBrowser::PreTranslateMessage(MSG* message) {
  // Keys are taken only while the tree itself has the focus, so Backspace and letters still edit
  // the file name. For letters and digits the key code equals the upper-case character, so it can
  // be passed on as the initial. A key that moves nothing goes to the base class.
  if (message->message == WM_KEYDOWN && tree_.m_hWnd && ::GetFocus() == tree_.m_hWnd) {
    if (message->wParam == VK_BACK) {
      OnUpFolder();
      return TRUE;
    }
    const WPARAM key = message->wParam;
    const bool alphanumeric = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    if (alphanumeric && SelectNextByInitial(static_cast<char16_t>(key))) return TRUE;
  }
  return CorvelDialog::PreTranslateMessage(message);
}

// Takes the first match below the current row, or else the topmost match, so repeated presses
// cycle. With "alpha", "beta" and "bravo", B goes from row 1 to row 2 and then back to 1. With no
// current row (-1) the topmost match is taken. It answers false if nothing matches or the only
// match is already current.
bool RemoteFileBrowser::SelectNextByInitial(char16_t c) {
  if (HasMultipleSelection()) return false;
  const int current = CurrentRow();
  const CString initial(std::u16string_view(&c, 1));
  int first = -1;
  int next = -1;
  for (int row = 0; row < items_.GetCount() && next < 0; ++row) {
    const FBItem& item = *items_.GetAt(row);
    if (!item.isEntry || item.name.IsEmpty() || item.name.Left(1).CompareNoCase(initial) != 0) continue;
    if (first < 0) first = row;
    if (row > current) next = row;
  }
  const int chosen = next >= 0 ? next : first;
  if (chosen < 0 || chosen == current) return false;
  MakeCurrent(chosen);
  OnSelectionChanged();
  return true;
}
