/*
 * Runs the modal dialog in which a title is typed and an entry chosen from a tree, and hands back
 * the address of the page made. The dialog looks after its title box, buttons and tab order, and
 * leaves the listing and the making to core_. The tree reports to the dialog through OnCommand,
 * which passes selection changes and toggles on to the core. OnOK closes the dialog only when a
 * page was made or the settings changed; RunNewPageDialog then reads the address and may open it.
 */
#include "dialogs/newpage/new_document_dialog.h"

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "dialogs/newpage/new_page_texts.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/dlg/ddx.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/controls/trees/sft_tree.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/progress/progress.h"

namespace {

constexpr DWORD kNewPageHelpTopic = 145116;
constexpr UINT kProgressStyle = 3;

// The tree tells a click on an entry's box, and a double click, to its
// owner, which opens and closes entries.
bool IsToggleCode(UINT code) { return code == kTreeKitToggle || code == kTreeKitDoubleClick; }

// Null when the application, its frame manager or an active frame is lacking, and RunNewPageDialog
// then shows no dialog.
CWnd* ActiveDocumentWindow() {
  const CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  return frames ? frames->GetActiveFrame() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(NewCZDocumentDialog, CorvelDialog)
ON_COMMAND(NewCZDocumentDialog::kRefreshTemplates, OnRefreshTemplates)
ON_COMMAND(NewCZDocumentDialog::kHelp, OnHelpButton)
ON_MESSAGE(kHyperlinkClickedMessage, OnDescriptionLink)
ON_WM_DESTROY()
END_MESSAGE_MAP()

NewCZDocumentDialog::NewCZDocumentDialog(CWnd* parent) : CorvelDialog(kTemplate, parent) {
  SetDisablesOtherWindows(true);
}

NewCZDocumentDialog::~NewCZDocumentDialog() = default;

void NewCZDocumentDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTitle, titleBox_);
  DDX_Control(pDX, IDOK, okButton_);
  DDX_Control(pDX, IDCANCEL, cancelButton_);
  DDX_Control(pDX, kHelp, helpButton_);
}

BOOL NewCZDocumentDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  titleBox_.SetWindowText(NewPageText(u"new doc dialog/enter doc title str"));
  FileStateManager* states = FileStateManager::GetActive();
  // With no active page state the base page is empty.
  const CString basePage = states ? states->GetURL(true, true) : CString();
  bool made = false;
  try {
    made = core_.CreateControls(this, kTemplate, basePage, GetDlgItem(kTreeSlot), GetDlgItem(kPreviewFrame),
                                GetDlgItem(kDescriptionSlot), GetDlgItem(kNoPreviewText));
  } catch (...) {
    made = false;
  }
  if (!made || !m_hWnd) {
    // The base class is called directly, because this class's own OnOK would try to make a page.
    CorvelDialog::OnOK();
    return FALSE;
  }
  PlaceTreeInTabOrder();
  EnableForSelection();
  titleBox_.SetFocus();
  titleBox_.SetSel(0, -1);
  // FALSE tells the dialog manager that the focus has been set; TRUE would let it move the focus
  // away from the title box.
  return FALSE;
}

// Tab order follows the windows' Z order, and SetWindowPos puts a window right behind the one
// given. Each control is placed behind the one before, giving tree, title, OK, Cancel, Help;
// changing the order of the calls breaks the chain.
void NewCZDocumentDialog::PlaceTreeInTabOrder() {
  CWnd* tree = core_.Tree();
  CWnd* after = GetDlgItem(kTreeAfter);
  if (!tree || !after) return;
  tree->SetWindowPos(after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  titleBox_.SetWindowPos(tree, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  okButton_.SetWindowPos(&titleBox_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  cancelButton_.SetWindowPos(&okButton_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  helpButton_.SetWindowPos(&cancelButton_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void NewCZDocumentDialog::EnableForSelection() {
  bool titleEditable = true;
  const bool usable = core_.OnItemSelected(titleEditable);
  okButton_.EnableWindow(usable);
  titleBox_.EnableWindow(titleEditable);
}

BOOL NewCZDocumentDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWnd* tree = core_.Tree();
  // lParam holds the control's window handle, and is zero for menu and accelerator commands. Every
  // notice from the tree ends here, including codes not acted on, and doesn't reach the message
  // map.
  if (tree && lParam && reinterpret_cast<HWND>(lParam) == tree->m_hWnd) {
    const UINT code = HIWORD(wParam);
    if (code == kTreeKitSelectionChanged) EnableForSelection();
    if (IsToggleCode(code)) core_.OnToggleItem();
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

// The message carries a pointer to the text, copied into a string here; a null pointer becomes an
// empty address.
LRESULT NewCZDocumentDialog::OnDescriptionLink(WPARAM, LPARAM lParam) {
  core_.FollowLink(lParam ? CString(reinterpret_cast<const char16_t*>(lParam)) : CString());
  return 0;
}

void NewCZDocumentDialog::OnRefreshTemplates() {
  try {
    CZSiteManager::GetInstance().SynchronizeAllTemplates();
  } catch (const CZSiteManagerException&) {
    // The templates on disk are listed as they are.
  }
  // The rebuilt tree has to be put into the tab order again, and the buttons set for whatever row
  // is now selected.
  core_.Rebuild();
  PlaceTreeInTabOrder();
  EnableForSelection();
}

void NewCZDocumentDialog::OnHelpButton() { ShowDialogHelp(kNewPageHelpTopic, kHelpContextCommand); }

void NewCZDocumentDialog::OnOK() {
  CString title;
  titleBox_.GetWindowText(title);
  bool settingsChanged = false;
  bool made = false;
  {
    // The inner block ends the progress display before the dialog closes or the focus goes back to
    // the title.
    QVProgress progress(0, 1, NewPageText(u"NewPage/OnOK/message"), NewPageText(u"NewPage/OnOK/title"), kProgressStyle);
    made = core_.CreatePage(title, settingsChanged);
  }
  // Tested before made, so changed settings close the dialog as cancelled; any other failure keeps
  // it open with the title selected for retyping.
  if (settingsChanged) {
    OnCancel();
  } else if (made) {
    EndDialog(IDOK);
  } else {
    titleBox_.SetFocus();
    titleBox_.SetSel(0, -1);
  }
}

void NewCZDocumentDialog::OnCancel() {
  // The chosen row is kept on cancelling too; after a page is made, CreatePage has already saved
  // it.
  core_.SaveSelection();
  CorvelDialog::OnCancel();
}

void NewCZDocumentDialog::OnDestroy() {
  DeleteEmptyTemplateCopy();
  CorvelDialog::OnDestroy();
}

// The address is emptied first, so it stays empty when there is no frame or the dialog is
// cancelled. Opening uses the frame that was active before the dialog ran; if that frame has no
// state manager, the address is still returned with true.
bool RunNewPageDialog(CString& address, bool openIt) {
  address.Empty();
  CWnd* window = ActiveDocumentWindow();
  if (!window) return false;
  NewCZDocumentDialog dialog(window);
  if (dialog.DoModal() != IDOK) return false;
  address = dialog.Core().CreatedAddress();
  if (!address.IsEmpty() && openIt) {
    if (FileStateManager* states = FileStateManager::FromFrame(window)) states->SetURL(address);
  }
  return true;
}
