/*
 * Keeps the address, anchor, target and text of a link in step across one dialog and its five mode
 * pages. Typing in the address box hands the absolute address to the current page; a page's change
 * message writes the box back in relative form and reloads the anchor list. Flags such as
 * writingAddress_ and handingAddressToPage_ are raised around these writes to stop them from
 * echoing back. OnInitDialog creates the child windows, adds the modes and reads the selection
 * last, because that step needs the pages to find the mode that fits an existing link.
 */
#include "dialogs/links/insert_link_dialog.h"

#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/links/link_anchor_list.h"
#include "dialogs/links/link_computer_view.h"
#include "dialogs/links/link_email_view.h"
#include "dialogs/links/link_frame_names.h"
#include "dialogs/links/link_my_pages_view.h"
#include "dialogs/links/link_new_page_view.h"
#include "dialogs/links/link_web_view.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/range_text.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/line_ends.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "foundation/urls/url_escape.h"
#include "images/store/url_object_store.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_input.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/routines/script_selection.h"
#include "script/api/workflow/page_relative_url.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr char16_t kLinkDialogGroup[] = u"CZ Link Dialog";
constexpr char16_t kShowAdvancedValue[] = u"Show Advanced Section";
constexpr DWORD kLinkDialogHelpWithoutPage = 145123;
constexpr int kAdvancedHiddenImage = 1016;
constexpr int kAdvancedShownImage = 1017;
constexpr COLORREF kLinkDialogMask = 0xFF0000;
constexpr int kPreviewInset = 5;

// One row per mode, in the order of kModePages: AddModes uses one index for the rows, the ids and
// the page objects, so all three must change together.
struct LinkModeRow {
  const char16_t* labelKey;
  int image;
  int unusableImage;
};
constexpr LinkModeRow kLinkModeRows[] = {
    {u"link dialog/my pages mode", 895, 126},    {u"link dialog/new document mode", 892, 125},
    {u"link dialog/web address mode", 894, 894}, {u"link dialog/email address mode", 893, 893},
    {u"link dialog/my computer mode", 891, 891},
};

// The value is stored as the combo row's item data, so a row is recognised without comparing its
// localized label.
struct LinkTargetRow {
  const char16_t* key;
  int value;
};
constexpr LinkTargetRow kLinkTargetRows[] = {
    {u"link dialog/target default", kLinkTargetDefault},
    {u"link dialog/target entire window", kLinkTargetEntireWindow},
    {u"link dialog/target new window", kLinkTargetNewWindow},
};

CString LinkDialogUnescaped(const CString& address) {
  CString plain;
  UnescapeURL(address, plain, nullptr, -1);
  return plain;
}

// An address that normalizes to nothing is kept as given.
CString LinkDialogNormalizedSite(const CString& address) {
  CString normalized;
  NormalizeSiteURL(address, normalized);
  return normalized.IsEmpty() ? address : normalized;
}

// The control's rectangle in the dialog's client coordinates, ready for creating a child window in
// its place. Both corners are mapped as two points; a missing control gives an all-zero rectangle.
RECT LinkDialogRectOf(CWnd* dialog, int id) {
  RECT r{};
  if (CWnd* control = dialog->GetDlgItem(id)) {
    control->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

CorvelURLObject* LinkDialogImage(int number, COLORREF mask) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  return store ? store->GetResourceImage(number, mask) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(InsertLinkDialog, CorvelDialog)
ON_COMMAND(InsertLinkDialog::kHelp, OnHelpButton)
ON_COMMAND(InsertLinkDialog::kAdvanced, OnAdvancedButton)
ON_COMMAND(InsertLinkDialog::kRefresh, OnRefresh)
ON_CONTROL(EN_CHANGE, InsertLinkDialog::kLinkText, OnLinkTextChanged)
ON_CONTROL(CBN_EDITCHANGE, InsertLinkDialog::kAnchor, OnAnchorChanged)
ON_CONTROL(CBN_SELENDOK, InsertLinkDialog::kAnchor, OnAnchorChanged)
ON_CONTROL(EN_CHANGE, InsertLinkDialog::kAddress, OnAddressChanged)
ON_CONTROL(EN_KILLFOCUS, InsertLinkDialog::kAddress, OnAddressLeft)
ON_WM_DESTROY()
END_MESSAGE_MAP()

InsertLinkDialog::InsertLinkDialog(CWnd* parent, CorvelView* view, int modeIndex)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), view_(view), initialModeIndex_(modeIndex) {}

// Listeners are dropped first, while the pages they are attached to still exist. After OnDestroy
// the map is already empty, so this call then finds no page to touch.
InsertLinkDialog::~InsertLinkDialog() {
  StopListeningToPages();
  if (modeBar_ && modeBar_->m_hWnd) modeBar_->DestroyWindow();
  delete modeBar_;
  // The multi-page view owns and deletes the pages.
  delete pages_;
  if (preview_ && preview_->m_hWnd) preview_->DestroyWindow();
  delete preview_;
}

// Clearing the map makes a second call harmless and makes Page() answer null from then on.
void InsertLinkDialog::StopListeningToPages() {
  for (auto& [id, page] : pageMap_) {
    Listener<CZLinkPropertyView*, const CZLinkPropertyView::ChangeMsg&>::StopListeningTo(&page->changes);
    Listener<CZLinkPropertyView*, const CZLinkPropertyView::EnableOKMsg&>::StopListeningTo(&page->enableOK);
  }
  pageMap_.clear();
}

// The page view deletes its pages when its window goes, which is after this
// window's.
void InsertLinkDialog::OnDestroy() {
  StopListeningToPages();
  Listener<FrameBrowser*, long>::StopListeningToAll();
  CorvelDialog::OnDestroy();
}

// Null for an id without a page.
CZLinkPropertyView* InsertLinkDialog::Page(UINT pageId) const {
  const auto found = pageMap_.find(pageId);
  return found == pageMap_.end() ? nullptr : found->second;
}

CString InsertLinkDialog::AddressBoxText() const {
  CString text;
  GetDlgItemText(kAddress, text);
  return text;
}

// Setting the text raises EN_CHANGE at once; the flag makes OnAddressChanged ignore it, or the
// address would go back to the page as if the user had typed it.
void InsertLinkDialog::SetAddressBox(const CString& address) {
  writingAddress_ = true;
  SetDlgItemText(kAddress, address);
  writingAddress_ = false;
}

CString InsertLinkDialog::EditedPageAddress() {
  FileStateManager* states = FileStateManager::GetActive();
  return states ? states->GetURL(false, false) : CString();
}

CString InsertLinkDialog::DocumentAddress() const {
  if (!document_) return CString();
  // A page opened by its POSIX path has that path; the program's pages and
  // lists name it by the Windows form's address.
  const CString path = document_->GetPathName();
  // A document without a path answers with its own URL instead.
  if (path.IsEmpty()) return document_->GetDocumentURL();
  CString address;
  PathToFileURL(WindowsFormOfPath(path), address);
  return address;
}

CString InsertLinkDialog::Absolute(const CString& address) const {
  LinkAddressBases bases;
  bases.documentAddress = DocumentAddress();
  bases.pageAddress = EditedPageAddress();
  // With no active file state manager, or one without an address, the document's own address
  // serves as the page address too.
  if (bases.pageAddress.IsEmpty()) bases.pageAddress = bases.documentAddress;
  bases.normalizeSiteAddress = LinkDialogNormalizedSite;
  return AbsolutizeLinkAddress(address, bases);
}

CString InsertLinkDialog::Relative(const CString& absolute) const {
  const bool web = absolute.Left(7).CompareNoCase(u"http://") == 0;
  if (!web && absolute.Left(7).CompareNoCase(u"file://") != 0) return absolute;
  // A page of a site is compared with the page's folder through its local
  // copy.
  CString local = absolute;
  // The draft address is used for the folder comparison alone; the page-relative attempt below
  // starts from the original address.
  if (CString draft; web && GetDraftFileURL(absolute, kStateDraft, draft) == 0 && !draft.IsEmpty()) local = draft;
  const CString within = LinkAddressWithinOwnFolder(local, DocumentAddress());
  if (!within.IsEmpty()) return within;
  const CString relative = MakeURLRelativeToPage(absolute);
  return relative.IsEmpty() ? absolute : relative;
}

BOOL InsertLinkDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  ::GetWindowRect(m_hWnd, &savedDialog_);
  // These rectangles record the layout before the ShowAdvancedSection call below; taken later,
  // they would hold whatever layout that call leaves.
  savedBottomMarker_ = LinkDialogRectOf(this, kAdvancedBottom);
  savedHelp_ = LinkDialogRectOf(this, kHelp);
  savedOK_ = LinkDialogRectOf(this, IDOK);
  savedCancel_ = LinkDialogRectOf(this, IDCANCEL);
  savedAdvanced_ = LinkDialogRectOf(this, kAdvanced);
  advancedHiddenImage_ = LinkDialogImage(kAdvancedHiddenImage, kLinkDialogMask);
  advancedShownImage_ = LinkDialogImage(kAdvancedShownImage, kLinkDialogMask);
  advanced_.SubclassDlgItem(kAdvanced, this);
  anchorBox_.SubclassDlgItem(kAnchor, this);
  targetBox_.SubclassDlgItem(kTarget, this);
  refresh_.SubclassDlgItem(kRefresh, this);
  ShowAdvancedSection(pl::AppProfile().GetProfileBool(kLinkDialogGroup, kShowAdvancedValue, false), false);

  CreateChildren();
  AddModes();
  // The first mode is a starting state; ReadSelection may replace it once the link is known.
  modeBar_->SetMode(kModePages[0]);
  pages_->InitPages(true);
  SwitchMode(kModePages[0], false);
  // The dialog joins the bar's listeners after this broadcast, so the null bar and the id 0 do not
  // reach its own ListenToMessage.
  modeBar_->listeners.Broadcast(nullptr, 0);
  Listener<ModeButtonBar*, int>::ListenTo(&modeBar_->listeners);

  // Needs the pages and the combo boxes set up above, since it asks pages to take the link's
  // address and fills the target list.
  ReadSelection();
  advanced_.DetectDialogParent(this);
  refresh_.DetectDialogParent(this);
  // FALSE tells the dialog manager not to move the focus, which ReadSelection has placed when
  // there is a selection.
  return FALSE;
}

// The template holds slot controls whose rectangles position the real child windows, so moving a
// slot in the template moves the child.
void InsertLinkDialog::CreateChildren() {
  modeBar_ = new ModeButtonBar();
  modeBar_->Create(nullptr, u"Mode Button Bar", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                   LinkDialogRectOf(this, kModeBarSlot), this, kModeBarId);
  pages_ = new CMultiPageView(false);
  pages_->Create(nullptr, u"Property View", WS_CHILD | WS_VISIBLE, LinkDialogRectOf(this, kPageSlot), this,
                 kPageViewId);
  pages_->SetOwner(this);
  // The inset takes 5 pixels from each side: a frame of 110 x 90 leaves a thumbnail of 100 x 80.
  RECT previewArea = LinkDialogRectOf(this, kPreviewFrame);
  ::InflateRect(&previewArea, -kPreviewInset, -kPreviewInset);
  preview_ = new ThumbnailBrowserView();
  preview_->CreateEx(0, nullptr, u"Browser Thumbnail", WS_CHILD | WS_VISIBLE, previewArea.left, previewArea.top,
                     previewArea.right - previewArea.left, previewArea.bottom - previewArea.top, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kThumbnailBrowserId)));
  // The preview's browser reports when a page has loaded, which gives the anchor list a second
  // source.
  if (FrameBrowser* browser = preview_->Browser()) Listener<FrameBrowser*, long>::ListenTo(&browser->Notifications());
  description_.SubclassDlgItem(kDescription, this);
}

// Builds the pages and registers each with the mode bar, the page view, the listeners and the id
// map. The pages share one set of preview controls.
void InsertLinkDialog::AddModes() {
  const bool direct = IsDirectEditSiteURL(EditedPageAddress());
  LinkPreviewControls shared{preview_, GetDlgItem(kNoPreview), GetDlgItem(kPreviewFrame), &description_};
  CZLinkPropertyView* made[] = {new CZLinkMyPagesView(shared), new CZLinkNewDocumentView(shared),
                                new CZLinkWebAddressView(shared), new CZLinkEmailAddressView(shared),
                                new CZLinkMyComputerView(shared)};
  for (size_t i = 0; i < std::size(made); ++i) {
    // On a direct-edit site the first two modes, existing pages and new document, are disabled;
    // the other three stay usable, which is why their two images in the table are the same.
    const bool usable = i > 1 || !direct;
    const LinkModeRow& row = kLinkModeRows[i];
    modeBar_->AddMode(LinkDialogImage(usable ? row.image : row.unusableImage, kLinkDialogMask),
                      LookupLocalizedString(row.labelKey), static_cast<int>(kModePages[i]), 0, usable);
    pages_->AddPage(kModePages[i], made[i]);
    Listener<CZLinkPropertyView*, const CZLinkPropertyView::ChangeMsg&>::ListenTo(&made[i]->changes);
    Listener<CZLinkPropertyView*, const CZLinkPropertyView::EnableOKMsg&>::ListenTo(&made[i]->enableOK);
    pageMap_[kModePages[i]] = made[i];
  }
}

// Fills the dialog from the selection. Without a document or a selected run it returns early, and
// haveSelection_ is not set.
void InsertLinkDialog::ReadSelection() {
  document_ = view_ ? view_->GetCorvelDocument() : nullptr;
  const RunRange* range = view_ ? view_->GetSelectionRange() : nullptr;
  if (!document_ || !range || !range->start.run) return;
  haveSelection_ = true;
  // Two copies: openedRange_ keeps the selection as found for OnCancel, while workingRange_ may
  // grow to a whole word.
  openedRange_ = *range;
  workingRange_ = *range;
  // The list has to be filled before SelectTarget looks for the link's target in it.
  FillTargetCombo();

  CString href;
  UINT mode = kModePages[0];
  bool linked = false;
  if (SelectionCommand(*document_).GetLinkHrefAndTarget(workingRange_, href, linkTarget_) && !href.IsEmpty()) {
    linked = true;
    const CString address = LinkDialogUnescaped(href);
    const CString absolute = Absolute(address);
    const CString plain = WithoutFragmentAndQuery(absolute);
    // The web address page is the fallback when none of the candidates takes the address.
    mode = CZLinkWebAddressView::kPageId;
    // The order matters: the first page that accepts the address wins. The pages are asked without
    // fragment and query.
    for (UINT candidate : {kModePages[0], kModePages[1], kModePages[3], kModePages[4]}) {
      if (Page(candidate)->TakeAddress(plain)) {
        mode = candidate;
        break;
      }
    }
    // The box shows the link as the page has it, relative or not, so OK
    // without a change writes it back unchanged.
    SetDlgItemText(kAddress, address);
    writingAddress_ = true;
    SetDlgItemText(kAnchor, FragmentOf(absolute));
    writingAddress_ = false;
    if (HasQuery(absolute)) ShowAdvancedSection(true, false);
  } else if (workingRange_.IsCollapsed()) {
    WidenCaretToWord();
  }
  // The lookup may have written a target although there is no usable address; it must not carry
  // over to a new link.
  if (!linked) linkTarget_.Empty();
  // A caller's index within the table overrides the mode found above, so index 3 opens the email
  // page even for a link to a web address. An index outside it, such as -1, leaves the choice to
  // the link.
  const UINT chosen = initialModeIndex_ >= 0 && initialModeIndex_ < static_cast<int>(std::size(kModePages))
                          ? kModePages[initialModeIndex_]
                          : mode;
  // Called directly, as if the mode's button had been pressed. It hands the address box's content
  // to the page, so the box must be filled by now.
  ListenToMessage(modeBar_, static_cast<int>(chosen));
  modeBar_->currentMode = static_cast<int>(chosen);
  SelectTarget(linkTarget_);
  // Comes before the focus choice because it decides linkTextFixed_: a hidden or disabled text
  // field cannot take the focus, so the page's main control gets it, or Help if there is none.
  ShowLinkText();
  if (!linkTextFixed_) {
    GotoDlgCtrl(GetDlgItem(kLinkText));
  } else if (!CurrentPage() || !CurrentPage()->FocusMain()) {
    GotoDlgCtrl(GetDlgItem(kHelp));
  }
  UpdatePreview();
}

// Grows a bare caret to the word around it, so the link covers that word. In "first words" a caret
// at offset 8 selects "words"; at offset 6, on the word's edge, the caret stays as it is.
void InsertLinkDialog::WidenCaretToWord() {
  const HTMLTagRules& rules = WritingTagRules();
  // The enclosing block limits the search, so a word is not joined with text of the next
  // paragraph. Outside any block the body is the limit.
  Run* block = workingRange_.start.FindEnclosingTagInSet(rules.BlockTags(), true);
  if (!block) block = document_->GetBodyRun();
  if (!block) return;
  RunPos limitStart, limitEnd, wordStart, wordEnd;
  limitStart.Set(block, kOffsetInsideStart);
  limitEnd.Set(block, kOffsetInsideEnd);
  FindWordBounds(limitStart, limitEnd, workingRange_.start, &wordStart, &wordEnd, true);
  if (!wordStart.run || !wordEnd.run) return;
  if (RunPos::SameNormalized(wordStart, workingRange_.start) || RunPos::SameNormalized(wordEnd, workingRange_.start))
    return;
  workingRange_.start = wordStart;
  workingRange_.end = wordEnd;
  // Shows the widened range in the document while the dialog is open; the flag below makes
  // OnCancel undo it.
  SetScriptSelection(document_, workingRange_, false, false);
  restoreSelectionOnCancel_ = true;
}

// Decides whether the link text can be edited. A bare caret leaves an empty, editable field; a
// selection holding more than inline text hides the field; selected text is shown but disabled.
void InsertLinkDialog::ShowLinkText() {
  if (!haveSelection_ || workingRange_.IsCollapsed()) return;
  if (!RangeHoldsOnlyInlineText(workingRange_, WritingTagRules())) {
    SetDlgItemText(kLinkTextLabel, LookupLocalizedString(u"link dialog/selected object"));
    GetDlgItem(kLinkText)->ShowWindow(SW_HIDE);
    linkTextFixed_ = true;
    return;
  }
  CString raw, text;
  // The text is collapsed for display, so line ends and runs of spaces in the source do not show
  // in the one-line field.
  GetRangeText(workingRange_, raw, kLineEndCRLF);
  CollapseWhitespace(raw, text);
  writingLinkText_ = true;
  SetDlgItemText(kLinkText, text);
  writingLinkText_ = false;
  if (!text.IsEmpty()) {
    GetDlgItem(kLinkText)->EnableWindow(FALSE);
    linkTextFixed_ = true;
  }
  // Also set when the text came out empty: the field then stays editable, and the flag keeps page
  // messages from filling it.
  userTypedText_ = true;
}

int InsertLinkDialog::ListenToMessage(ModeButtonBar*, int pageId) {
  CZLinkPropertyView* page = Page(static_cast<UINT>(pageId));
  if (!page) return 0;
  const CString absolute = Absolute(AddressBoxText());
  const bool plain = page->PageId() == CZLinkMyPagesView::kPageId || page->PageId() == CZLinkMyComputerView::kPageId;
  handingAddressToPage_ = true;
  page->TakeAddress(plain ? WithoutFragmentAndQuery(absolute) : absolute);
  handingAddressToPage_ = false;
  SwitchMode(static_cast<UINT>(pageId), false);
  return 0;
}

// Shows a page and sets the dialog's controls to what it allows. If the page view refuses the
// change, the method leaves before currentMode_ or a control is touched.
void InsertLinkDialog::SwitchMode(UINT pageId, bool selectButton) {
  CZLinkPropertyView* page = Page(pageId);
  if (!page) return;
  // The page already shown has no selection change to go through, so it is activated directly.
  if (pages_->CurrentId() == pageId) {
    page->Activate();
  } else if (!pages_->SelectPage(pageId) || pages_->CurrentId() != pageId) {
    return;
  }
  currentMode_ = pageId;
  if (selectButton) modeBar_->SetMode(static_cast<int>(pageId));
  GetDlgItem(IDOK)->EnableWindow(page->EnablesOK());
  GetDlgItem(kAddress)->EnableWindow(page->EnablesAddress());
  GetDlgItem(kAnchor)->EnableWindow(page->EnablesAnchor());
  GetDlgItem(kTarget)->EnableWindow(page->EnablesTarget());
  // Enabling and disabling the fields above may change which control follows the pages.
  UpdateTabNeighbours();
}

// The control that Tab reaches after the page: the first enabled field of the advanced section if
// that is shown, otherwise the refresh button.
HWND InsertLinkDialog::ControlAfterPages() const {
  if (advancedShown_) {
    for (int id : {kAddress, kAnchor, kTarget})
      if (::IsWindowEnabled(::GetDlgItem(m_hWnd, id))) return ::GetDlgItem(m_hWnd, id);
  }
  return ::GetDlgItem(m_hWnd, kRefresh);
}

void InsertLinkDialog::UpdateTabNeighbours() {
  if (pages_ && pages_->m_hWnd) pages_->SetFocusWindows(::GetDlgItem(m_hWnd, kLinkText), ControlAfterPages());
}

// Carries Tab across the borders between the dialog's controls, the page and the mode bar. Tab
// goes from the link text into the page and from Cancel round to the mode bar; Shift+Tab goes the
// opposite way, from the control after the pages to the page's last control and from the link text
// to the last mode button. False leaves the key to normal dialog handling.
bool InsertLinkDialog::MoveTabFocus(HWND from, bool backward) {
  // A combo box's focus may sit in its edit child, so children count as the control itself.
  const auto within = [from](HWND control) { return control && (from == control || ::IsChild(control, from)); };
  CZLinkPropertyView* page = CurrentPage();
  CWnd* first = page ? page->GetFirstControl() : nullptr;
  CWnd* last = page ? page->GetLastControl() : nullptr;
  if (!backward && within(::GetDlgItem(m_hWnd, kLinkText)) && first) {
    first->SetFocus();
  } else if (!backward && within(::GetDlgItem(m_hWnd, IDCANCEL))) {
    modeBar_->FocusFirstButton();
  } else if (backward &&
             (within(::GetDlgItem(m_hWnd, kLinkText)) || (linkTextFixed_ && first && within(first->m_hWnd)))) {
    modeBar_->FocusLastButton();
  } else if (backward && within(ControlAfterPages()) && last) {
    last->SetFocus();
  } else {
    return false;
  }
  return true;
}

// The user typed an address: the anchor box shows its fragment and the current page takes the
// address. The web and email pages get it whole, the others without fragment and query.
void InsertLinkDialog::OnAddressChanged() {
  if (writingAddress_ || !CurrentPage()) return;
  const CString absolute = Absolute(AddressBoxText());
  writingAddress_ = true;
  SetDlgItemText(kAnchor, FragmentOf(absolute));
  writingAddress_ = false;
  const bool whole = currentMode_ == CZLinkWebAddressView::kPageId || currentMode_ == CZLinkEmailAddressView::kPageId;
  // While this is set, the page's change message does not rewrite the box the user is typing in.
  handingAddressToPage_ = true;
  CurrentPage()->TakeAddress(whole ? absolute : WithoutFragmentAndQuery(absolute));
  handingAddressToPage_ = false;
}

void InsertLinkDialog::OnAnchorChanged() {
  if (writingAddress_) return;
  CComboBox* box = &anchorBox_;
  CString anchor;
  // A chosen row is read from the list, because the edit part may not show it yet when
  // CBN_SELENDOK arrives.
  const int selected = static_cast<int>(box->SendMessage(CB_GETCURSEL));
  if (selected >= 0) {
    // The placeholder stands for anchors not yet read and is no anchor itself, so choosing it
    // leaves the address alone.
    if (box->SendMessage(CB_GETITEMDATA, selected) == kLinkAnchorPlaceholderRow) return;
    box->GetLBText(selected, anchor);
  } else {
    box->GetWindowText(anchor);
  }
  const CString address = WithFragment(AddressBoxText(), anchor);
  // Written through SetAddressBox, since OnAddressChanged would otherwise overwrite the anchor box
  // while the user is typing in it.
  SetAddressBox(LinkDialogUnescaped(Relative(Absolute(address))));
}

// Emptying the field clears userTypedText_, so the page's suggested text can fill it again.
void InsertLinkDialog::OnLinkTextChanged() {
  if (writingLinkText_) return;
  CString text;
  GetDlgItemText(kLinkText, text);
  userTypedText_ = !text.IsEmpty();
}

// The page reports a new choice. Its text is used unless the user has typed one or the selection
// fixes it.
int InsertLinkDialog::ListenToMessage(CZLinkPropertyView* page, const CZLinkPropertyView::ChangeMsg& message) {
  if (!linkTextFixed_ && !userTypedText_) {
    writingLinkText_ = true;
    SetDlgItemText(kLinkText, message.linkText);
    writingLinkText_ = false;
  }
  if (!message.hasAddress) return 0;
  CString address = message.address;
  if (!address.IsEmpty()) {
    // The relative form is for the box alone; the anchor base and the anchor list below use the
    // address as the page sent it.
    const CString relative = MakeURLRelativeToPage(address);
    if (!relative.IsEmpty()) address = relative;
  }
  page->SetAnchorBase(message.address);
  if (!handingAddressToPage_) SetAddressBox(LinkDialogUnescaped(address));
  LoadAnchors(message.address);
  return 0;
}

// Lists the anchors of the page at the address. If they cannot be loaded, the list is cleared and,
// when online, gets one placeholder row.
void InsertLinkDialog::LoadAnchors(const CString& address) {
  writingAddress_ = true;
  // While this is false, a finished preview may fill the list instead.
  anchorsLoaded_ = false;
  if (!LoadLinkAnchorsOfPage(anchorBox_, Absolute(address))) {
    ClearLinkAnchors(anchorBox_);
    if (IsWorkingOnline())
      anchorBox_.SetItemData(anchorBox_.AddString(LookupLocalizedString(u"link dialog/anchor scan")),
                             kLinkAnchorPlaceholderRow);
  } else {
    // An empty list, or a first row that is not an anchor row, does not count as loaded.
    anchorsLoaded_ = anchorBox_.GetCount() > 0 && anchorBox_.GetItemData(0) == kLinkAnchorRow;
  }
  writingAddress_ = false;
}

// Second source of anchors: when the preview has finished loading, its markup fills the list
// unless LoadAnchors already did. Empty markup leaves the list as it is.
int InsertLinkDialog::ListenToMessage(FrameBrowser* browser, long code) {
  if (code != kBrowserDocumentComplete || closing_ || anchorsLoaded_ || !browser) return 0;
  const CString markup = browser->PageSource();
  if (markup.IsEmpty()) return 0;
  writingAddress_ = true;
  anchorsLoaded_ = FillLinkAnchorsFromMarkup(anchorBox_, markup);
  writingAddress_ = false;
  return 0;
}

int InsertLinkDialog::ListenToMessage(CZLinkPropertyView*, const CZLinkPropertyView::EnableOKMsg& message) {
  GetDlgItem(IDOK)->EnableWindow(message.enable);
  return 0;
}

// Brings the preview up to date with the address box. The new document page has its own selection
// to show, so it is asked to reread that instead.
void InsertLinkDialog::UpdatePreview() {
  if (closing_ || updatingPreview_ || !CurrentPage()) return;
  // Guards against re-entry: messages raised while a preview is being loaded must not start
  // another one.
  updatingPreview_ = true;
  if (currentMode_ == CZLinkNewDocumentView::kPageId) {
    static_cast<CZLinkNewDocumentView*>(CurrentPage())->RereadSelection();
  } else {
    CString typed = AddressBoxText();
    typed.Trim();
    const CString absolute = Absolute(typed);
    // An unchanged address is not loaded again unless OnRefresh asked for it.
    if (absolute != CurrentPage()->GetPreviewAddress() || forceRefresh_) {
      CurrentPage()->ShowPreview(absolute);
      LoadAnchors(absolute);
    }
  }
  forceRefresh_ = false;
  updatingPreview_ = false;
}

// Ignored while a preview is in progress. The flag makes UpdatePreview reload even the same
// address.
void InsertLinkDialog::OnRefresh() {
  if (updatingPreview_ || !CurrentPage() || CurrentPage()->IsPreviewBusy()) return;
  forceRefresh_ = true;
  UpdatePreview();
}

void InsertLinkDialog::FillTargetCombo() {
  CComboBox* box = const_cast<CComboBox*>(&targetBox_);
  box->ResetContent();
  for (const LinkTargetRow& row : kLinkTargetRows) {
    const int item = box->AddString(LookupLocalizedString(row.key));
    box->SetItemData(item, static_cast<DWORD_PTR>(row.value));
  }
  const CString page = EditedPageAddress();
  // Frame rows share one value, kLinkTargetFrame, so their text is what tells them apart.
  for (const CString& frame : FrameNamesOfParentFrameset(page.IsEmpty() ? DocumentAddress() : page))
    box->SetItemData(box->AddString(frame), static_cast<DWORD_PTR>(kLinkTargetFrame));
}

// A value of zero or more is matched by item data; below zero the target is a frame name, compared
// with the frame rows without regard to case.
void InsertLinkDialog::SelectTarget(const CString& target) {
  CComboBox* box = const_cast<CComboBox*>(&targetBox_);
  const int wanted = LinkTargetValueOf(target);
  for (int item = 0; item < box->GetCount(); ++item) {
    const int value = static_cast<int>(box->GetItemData(item));
    CString text;
    box->GetLBText(item, text);
    if ((wanted >= 0 && value == wanted) ||
        (wanted < 0 && value == kLinkTargetFrame && text.CompareNoCase(target) == 0)) {
      box->SetCurSel(item);
      return;
    }
  }
  // A target with no row is kept as plain text, so GetTarget returns it unchanged.
  box->SetCurSel(-1);
  box->SetWindowText(target);
}

CString InsertLinkDialog::GetTarget() const {
  CComboBox* box = const_cast<CComboBox*>(&targetBox_);
  CString typed;
  box->GetWindowText(typed);
  const int item = box->GetCurSel();
  CString itemText;
  if (item >= 0) box->GetLBText(item, itemText);
  // Text typed over a chosen item replaces it, whether or not the box
  // dropped its selection.
  if (item < 0 || itemText != typed) return typed;
  // An untouched row is translated from its value, as the label of a fixed row is localized text
  // and not a target.
  return LinkTargetFor(static_cast<int>(box->GetItemData(item)), itemText);
}

void InsertLinkDialog::OnHelpButton() {
  const DWORD topic = CurrentPage() ? CurrentPage()->GetHelpId() + kPageHelpBase : kLinkDialogHelpWithoutPage;
  ShowDialogHelp(topic, kHelpContextCommand);
}

// These keys are handled before the focused control sees them, so Return and Escape work from
// inside the pages too.
BOOL InsertLinkDialog::PreTranslateMessage(MSG* msg) {
  // A negative key state means Shift is held down, which turns the move backward.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && MoveTabFocus(::GetFocus(), ::GetKeyState(VK_SHIFT) < 0))
    return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnOK();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    OnCancel();
    return TRUE;
  }
  return CorvelDialog::PreTranslateMessage(msg);
}

// Puts back the bare caret if WidenCaretToWord had selected a word.
void InsertLinkDialog::OnCancel() {
  if (restoreSelectionOnCancel_ && document_) SetScriptSelection(document_, openedRange_, false, false);
  Close(IDCANCEL);
}

void InsertLinkDialog::Close(int result) {
  // Set before the preview is stopped, so a late notification from its browser is ignored.
  closing_ = true;
  if (preview_ && preview_->m_hWnd) preview_->Stop();
  EndDialog(result);
}

// Modal: the call returns after the dialog has closed, and the dialog object lives no longer than
// that.
void ShowInsertLinkDialog(int modeIndex) {
  CorvelView* view = GetActiveCorvelView();
  InsertLinkDialog dialog(GetActiveCorvelFrame(), view, modeIndex);
  dialog.DoModal();
}
