/*
 * Runs the modal chooser over a list that supplies the entries, the path and the previews. Moving
 * around changes the list first; FillFromList then rebuilds the tree and the look-in box from it
 * and ends in OnItemSelChanged, which brings the address, the OK button and the preview up to
 * date. Tree rows serve directly as list indexes, so the two must stay in step. OnOK copies the
 * choice into the dialog before it closes, and ChooseWebItem reads it from there.
 */
#include "images/chooser/web_item_selector_dialog.h"

#include <algorithm>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "images/chooser/web_item_init_tl_browser.h"
#include "images/store/url_object_store.h"
#include "media/browser/browse_pane.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/datetime.h"
#include "platform/commctrl/tooltip.h"
#include "platform/dlg/ddx.h"
#include "platform/gdi/sys_colors.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/layout/layout_markers.h"

namespace {

constexpr int kWebItemFolderBitmap = 1078;
constexpr int kWebItemUpFolderBitmap = 1087;
// A COLORREF holds blue in its high byte, so this is pure blue.
constexpr COLORREF kWebItemUpFolderMask = 0xFF0000;
// The look-in box's cells, as its pictures are drawn.
constexpr int kWebItemLookInCellWidth = 15;
constexpr int kWebItemLookInCellHeight = 14;
constexpr int kWebItemTreeCell = 16;
// Long names scroll sideways rather than being cut.
constexpr int kWebItemNameColumnExtra = 200;
// In seconds, as the clock values it is compared with.
constexpr long kWebItemTypeAheadPause = 2;
constexpr DWORD kWebItemHelpTopic = 0x20000 + WebItemSelectorDialog::kTemplate;

// The virtual key codes of letters and digits equal their upper-case ASCII codes. The numeric
// keypad has codes of its own and is not taken.
bool IsTypeAheadKey(WPARAM key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

bool NameStartsWith(const CString& name, const CString& text) {
  return name.GetLength() >= text.GetLength() && name.Left(text.GetLength()).CompareNoCase(text) == 0;
}

}  // namespace

// Shared by all dialogs of this class: OpenCurrentItem goes on only when it is the outermost call.
LONG WebItemSelectorDialog::notifyNesting = 0;

BEGIN_MESSAGE_MAP(WebItemSelectorDialog, CorvelDialog)
ON_CONTROL(BN_CLICKED, WebItemSelectorDialog::kUpFolder, OnUpFolder)
ON_CONTROL(BN_CLICKED, WebItemSelectorDialog::kHelpButton, OnHelp)
ON_CONTROL(BN_CLICKED, WebItemSelectorDialog::kSettings, OnSettings)
ON_CONTROL(CBN_SELCHANGE, WebItemSelectorDialog::kLookIn, OnLookInChanged)
ON_CONTROL(kTreeKitSelectionChanged, WebItemSelectorDialog::kItemTree, OnItemSelChanged)
ON_CONTROL(kTreeKitDoubleClick, WebItemSelectorDialog::kItemTree, OpenCurrentItem)
END_MESSAGE_MAP()

WebItemSelectorDialog::WebItemSelectorDialog(CWnd* parent, const CString& title, WebItemList* list)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), title_(title), list_(list) {}

WebItemSelectorDialog::~WebItemSelectorDialog() {
  if (preview_) {
    if (preview_->m_hWnd) preview_->DestroyWindow();
    delete preview_;
  }
  folderBitmap_.DeleteObject();
  lookInPictures_.DeleteImageList();
  // The tree's image list is a plain handle, so it has to be destroyed by hand.
  if (treePictures_) ImageList_Destroy(treePictures_);
}

void WebItemSelectorDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kAddress, address_);
  DDX_Control(exchange, kLookIn, lookIn_);
  DDX_Control(exchange, kUpFolder, upFolder_);
  DDX_Control(exchange, kLookInLabel, lookInLabel_);
  DDX_Control(exchange, kNoPreview, noPreview_);
  DDX_Control(exchange, IDOK, okButton_);
}

// Null until OnInitDialog has made the preview; the cookie adapter accepts that.
TLBrowser* WebItemSelectorDialog::PreviewBrowser() const {
  return preview_ ? PageBrowserOf(preview_->Browser()) : nullptr;
}

// The preview must exist before the list connects, because connecting may set the session cookie
// in its browser. The tree must exist before FillFromList puts rows into it.
BOOL WebItemSelectorDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  lookIn_.EnableWindow(TRUE);
  upFolder_.ShowWindow(SW_SHOW);
  lookInLabel_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrLookIn"));
  if (!title_.IsEmpty()) SetWindowText(title_);

  upFolder_.SetButtonStyle(0);
  upFolder_.SetStateValue(1);
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (CorvelURLObject* picture =
          store ? store->GetResourceImage(kWebItemUpFolderBitmap, kWebItemUpFolderMask) : nullptr) {
    upFolder_.SetImages(picture, nullptr, nullptr, nullptr);
    // Gives back the reference taken here; the store owns the picture, so this does not free it.
    picture->Release();
  }

  const RECT previewArea = ChildRectInParent(::GetDlgItem(m_hWnd, kPreviewPlace));
  preview_ = new ThumbnailBrowserView();
  preview_->CreateEx(0, nullptr, u"Browser Thumbnail", WS_CHILD | WS_VISIBLE, previewArea.left, previewArea.top,
                     previewArea.right - previewArea.left, previewArea.bottom - previewArea.top, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPreviewView)));
  // The summary lies over the preview's place, 4 pixels in at the sides and 2 at top and bottom.
  // It is created hidden, and SetPreviewShown decides which of the two is seen.
  const RECT summaryArea{previewArea.left + 4, previewArea.top + 2, previewArea.right - 4, previewArea.bottom - 2};
  summary_.Create(u"Preview Summary", WS_CHILD, summaryArea, this, kSummary);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    summary_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), FALSE);

  CreateItemTree(ChildRectInParent(::GetDlgItem(m_hWnd, kTreePlace)), kItemTree);
  itemTree_.ShowWindow(SW_SHOW);

  // The adapter lives on the stack, so the list may use it only during the call.
  WebItem_InitTlBrowser browser(PreviewBrowser());
  // Without a list or a connection the dialog ends as cancelled, and ChooseWebItem returns false.
  if (!list_ || !list_->Connect(browser)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  FillFromList();
  toolTips_.Create(this, TTS_ALWAYSTIP);
  const CString upText = LookupLocalizedString(u"RemoteFileBrowser/Up Folder Tooltip");
  toolTips_.AddWindowTool(&upFolder_, upText.GetString());
  upFolder_.SetWindowText(upText);
  itemTree_.SetFocus();
  return TRUE;
}

void WebItemSelectorDialog::CreateItemTree(const RECT& area, UINT id) {
  itemTree_.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, area, this, id);
  itemTree_.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    itemTree_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), FALSE);
  if (CPalette* palette = GetAppPalette())
    itemTree_.SendMessage(kTreeKitSetPalette, 0, reinterpret_cast<LPARAM>(palette->GetSafeHandle()));
  // A tree 300 pixels wide gets a column of 500.
  int width = (area.right - area.left) + kWebItemNameColumnExtra;
  itemTree_.SendMessage(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(&width));
  const CString heading = LookupLocalizedString(u"RemoteFileBrowser/StrName");
  itemTree_.SendMessage(kTreeKitSetColumnTitle, 0, reinterpret_cast<LPARAM>(heading.GetString()));
}

// Returns the bitmap number itself, or -1 when no picture can be made. The tree finds the image
// through treePictureIds_, whose order matches the image list: after adding 1078 and then 1087,
// these stand for images 0 and 1. A failed bitmap is not remembered, so the next request tries it
// again.
int WebItemSelectorDialog::TreePictureOf(int bitmapNumber) {
  const auto known = std::find(treePictureIds_.begin(), treePictureIds_.end(), bitmapNumber);
  if (known != treePictureIds_.end()) return bitmapNumber;
  if (!treePictures_)
    treePictures_ = ImageList_Create(kWebItemTreeCell, kWebItemTreeCell, ILC_COLOR24 | ILC_MASK, 2, 2);
  const HBITMAP cell = treePictures_ ? DrawResourceCell(bitmapNumber, kWebItemTreeCell, kWebItemTreeCell) : nullptr;
  if (!cell) return -1;
  // The image list keeps its own copy of the bitmap, so the cell can be deleted whether or not it
  // was added.
  const bool added = ImageList_AddMasked(treePictures_, cell, kLookInPictureKey) >= 0;
  ::DeleteObject(cell);
  if (!added) return -1;
  treePictureIds_.push_back(bitmapNumber);
  // Adding a number may move the vector's storage, so the pointer and the count are taken afresh
  // and sent to the tree again.
  treeImages_ = TreeKitImages{treePictures_, treePictureIds_.data(), static_cast<int>(treePictureIds_.size())};
  itemTree_.SendMessage(kTreeKitSetImages, 0, reinterpret_cast<LPARAM>(&treeImages_));
  return bitmapNumber;
}

// -1 when the tree has no window or no rows; callers treat that as no current entry.
int WebItemSelectorDialog::CurrentRow() const {
  return itemTree_.m_hWnd && itemTree_.GetCount() > 0 ? itemTree_.GetSelection() : -1;
}

void WebItemSelectorDialog::MakeCurrent(int row) {
  itemTree_.SetSelection(row);
  itemTree_.SetCaretIndex(row);
  if (row >= 0) itemTree_.MakeVisible(row);
}

// Rebuilds everything from the list's present folder and is called after each move. Entries go in
// by list order, which makes the row number the list index.
void WebItemSelectorDialog::FillFromList() {
  itemTree_.DeleteItem(-1);
  itemTree_.SetSelection(-1);
  lookIn_.ResetContent();
  const int count = list_->GetCount();
  for (int i = 0; i < count; ++i) {
    const int row = itemTree_.InsertItem(list_->GetItemName(i).GetString());
    const int image = list_->GetItemImage(i);
    if (row >= 0 && image != -1) itemTree_.SetImage(row, TreePictureOf(image));
  }
  // -1 means the list has no preference, and the first row is taken if there is one.
  const int preferred = list_->GetDefaultSelection();
  if (preferred != -1)
    MakeCurrent(preferred);
  else if (itemTree_.GetCount() > 0)
    MakeCurrent(0);

  // The pictures do not depend on the folder, so they are made on the first fill only.
  // folderBitmap_ keeps the handle for the destructor to delete.
  if (!imageListReady_) {
    imageListReady_ = true;
    lookInPictures_.Create(kWebItemLookInCellWidth, kWebItemLookInCellHeight, ILC_COLOR8 | ILC_MASK, 1, 1);
    if (HBITMAP folder = DrawResourceCell(kWebItemFolderBitmap, kWebItemLookInCellWidth, kWebItemLookInCellHeight)) {
      folderBitmap_.Attach(folder);
      lookInPictures_.Add(folder, kLookInPictureKey);
    }
    lookIn_.SetImageList(&lookInPictures_);
  }
  std::vector<CString> levels;
  list_->GetPath(levels);
  // The level is both position and indent: a path of three levels gives indents 0, 1 and 2, and
  // the last entry, the current folder, is selected.
  for (size_t level = 0; level < levels.size(); ++level)
    lookIn_.InsertEntry(static_cast<int>(level), levels[level], 0, static_cast<int>(level));
  // Selecting from code sends no CBN_SELCHANGE, so this does not run OnLookInChanged and start
  // another fill.
  if (!levels.empty()) lookIn_.SetCurSel(static_cast<int>(levels.size()) - 1);
  // Called directly so that an empty folder also clears the address and disables OK.
  OnItemSelChanged();
}

void WebItemSelectorDialog::OnItemSelChanged() {
  const int row = CurrentRow();
  // Without a current entry the list receives -1 here and has to accept it.
  address_.SetWindowText(list_->GetItemURLText(row));
  // Puts the caret at the start, so a long address shows its beginning.
  address_.SetSel(0, 0);
  address_.SendMessage(EM_SCROLLCARET);
  UpdatePreview();
  okButton_.EnableWindow(row >= 0);
  if (row >= 0)
    okButton_.SetWindowText(
        LookupLocalizedString(list_->IsFolder(row) ? u"RemoteFileBrowser/StrOpen" : u"RemoteFileBrowser/StrOK"));
}

// The three windows share one place, so UpdatePreview passes true for just one of them.
void WebItemSelectorDialog::SetPreviewShown(bool view, bool summary, bool noPreview) {
  if (preview_ && preview_->m_hWnd) preview_->ShowWindow(view ? SW_SHOW : SW_HIDE);
  summary_.ShowWindow(summary ? SW_SHOW : SW_HIDE);
  noPreview_.ShowWindow(noPreview ? SW_SHOW : SW_HIDE);
}

// Tries the entry's page, else its summary, else the "no preview" text. The summary is asked for
// only when there is no page address; a page that the browser fails to show goes straight to the
// text.
void WebItemSelectorDialog::UpdatePreview() {
  const int row = CurrentRow();
  if (row >= 0) {
    // The address may carry the server's session: it goes to the preview
    // browser and into no window text.
    const CString previewAddress(pl::FromUtf8(list_->GetPreviewURI(row).ToString()));
    if (list_->HasPreviewPage(row) && !previewAddress.IsEmpty()) {
      if (preview_ && preview_->ShowURL(previewAddress)) {
        SetPreviewShown(true, false, false);
        return;
      }
    } else {
      CString text;
      if (list_->GetItemSummary(row, text)) {
        summary_.EnableWindow(TRUE);
        summary_.SetWindowText(text);
        SetPreviewShown(false, true, false);
        return;
      }
    }
  }
  noPreview_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrNoPreview"));
  SetPreviewShown(false, false, true);
}

// Opens a folder in place or takes the entry as the choice. OnOK calls back here for folders only,
// and this calls OnOK for other entries only, so the two do not chase each other.
void WebItemSelectorDialog::OpenCurrentItem() {
  ++notifyNesting;
  // Declared before the early returns so that it is destroyed on every way out.
  NotifyNestingGuard guard;
  if (notifyNesting != 1) return;
  const int row = CurrentRow();
  if (row < 0) return;
  if (list_->IsFolder(row)) {
    if (list_->OpenFolder(row)) FillFromList();
  } else if (list_->CanChoose(row)) {
    OnOK();
    // Ending a modal dialog does not destroy its windows at once, so they can still be filled. The
    // choice has already been copied and is not affected.
    FillFromList();
  }
  UpdatePreview();
}

// On a folder OK opens it and the dialog stays; it also stays when nothing is current or the entry
// cannot be chosen. Otherwise the address and name are stored before the base class ends the
// dialog.
void WebItemSelectorDialog::OnOK() {
  const int row = CurrentRow();
  if (row >= 0 && list_->IsFolder(row)) {
    OpenCurrentItem();
  } else if (row >= 0 && list_->CanChoose(row)) {
    resultAddress_ = list_->GetItemURI(row);
    resultName_ = list_->GetItemName(row);
    CorvelDialog::OnOK();
    return;
  }
  itemTree_.SetFocus();
}

void WebItemSelectorDialog::OnUpFolder() {
  list_->GoUp();
  FillFromList();
  itemTree_.SetFocus();
  UpdatePreview();
}

void WebItemSelectorDialog::OnLookInChanged() {
  // Entries were inserted by level, so the index is the depth: the second entry goes to depth 1.
  list_->GoToDepth(lookIn_.GetCurSel());
  FillFromList();
  UpdatePreview();
}

// Takes a new adapter because the settings may need to set the cookie again, then refills with
// whatever the list now holds.
void WebItemSelectorDialog::OnSettings() {
  WebItem_InitTlBrowser browser(PreviewBrowser());
  list_->EditSettings(this, browser);
  FillFromList();
}

void WebItemSelectorDialog::OnHelp() { ShowDialogHelp(kWebItemHelpTopic, kHelpContextCommand); }

BOOL WebItemSelectorDialog::PreTranslateMessage(MSG* message) {
  // Applies only while the tree itself has the focus, so Backspace and letters keep their usual
  // meaning in the other controls.
  if (message->message == WM_KEYDOWN && itemTree_.m_hWnd && ::GetFocus() == itemTree_.m_hWnd) {
    if (message->wParam == VK_BACK) {
      OnUpFolder();
      return TRUE;
    }
    if (IsTypeAheadKey(message->wParam) && TypeAhead(static_cast<char16_t>(message->wParam))) return TRUE;
  }
  return CorvelDialog::PreTranslateMessage(message);
}

// Collects quickly typed keys into a prefix and moves to the first name that starts with it. The
// keys arrive in upper case, so names are compared without regard to case.
bool WebItemSelectorDialog::TypeAhead(char16_t key) {
  const long now = static_cast<long>(CTime::GetCurrentTime().GetTime());
  // The time is in whole seconds and is renewed with each key: a difference of 2 still extends the
  // text, 3 starts a new one.
  if (now - typeAheadTime_ > kWebItemTypeAheadPause) typeAheadText_.Empty();
  typeAheadTime_ = now;
  typeAheadText_ += key;
  const int count = list_->GetCount();
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (NameStartsWith(list_->GetItemName(i), typeAheadText_)) found = i;
  // The key counts as used even without a match, and the current row stays.
  if (found < 0) return true;
  // A full match wins over a longer name before it: with "img10" and then "img1", typing IMG1
  // finds the first and settles on the second. A full match is also a prefix match, so the search
  // can begin at found.
  for (int i = found; i < count; ++i) {
    if (list_->GetItemName(i).CompareNoCase(typeAheadText_) == 0) {
      found = i;
      break;
    }
  }
  MakeCurrent(found);
  OnItemSelChanged();
  return true;
}

// The name and address are written only after OK. The list is used through a plain pointer and
// must outlive the call.
bool ChooseWebItem(CWnd* parent, const CString& title, WebItemList* list, CString& name, QVVerIR::URI& address) {
  WebItemSelectorDialog dialog(parent, title, list);
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.ResultName();
  address = dialog.ResultAddress();
  return true;
}
