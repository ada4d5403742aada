/*
 * Hosts the new-page core inside the link dialog, lending it the tree slot and the dialog's shared
 * preview controls. The core judges the chosen entry, and its answer is broadcast to switch OK on
 * or off. Pressing OK runs Validate, which has the core create the page and then keeps its
 * address, so that the address survives later checks that fail. Without a core the page still
 * opens, but OK stays disabled.
 */
#include "dialogs/links/link_new_page_view.h"

#include "SiteManager/states/file_state_manager.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/commctrl/tree_kit.h"
#include "shell/controls/texts/static_hyperlink.h"

BEGIN_MESSAGE_MAP(CZLinkNewDocumentView, CZLinkPropertyView)
ON_CONTROL(EN_CHANGE, CZLinkNewDocumentView::kTitleBox, OnTitleChanged)
ON_MESSAGE(kHyperlinkClickedMessage, OnDescriptionLink)
END_MESSAGE_MAP()

CZLinkNewDocumentView::CZLinkNewDocumentView(const LinkPreviewControls& preview)
    : CZLinkPropertyView(kPageId, preview) {
  // The core comes from a factory slot that may be unset; that case is noted, and a missing core
  // makes the page unusable from the start.
  if (const auto make = GetLinkDialogNeighbours().makeNewPageCore)
    core_ = make();
  else
    NoteEmptySlot("LinkDialogNeighbours.makeNewPageCore", "the new-page core");
  usable_ = core_ != nullptr;
}

CZLinkNewDocumentView::~CZLinkNewDocumentView() = default;

BOOL CZLinkNewDocumentView::InitPage() {
  const BOOL made = CZLinkPropertyView::InitPage();
  if (core_) {
    FileStateManager* states = FileStateManager::GetActive();
    // The active page is the base for the core's entries; it is empty when no state manager is
    // active.
    const CString basePage = states ? states->GetURL(false, false) : CString();
    core_->AttachControls(this, kPageId, GetDlgItem(kTreeSlot), Preview().preview, Preview().description,
                          Preview().noPreviewText, Preview().previewFrame, basePage);
  }
  ClearDescription();
  return made;
}

void CZLinkNewDocumentView::RereadSelection() {
  usable_ = core_ && core_->OnItemSelected();
  BroadcastEnableOK(usable_);
}

bool CZLinkNewDocumentView::Activate() {
  // Resets the shared preview first, because without a core RereadSelection would leave another
  // page's preview standing.
  ShowNoPreview();
  RereadSelection();
  return true;
}

CWnd* CZLinkNewDocumentView::GetFirstControl() {
  CWnd* tree = core_ ? core_->Tree() : nullptr;
  return tree ? tree : GetDlgItem(kTitleBox);
}

bool CZLinkNewDocumentView::FocusMain() {
  CWnd* tree = core_ ? core_->Tree() : nullptr;
  if (!tree) return false;
  tree->SetFocus();
  return true;
}

CString CZLinkNewDocumentView::GetLinkAddress() {
  if (!madeAddress_.IsEmpty()) return madeAddress_;
  return core_ ? core_->CreatedAddress() : CString();
}

// The page does not exist yet while its title is typed, so the proposal is marked as having no
// address.
void CZLinkNewDocumentView::OnTitleChanged() { Propose(GetLinkAddress(), BoxText(kTitleBox), false); }

BOOL CZLinkNewDocumentView::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWnd* tree = core_ ? core_->Tree() : nullptr;
  // For a control's notification lParam holds its window, which tells the tree's codes from those
  // of other controls. All the tree's codes end here, even those not acted on.
  if (tree && lParam && reinterpret_cast<HWND>(lParam) == tree->m_hWnd) {
    const UINT code = HIWORD(wParam);
    if (code == kTreeKitSelectionChanged) RereadSelection();
    if (code == kTreeKitToggle || code == kTreeKitDoubleClick) core_->OnToggleItem();
    return TRUE;
  }
  return CZLinkPropertyView::OnCommand(wParam, lParam);
}

LRESULT CZLinkNewDocumentView::OnDescriptionLink(WPARAM, LPARAM lParam) {
  // The message carries a pointer to the link's text; a null one becomes an empty address.
  if (core_) core_->FollowLink(lParam ? CString(reinterpret_cast<const char16_t*>(lParam)) : CString());
  return 0;
}

bool CZLinkNewDocumentView::Validate() {
  const CString title = BoxText(kTitleBox);
  // A later check of the dialog may keep it open after the page was made:
  // another OK links the same page instead of making a second one.
  if (!madeAddress_.IsEmpty()) {
    Propose(madeAddress_, title, true);
    return true;
  }
  bool settingsChanged = false;
  if (core_ && core_->CreatePage(title, settingsChanged)) {
    madeAddress_ = core_->CreatedAddress();
    Propose(madeAddress_, title, true);
    return true;
  }
  // After a refusal the title is selected for retyping, unless the core reports that settings
  // changed during the attempt.
  if (!settingsChanged) {
    if (CWnd* box = GetDlgItem(kTitleBox)) {
      box->SetFocus();
      box->SendMessage(EM_SETSEL, 0, -1);
    }
  }
  return false;
}
