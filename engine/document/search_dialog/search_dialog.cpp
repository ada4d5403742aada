// The find/replace window: creation, the option boxes and their rules, the
// buttons, busy phases and closing.
#include "engine/document/search_dialog/search_dialog.h"

#include "engine/document/search/search_query.h"
#include "engine/document/search_dialog/search_dialog_ids.h"
#include "platform/base/strings/chartype.h"
#include "platform/base/system/show_window.h"
#include "platform/dlg/ddx.h"
#include "platform/gdi/wingdi.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/commands.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/windows/window_pos.h"

using namespace search_dialog_ids;

namespace {

// The characters that whole-word searching escapes, the backslash first so
// that no escape is escaped twice.
constexpr char16_t kWordEscapes[] = u"\\*?+[](){}^$|,.";

// Whole-word searching sets \b at both ends of the text, and that marks a boundary between a word
// character and another. UpdateWholeWordBox uses this test to refuse texts with other characters.
bool IsWordCharacter(char16_t c) { return c == u'_' || _istalnum(c); }

}  // namespace

// The controls of the condition rows share one range of IDs, so the range entries at the end route
// their messages to common handlers, however many rows there are.
BEGIN_MESSAGE_MAP(SearchDialog, CDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(kRebuildRowsMessage, OnRebuildMessage)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
ON_CONTROL(BN_CLICKED, kFindNext, OnFindNext)
ON_CONTROL(BN_CLICKED, kReplace, OnReplace)
ON_CONTROL(BN_CLICKED, kReplaceAll, OnReplaceAll)
ON_CONTROL(BN_CLICKED, kFindAll, OnFindAll)
ON_CONTROL(BN_CLICKED, kSaveQuery, OnSaveQuery)
ON_CONTROL(BN_CLICKED, kLoadQuery, OnLoadQuery)
ON_CONTROL(BN_CLICKED, kHelp, OnHelp)
ON_CONTROL(BN_CLICKED, kClose, OnCloseButton)
ON_CONTROL(BN_CLICKED, kBrowse, OnBrowse)
ON_CONTROL(BN_CLICKED, kAddRow, AddConditionRow)
ON_CONTROL(BN_CLICKED, kRemoveRow, RemoveConditionRow)
ON_CONTROL(BN_CLICKED, kRegExpBox, OnRegExpBox)
ON_CONTROL(CBN_SELCHANGE, kSearchIn, OnSearchInChanged)
ON_CONTROL(CBN_SETFOCUS, kSearchIn, OnSearchInFocus)
ON_CONTROL(EN_SETFOCUS, kFolderPath, OnSearchInFocus)
ON_CONTROL(EN_CHANGE, kFolderPath, OnSettingTextChanged)
ON_CONTROL(EN_CHANGE, kRowPlaceholder, OnSettingTextChanged)
ON_CONTROL(EN_CHANGE, kReplaceTextBox, OnReplaceTextChanged)
ON_CONTROL(CBN_SELCHANGE, kActionList, OnActionChanged)
ON_CONTROL(CBN_SELCHANGE, kNameList, OnActionAttributeChanged)
ON_CONTROL(CBN_EDITCHANGE, kNameList, OnActionAttributeChanged)
ON_CONTROL_RANGE(CBN_SELCHANGE, kFirstRowControl, kLastRowControl, OnRowControlChanged)
ON_CONTROL_RANGE(CBN_EDITCHANGE, kFirstRowControl, kLastRowControl, OnRowControlChanged)
ON_CONTROL_RANGE(EN_CHANGE, kFirstRowControl, kLastRowControl, OnRowControlChanged)
ON_CONTROL_RANGE(CBN_SETFOCUS, kFirstRowControl, kLastRowControl, OnRowControlFocus)
ON_CONTROL_RANGE(EN_SETFOCUS, kFirstRowControl, kLastRowControl, OnRowControlFocus)
ON_CONTROL_RANGE(CBN_KILLFOCUS, kFirstRowControl, kLastRowControl, OnRowControlKillFocus)
ON_CONTROL_RANGE(EN_KILLFOCUS, kFirstRowControl, kLastRowControl, OnRowControlKillFocus)
END_MESSAGE_MAP()

LRESULT CSearchDialogEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Shift+Enter puts a line break into the text, while Enter alone is left to the dialog. The high
  // bit of GetKeyState tells that the key is down.
  const bool shiftEnter = wParam == VK_RETURN && (GetKeyState(VK_SHIFT) & 0x8000);
  // The dialog manager asks this before it handles a key, with the key in wParam. Claiming all
  // keys here keeps it from using Enter to press the default button.
  if (message == WM_GETDLGCODE && shiftEnter) return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN && shiftEnter) {
    ReplaceSel(u"\r\n", TRUE);
    return 0;
  }
  // The key press also produces a character message; passing it on would add a second line break
  // after the one inserted above.
  if (message == WM_CHAR && wParam == u'\r' && (GetKeyState(VK_SHIFT) & 0x8000)) return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}

// Looks from the right, so gaps between columns do not matter; -1 means that the row has no
// controls.
int QueryRow::LastColumn() const {
  for (int column = 3; column >= 0; --column)
    if (controls[column]) return column;
  return -1;
}

SearchDialog::SearchDialog() { QueryNames::Get(); }

// The rows hold plain pointers that the dialog owns, and an unused column is null, which delete
// accepts. The status label does not own the bold font, so it is released here.
SearchDialog::~SearchDialog() {
  for (QueryRow& row : rows_)
    for (CWnd* control : row.controls) delete control;
  if (boldFont_) DeleteObject(boldFont_);
}

// The context handed to Create together with this callback must be a SearchContext, since the
// pointer is cast without a check. The callback below differs in the flag it passes on.
void SearchDialog::NotifySearchContext(int code, void* context) {
  static_cast<SearchContext*>(context)->DoCommand(code, false);
}

void SearchDialog::RecordedSearchCallback(int code, void* context) {
  static_cast<SearchContext*>(context)->DoCommand(code, true);
}

bool SearchDialog::PickUpSelection(SearchContext& context, ISearchView* view, CString* text) {
  // Emptied first, so every false return leaves the caller with an empty text.
  text->Empty();
  if (!view || !view->GetSearchedDocument()) return false;
  CorvelDocSearcher searcher(context);
  searcher.AttachView(view);
  searcher.TakeViewSelection();
  *text = searcher.GetMatchText(false);
  // The range is remembered even when the selection holds no text and the result is false.
  pickedRange_ = searcher.Current();
  return !text->IsEmpty();
}

BOOL SearchDialog::Create(SearchNotifyFn notify, void* context, bool findOnly, bool restrictFirst, int word1,
                          bool restrictSecond, int word2, const CString& folder, RunFactory* factory, Run* queryRoot,
                          ReplaceRecord* replace, bool show) {
  // The members must be filled before CDialog::Create, which runs OnInitDialog before it returns;
  // that already reads findOnly_ and folder_ and sends a notification through notify_.
  notify_ = notify;
  context_ = context;
  findOnly_ = findOnly;
  restrictFirst_ = restrictFirst;
  word1_ = word1;
  restrictSecond_ = restrictSecond;
  word2_ = word2;
  folder_ = folder;
  factory_ = factory;
  queryRoot_ = queryRoot;
  replace_ = replace;
  show_ = show;
  m_nIDHelp = kSearchDialogTemplate;
  if (!CDialog::Create(kSearchDialogTemplate, nullptr)) return FALSE;
  if (show) ShowWindow(SW_RESTORE);
  return TRUE;
}

CString SearchDialog::LoadText(int id) const {
  CString text;
  text.LoadString(static_cast<UINT>(id));
  return text;
}

void SearchDialog::Notify(int code) {
  if (notify_) notify_(code, context_);
}

// Runs in both directions: to fill the window from the members and to read it back. The
// DDX_Control lines tie the members to their windows the first time through.
void SearchDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kClose, close_);
  DDX_Control(pDX, kReplaceLabel, replaceLabel_);
  DDX_Control(pDX, kStatus, status_);
  DDX_Control(pDX, kReplacePlaceholder, replacePlaceholder_);
  DDX_Control(pDX, kRowPlaceholder, rowPlaceholder_);
  DDX_Text(pDX, kRowPlaceholder, placeholderText_);
  DDX_Control(pDX, kFindLabel, findLabel_);
  DDX_Control(pDX, kFolderPath, folderBox_);
  DDX_Text(pDX, kFolderPath, folder_);
  DDX_Control(pDX, kScopeDetail, scopeDetail_);
  DDX_Control(pDX, kSearchIn, searchIn_);
  DDX_Control(pDX, kReplaceAll, replaceAllButton_);
  DDX_Control(pDX, kReplace, replaceButton_);
  DDX_Control(pDX, kFindNext, findNextButton_);
  DDX_Control(pDX, kFindAll, findAllButton_);
  DDX_Control(pDX, kMatchCaseBox, matchCaseBox_);
  DDX_Check(pDX, kMatchCaseBox, matchCase_);
  DDX_Control(pDX, kIgnoreWhitespaceBox, ignoreWhitespaceBox_);
  DDX_Check(pDX, kIgnoreWhitespaceBox, ignoreWhitespace_);
  DDX_Control(pDX, kRegExpBox, regExpBox_);
  DDX_Check(pDX, kRegExpBox, useRegExp_);
  DDX_Control(pDX, kWholeWordBox, wholeWordBox_);
  DDX_Check(pDX, kWholeWordBox, wholeWord_);
  DDX_Control(pDX, kHelp, help_);
  DDX_Control(pDX, kBrowse, browse_);
  DDX_Control(pDX, kSaveQuery, saveQuery_);
  DDX_Control(pDX, kLoadQuery, loadQuery_);
  DDX_Control(pDX, kProgress, progress_);
  DDX_Control(pDX, kAddRow, addRow_);
  DDX_Control(pDX, kRemoveRow, removeRow_);
}

BOOL SearchDialog::OnInitDialog() {
  // Must come first: it runs DoDataExchange, and until then the control members used below have no
  // windows.
  CDialog::OnInitDialog();
  folderBox_.EnableWindow(FALSE);
  scopeDetail_.SetWindowText(u"");
  status_.SetWindowText(u"");
  for (int id : {kFolderPath, kScopeDetail, kSearchIn, kUnusedLabel1, kIgnoreWhitespaceBox, kRegExpBox, kWholeWordBox,
                 kBrowse, kSaveQuery, kLoadQuery, kAddRow, kRemoveRow, kFindAll, kUnusedLabel2, kUnusedLabel3,
                 kUnusedLabel4, kUnusedLabel5})
    GetDlgItem(id)->ShowWindow(SW_HIDE);

  searchIn_.ResetContent();
  static constexpr int kScopes[][2] = {{10799, 0}, {10872, 1}, {10800, 2}, {10827, 3}, {10869, 4}, {10825, 5}};
  for (const auto& scope : kScopes) {
    const int at = searchIn_.AddString(LoadText(scope[0]));
    // The scope number travels as item data, so OnSearchInChanged can tell the scopes apart
    // without relying on their places in the list.
    searchIn_.SetItemData(at, static_cast<DWORD_PTR>(scope[1]));
  }
  SetWindowText(LoadText(kTextTitle));

  // The replace text box covers its placeholder and follows it in tab order.
  const RECT place = ItemRect(&replacePlaceholder_);
  replaceText_ = std::make_unique<CSearchDialogEdit>();
  replaceText_->CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, place.left,
                         place.top, place.right - place.left, 45, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kReplaceTextBox)));
  // A window made in code starts with the system font, not the dialog's, so the dialog's font is
  // handed over.
  replaceText_->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
  ::SetWindowPos(replaceText_->m_hWnd, replacePlaceholder_.m_hWnd, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  CreateActionRow();
  // Needs the replace text box created above, because it measures that box's position.
  if (findOnly_) FindOnlyRearrangement();
  MeasureGeometry();
  RebuildRows();

  progress_.ShowWindow(SW_HIDE);
  initialised_ = true;
  LOGFONTW bold{};
  // Fails when the dialog has no font of its own; the status line then keeps its ordinary look and
  // boldFont_ stays unset.
  if (GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof bold, &bold)) {
    bold.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirectW(&bold);
    status_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), TRUE);
  }
  searchIn_.SetCurSel(1);
  // SetCurSel sends no selection message, so the handler is called by hand to bring the other
  // controls into step.
  OnSearchInChanged();
  folderBox_.SetWindowText(folder_);
  findLabel_.ShowWindow(SW_SHOW);
  RestorePlacement();
  // FALSE tells the dialog manager not to set the focus to the first control itself.
  return FALSE;
}

void SearchDialog::FindOnlyRearrangement() {
  for (CWnd* control : {static_cast<CWnd*>(&replaceLabel_), static_cast<CWnd*>(replaceText_.get()),
                        static_cast<CWnd*>(&replaceButton_), static_cast<CWnd*>(&replaceAllButton_)}) {
    control->ShowWindow(SW_HIDE);
    control->EnableWindow(FALSE);
  }
  const RECT replaceAt = ItemRect(&replaceButton_);
  const RECT replaceAllAt = ItemRect(&replaceAllButton_);
  const RECT closeAt = ItemRect(&close_);
  const RECT helpAt = ItemRect(&help_);
  // Close and Help move into the places of the two hidden replace buttons but keep their own
  // sizes.
  close_.MoveWindow(replaceAt.left, replaceAt.top, closeAt.right - closeAt.left, closeAt.bottom - closeAt.top);
  help_.MoveWindow(replaceAllAt.left, replaceAllAt.top, helpAt.right - helpAt.left, helpAt.bottom - helpAt.top);
  // The height that hiding the replace text box frees, measured from the top of the row
  // placeholder: tops at 150 and 60 give 90. The controls below are moved by that amount.
  const int distance = ItemRect(replaceText_.get()).top - ItemRect(&rowPlaceholder_).top;
  for (int id : {kMatchCaseBox, kUnusedLabel1, kSaveQuery, kLoadQuery, kIgnoreWhitespaceBox, kRegExpBox, kWholeWordBox,
                 kProgress})
    MoveUp(GetDlgItem(id), distance);
}

// ---- option boxes ----

bool SearchDialog::GetMatchCase() {
  ReadBoxes();
  return matchCase_ != 0;
}
bool SearchDialog::GetIgnoreWhitespace() {
  ReadBoxes();
  // A disabled box counts as off even when it still shows a check mark. The mark is kept so that
  // the choice returns when the box is enabled again.
  return ignoreWhitespace_ != 0 && ignoreWhitespaceBox_.IsWindowEnabled();
}
bool SearchDialog::GetUseRegExp() {
  ReadBoxes();
  return useRegExp_ != 0;
}
bool SearchDialog::GetWholeWord() {
  ReadBoxes();
  return wholeWord_ != 0 && wholeWordBox_.IsWindowEnabled();
}
void SearchDialog::GetFolderPath(CString& out) {
  ReadBoxes();
  folderBox_.GetWindowText(out);
}

SearchOptions SearchDialog::GetOptions() {
  SearchOptions options;
  // Each getter reads the boxes anew, so during a whole-word override the options show the
  // overridden settings.
  options.matchCase = GetMatchCase();
  options.ignoreWhitespace = GetIgnoreWhitespace();
  options.useRegExp = GetUseRegExp();
  options.wholeWord = GetWholeWord();
  return options;
}

void SearchDialog::ShowOptions(const SearchOptions& options) {
  matchCaseBox_.SetCheck(options.matchCase ? BST_CHECKED : BST_UNCHECKED);
  ignoreWhitespaceBox_.SetCheck(options.ignoreWhitespace ? BST_CHECKED : BST_UNCHECKED);
  regExpBox_.SetCheck(options.useRegExp ? BST_CHECKED : BST_UNCHECKED);
  wholeWordBox_.SetCheck(options.wholeWord ? BST_CHECKED : BST_UNCHECKED);
  // SetCheck sends no click message, so the members are read and the rules between the boxes
  // applied by hand.
  ReadBoxes();
  UpdateWholeWordBox();
  UpdateIgnoreWhitespaceBox();
  OnRegExpClicked();
}

CString SearchDialog::FirstRowText() const {
  CString text;
  // The search text sits in the second control of the first row; without that row or control the
  // result is empty.
  if (!rows_.empty() && rows_[0].controls[1]) rows_[0].controls[1]->GetWindowText(text);
  return text;
}

void SearchDialog::UpdateWholeWordBox() {
  if (rows_.empty() || !rows_[0].controls[1]) return;
  const CString text = FirstRowText();
  for (int i = 0; i < text.GetLength(); ++i) {
    // One character outside letters, digits and underscore is enough: "foo_1" keeps the box
    // enabled, "foo bar" disables it. An empty text passes and enables it.
    if (!IsWordCharacter(text[i])) {
      wholeWordBox_.EnableWindow(FALSE);
      wholeWord_ = 0;
      return;
    }
  }
  wholeWordBox_.EnableWindow(TRUE);
  wholeWord_ = wholeWordBox_.GetCheck() == BST_CHECKED;
}

void SearchDialog::UpdateIgnoreWhitespaceBox() {
  if (rows_.empty() || !rows_[0].controls[1]) return;
  const CString text = FirstRowText();
  // An empty text does not count as spaces only, so it leaves the box available. Just the space
  // character counts here; a tab makes the text an ordinary one.
  bool spacesOnly = !text.IsEmpty();
  for (int i = 0; i < text.GetLength() && spacesOnly; ++i) spacesOnly = text[i] == u' ';
  if (spacesOnly || useRegExp_) {
    ignoreWhitespaceBox_.EnableWindow(FALSE);
    ignoreWhitespace_ = 0;
  } else {
    ignoreWhitespaceBox_.EnableWindow(TRUE);
    ignoreWhitespace_ = ignoreWhitespaceBox_.GetCheck() == BST_CHECKED;
  }
}

void SearchDialog::OnRegExpClicked() {
  const bool checked = regExpBox_.GetCheck() == BST_CHECKED;
  ignoreWhitespaceBox_.EnableWindow(!checked);
  ignoreWhitespace_ = checked ? 0 : ignoreWhitespaceBox_.GetCheck() == BST_CHECKED;
  // Must be set before the call below, which reads it. That call has the last word: with regular
  // expressions off, a text of spaces still disables the box enabled above.
  useRegExp_ = checked;
  UpdateIgnoreWhitespaceBox();
}

// A whole-word search runs as a regular expression with the white-space
// rule off; the boxes are put back when the action is over.
void SearchDialog::BeginWholeWordOverride() {
  // The getter also refreshes the members from the boxes, so the values saved next are the ones on
  // the screen.
  if (!GetWholeWord()) return;
  // Saved as off when the box is disabled, to match what GetIgnoreWhitespace reports.
  savedIgnoreWhitespace_ = ignoreWhitespaceBox_.IsWindowEnabled() ? ignoreWhitespace_ : 0;
  savedRegExp_ = useRegExp_;
  overrideSet_ = true;
  ignoreWhitespaceBox_.SetCheck(BST_UNCHECKED);
  UpdateIgnoreWhitespaceBox();
  regExpBox_.SetCheck(BST_CHECKED);
  // Called by hand because SetCheck does not report a click; this brings useRegExp_ and the
  // white-space box into line.
  OnRegExpClicked();
}

void SearchDialog::EndWholeWordOverride() {
  if (!overrideSet_) return;
  ignoreWhitespaceBox_.SetCheck(savedIgnoreWhitespace_ ? BST_CHECKED : BST_UNCHECKED);
  UpdateIgnoreWhitespaceBox();
  regExpBox_.SetCheck(savedRegExp_ ? BST_CHECKED : BST_UNCHECKED);
  OnRegExpClicked();
}

CString SearchDialog::WrapWholeWord(const CString& text) {
  if (!wholeWord_ || !wholeWordBox_.IsWindowEnabled()) return text;
  CString wrapped = text;
  // The text must match literally inside the expression, so each special character gets a
  // backslash: "cat" becomes "\bcat\b", and "a.b" would become "\ba\.b\b".
  for (const char16_t* c = kWordEscapes; *c; ++c) {
    const char16_t plain[2] = {*c, 0};
    const char16_t escaped[3] = {u'\\', *c, 0};
    wrapped.Replace(plain, escaped);
  }
  return CString(u"\\b") + wrapped + CString(u"\\b");
}

// The way back from WrapWholeWord: "\bcat\b" gives "cat" again and ends the override. A text that
// does not begin with \b is returned as it is, with the override left alone.
CString SearchDialog::SetFindText(const CString& text) {
  CString result = text;
  if (wholeWord_ && wholeWordBox_.IsWindowEnabled()) {
    if (result.Left(2) != CString(u"\\b")) return result;
    // The length test keeps a lone "\b" from counting as both the opening and the closing mark.
    // Without a closing mark the result is empty.
    if (result.GetLength() >= 4 && result.Right(2) == CString(u"\\b"))
      result = result.Mid(2, result.GetLength() - 4);
    else
      result.Empty();
    for (const char16_t* c = kWordEscapes; *c; ++c) {
      const char16_t plain[2] = {*c, 0};
      const char16_t escaped[3] = {u'\\', *c, 0};
      result.Replace(escaped, plain);
    }
    EndWholeWordOverride();
  }
  return result;
}

// ---- busy phases and the group of controls ----

void SearchDialog::EnableControls(bool enable) {
  // Entries may be null, such as a box of the action row that does not exist at the moment, and
  // are passed over.
  for (CWnd* control :
       {static_cast<CWnd*>(replaceText_.get()), static_cast<CWnd*>(&rowPlaceholder_), static_cast<CWnd*>(&searchIn_),
        static_cast<CWnd*>(&browse_), static_cast<CWnd*>(&regExpBox_), static_cast<CWnd*>(&wholeWordBox_),
        static_cast<CWnd*>(&saveQuery_), static_cast<CWnd*>(&loadQuery_), static_cast<CWnd*>(&replaceAllButton_),
        static_cast<CWnd*>(&replaceButton_), static_cast<CWnd*>(&findNextButton_), static_cast<CWnd*>(&findAllButton_),
        static_cast<CWnd*>(&matchCaseBox_), static_cast<CWnd*>(&help_), static_cast<CWnd*>(actionList_.get()),
        static_cast<CWnd*>(nameList_.get()), static_cast<CWnd*>(valueList_.get()),
        static_cast<CWnd*>(actionText_.get())})
    if (control) control->EnableWindow(enable);
  // While regular expressions are on, the white-space box is to stay disabled, so the general
  // enabling must not reach it.
  if (regExpBox_.GetCheck() != BST_CHECKED) ignoreWhitespaceBox_.EnableWindow(enable);
  for (QueryRow& row : rows_)
    for (CWnd* control : row.controls)
      if (control) control->EnableWindow(enable);
  // Runs after the general switch: the path is never typed here but comes from OnBrowse, so its
  // box stays disabled either way.
  folderBox_.EnableWindow(FALSE);
  if (restrictFirst_ && restrictSecond_ && searchIn_.GetCurSel() == 0 && !rows_.empty() && rows_[0].controls[0])
    rows_[0].controls[0]->EnableWindow(FALSE);
}

void SearchDialog::BeginBusy() {
  EnableControls(false);
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // While this is set, OnClose just raises closing_. Destroying the window would also delete this
  // object, under the feet of the action still using it.
  busy_ = true;
}

void SearchDialog::EndBusy() {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  EnableControls(true);
  close_.SetWindowText(LoadText(kTextCloseCaption));
  busy_ = false;
}

void SearchDialog::EnableButtons(int findNext, int replace, int replaceAll) {
  // A negative value leaves a button as it is, 0 disables it and any other value enables it. The
  // find-only window ignores the two replace values.
  if (findNext >= 0) findNextButton_.EnableWindow(findNext != 0);
  if (replace >= 0 && !findOnly_) replaceButton_.EnableWindow(replace != 0);
  if (replaceAll >= 0 && !findOnly_) replaceAllButton_.EnableWindow(replaceAll != 0);
}

// Without SWP_NOACTIVATE this also activates the window, besides raising it.
void SearchDialog::BringToTop() { ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

void SearchDialog::Activate() {
  ShowWindow(SW_RESTORE);
  ::SetActiveWindow(m_hWnd);
}

void SearchDialog::SetStatusText(const CString& text) { status_.SetWindowText(text); }
void SearchDialog::SetScopeLabel(const CString& text) { scopeDetail_.SetWindowText(text); }
void SearchDialog::ClearReplaceText() {
  if (replaceText_) replaceText_->SetWindowText(u"");
}

// ---- buttons ----

void SearchDialog::RunAction(int code) {
  status_.SetWindowText(u"");
  // The query has to hold the rows as they stand before the callback runs. The override must
  // enclose that callback, since the options are read from the boxes, which are put back as soon
  // as it returns.
  StoreRowsToQuery();
  BeginWholeWordOverride();
  Notify(code);
  EndWholeWordOverride();
}

// The window closes once the pressed button's notification has returned:
// the control host still runs code for the button after it.
void SearchDialog::OnReplaceAll() {
  RunAction(kSearchReplaceAll);
  PostMessage(WM_CLOSE);
}

void SearchDialog::OnFindAll() {
  StoreRowsToQuery();
  BeginWholeWordOverride();
  // Otherwise the steps of RunAction, but the window is already out of sight while the callback
  // works.
  ShowWindow(SW_HIDE);
  status_.SetWindowText(u"");
  Notify(kSearchFindAll);
  EndWholeWordOverride();
  PostMessage(WM_CLOSE);
}

void SearchDialog::OnSaveQuery() {
  // No whole-word override here, so the boxes stay as the user set them during the callback.
  StoreRowsToQuery();
  Notify(kSearchSaveQueryFile);
}

SearchDialogServices& SearchDialogServices::Get() {
  static SearchDialogServices services;
  return services;
}

void SearchDialog::OnHelp() {
  // The hook may be unset, in which case the Help button does nothing.
  if (const auto& help = SearchDialogServices::Get().showHelp) help(0x20000 + kSearchDialogTemplate, 1);
}

void SearchDialog::OnBrowse() {
  // Brings folder_ up to date, as it is the folder handed to the chooser.
  ReadBoxes();
  CString chosen;
  const auto& choose = SearchDialogServices::Get().chooseFolder;
  // Without a chooser, or when it returns false, the folder stays unchanged.
  if (!choose || !choose(m_hWnd, LoadText(kTextChooseFolder), folder_, &chosen)) return;
  folder_ = chosen;
  folderBox_.SetWindowText(folder_);
}

void SearchDialog::ForgetFocus() {
  // The remembered row and column must outlast the destruction of the row controls, so a call made
  // meanwhile changes nothing.
  if (destroyingRows_) return;
  focusRow_ = -1;
  focusColumn_ = -1;
}

void SearchDialog::OnSearchInChanged() {
  // With nothing selected the index is negative and has no item data to read, so the first entry
  // is taken.
  if (searchIn_.GetCurSel() < 0) searchIn_.SetCurSel(0);
  const int value = static_cast<int>(searchIn_.GetItemData(searchIn_.GetCurSel()));
  if (value == 0 && !rows_.empty()) {
    // The second control may be of another kind than an edit box; the cast then gives null and its
    // text is left alone.
    if (auto* box = dynamic_cast<CEdit*>(rows_[0].controls[1])) {
      int start = 0, end = 0;
      box->GetSel(start, end);
      CString text;
      box->GetWindowText(text);
      // Clears the text if it is selected from end to end, as "cat" is with 0 and 3. A partial
      // selection or a bare caret in a text leaves it.
      if (start == 0 && end == text.GetLength()) box->SetWindowText(u"");
    }
  }
  if (value != 3) {
    folderBox_.ShowWindow(SW_HIDE);
    browse_.ShowWindow(SW_HIDE);
  } else {
    scopeDetail_.ShowWindow(SW_HIDE);
  }
  ForgetFocus();
  // Cleared before the notification, so that a label the callback sets through SetScopeLabel is
  // not wiped out.
  scopeDetail_.SetWindowText(u"");
  Notify(kSearchSettingChanged);
}

// ---- closing ----

BOOL SearchDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    // Handled before the dialog manager turns Escape into a cancel command, whose default handling
    // ends a dialog without destroying a modeless window.
    OnClose();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void SearchDialog::OnClose() {
  // The boxes must be read while the window still exists, as DestroyWindow below takes the
  // controls with it.
  ReadBoxes();
  savedRegExp_ = useRegExp_;
  savedIgnoreWhitespace_ = ignoreWhitespaceBox_.IsWindowEnabled() ? ignoreWhitespace_ : 0;
  status_.SetWindowText(u"");
  closing_ = true;
  if (!busy_) DestroyWindow();
}

void SearchDialog::OnDestroy() {
  // The child controls still exist when the parent gets this message, so the rows can be read
  // here. The notification follows, when the query is already complete.
  StoreRowsToQuery();
  Notify(kSearchDialogClosing);
  SavePlacement();
  CDialog::OnDestroy();
}

// The window's last message, so the object frees itself. It must therefore be created with new,
// and no member may be touched after the window is destroyed.
void SearchDialog::PostNcDestroy() { delete this; }
