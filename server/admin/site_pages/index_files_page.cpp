/*
 * Lets the user order and edit a list of index file names. InitPage fills the list box from the
 * settings, and from then on the box is the working copy: the move, add, edit and remove commands
 * change it and set modified_. OnApply rebuilds the settings' list from the box when that flag is
 * set. Adding and editing pass a fresh dialog to shared list helpers, whose result tells whether
 * to set the flag.
 */
#include "server/admin/site_pages/index_files_page.h"

#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/dlg/ddx.h"
#include "server/admin/site_pages/list_entry_dialogs.h"
#include "server/admin/site_pages/web_server_lists.h"

namespace {

constexpr char16_t kDuplicateIndexName[] = u"AdvDialog/index exists";
constexpr char16_t kDuplicateIndexTitle[] = u"AdvDialog/duplicate index title";
constexpr int kMoveButtonFont = 9;
constexpr int kMoveButtonStyle = 5;

// The entry at from goes to to, its neighbour.
void SwapIndexEntries(CListBox& list, int from, int to) {
  CString text;
  list.GetText(from, text);
  // Deleting first makes the same index right in both directions: moving entry 1 of A, B, C to 2
  // gives A, C and then A, C, B.
  list.DeleteString(from);
  list.InsertString(to, text);
  // The selection follows the entry, so repeated clicks keep moving the same one.
  list.SetCurSel(to);
}

}  // namespace

AdminPage_Indices::AdminPage_Indices(int, CZAdminSettings* settings) : AdminListPage(kTemplate), settings_(settings) {}

void AdminPage_Indices::DoDataExchange(CDataExchange* pDX) {
  AdminListPage::DoDataExchange(pDX);
  DDX_Control(pDX, kNameList, list_);
}

BOOL AdminPage_Indices::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  FillListEntries(list_, settings_->index_files);
  CString explanation;
  SetDlgItemText(kExplanation, GetLocalizedString(explanation, u"siteadmin/sitewide/advanced/indexinfo"));
  // Must come before the buttons are set up, because SetUpMoveButton adds a tip only when this
  // window exists.
  toolTips_.Create(this, TTS_ALWAYSTIP);
  SetUpMoveButton(upButton_, kUpButton, kUpPicture, u"siteadmin/sitewide/advanced/up tooltip");
  SetUpMoveButton(downButton_, kDownButton, kDownPicture, u"siteadmin/sitewide/advanced/down tooltip");
  return result;
}

void AdminPage_Indices::SetUpMoveButton(CButtonBitmapMasked& button, int id, int picture, const char16_t* tip) {
  const HWND window = ::GetDlgItem(m_hWnd, id);
  // A missing control is skipped, and a button already attached is not subclassed a second time.
  if (!window || button.m_hWnd) return;
  button.SubclassWindow(window);
  if (CFont* bold = UIFontTable::Instance().GetFont(kMoveButtonFont, kFontBold))
    button.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(bold->m_hObject), TRUE);
  button.SetButtonStyle(kMoveButtonStyle);
  // Hover inside a dialog needs the mouse captured: its idle time never runs.
  button.DetectDialogParent(this);
  CorvelURLObjectStore* store = GetURLObjectStore();
  // Without a store or an image the button goes without a picture but still gets its tooltip.
  if (CorvelURLObject* image = store ? store->GetResourceImage(picture, RGB(255, 255, 255)) : nullptr) {
    button.SetImages(image, nullptr, nullptr, nullptr);
    image->Release();
  }
  CString text;
  if (toolTips_.m_hWnd) toolTips_.AddWindowTool(&button, GetLocalizedString(text, tip).GetString());
}

void AdminPage_Indices::OnApply() {
  if (modified_) settings_->index_files = ListEntries(list_);
}

void AdminPage_Indices::OnUp() {
  const int selected = list_.GetCurSel();
  // No selection gives -1 and the first entry is 0; neither can move up.
  if (selected < 1) return;
  SwapIndexEntries(list_, selected, selected - 1);
  modified_ = true;
}

void AdminPage_Indices::OnDown() {
  const int selected = list_.GetCurSel();
  // Stops at the last entry: with three names, index 2 fails because 2 + 1 reaches the count.
  if (selected < 0 || selected + 1 >= list_.GetCount()) return;
  SwapIndexEntries(list_, selected, selected + 1);
  modified_ = true;
}

BOOL AdminPage_Indices::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kUpButton) {
    OnUp();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kDownButton) {
    OnDown();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kAddButton) {
    AdminAddIndexDialog dialog(this);
    if (AddListEntry(list_, dialog, kDuplicateIndexName, kDuplicateIndexTitle)) modified_ = true;
    return TRUE;
  }
  // A double click on a name does the same as the edit button.
  if ((code == BN_CLICKED && id == kEditButton) || (code == LBN_DBLCLK && id == kNameList)) {
    AdminAddIndexDialog dialog(this);
    if (EditListEntry(list_, dialog, kDuplicateIndexName, kDuplicateIndexTitle)) modified_ = true;
    return TRUE;
  }
  if (code == BN_CLICKED && id == kRemoveButton) {
    if (RemoveListEntry(list_)) modified_ = true;
    return TRUE;
  }
  return AdminListPage::OnCommand(wParam, lParam);
}
