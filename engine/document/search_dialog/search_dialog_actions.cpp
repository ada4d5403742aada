// The tag action row of the find/replace window: what a tag query in
// replace mode does with each match, and the parameters of that action.
#include "engine/document/search/search_query.h"
#include "engine/document/search_dialog/search_dialog.h"
#include "engine/document/search_dialog/search_dialog_ids.h"
#include "engine/document/search_dialog/search_dialog_labels.h"
#include "engine/model/runs/run.h"
#include "platform/win/messages/control_messages.h"

using namespace search_dialog_ids;

// Builds the six action controls where the plain replace label and text box stand, so replaceText_
// must already exist. None of them gets WS_VISIBLE: they stay hidden until ShowActionRow or
// PlaceParameter shows them.
void SearchDialog::CreateActionRow() {
  const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  const RECT labelAt = ItemRect(&replaceLabel_);
  const RECT boxAt = ItemRect(replaceText_.get());
  const auto make = [&](auto& control, DWORD exStyle, const char16_t* cls, DWORD style, RECT r, int id) {
    // For a child window the menu argument carries the control id, widened to pointer size first.
    control->CreateEx(exStyle, cls, u"", WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)));
    // A control made by CreateEx starts with the system font, so it is given the dialog's font to
    // match the template's controls.
    control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  };
  actionLabel_ = std::make_unique<CStatic>();
  make(actionLabel_, 0, u"Static", SS_RIGHT, labelAt, kActionLabel);
  actionLabel_->SetWindowText(LoadText(kTextActionLabel));
  actionList_ = std::make_unique<CComboBox>();
  // For a drop-down combo box the 200 covers the opened list as well; the closed box takes its
  // height from the font.
  make(actionList_, 0, u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
       RECT{boxAt.left, boxAt.top, boxAt.left + 130, boxAt.top + 200}, kActionList);
  const int labelHeight = labelAt.bottom - labelAt.top;
  parameterLabel_ = std::make_unique<CStatic>();
  // The parameters start at x 0 because PlaceParameter moves them to their real place before they
  // are shown.
  make(parameterLabel_, 0, u"Static", SS_CENTER, RECT{0, boxAt.top, 35, boxAt.top + labelHeight}, kParameterLabel);
  nameList_ = std::make_unique<CComboBox>();
  make(nameList_, 0, u"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
       RECT{0, boxAt.top, 100, boxAt.top + 200}, kNameList);
  valueList_ = std::make_unique<CComboBox>();
  make(valueList_, 0, u"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
       RECT{0, boxAt.top, 100, boxAt.top + 200}, kValueList);
  actionText_ = std::make_unique<CSearchDialogEdit>();
  make(actionText_, WS_EX_CLIENTEDGE, u"Edit", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
       RECT{0, boxAt.top, 100, boxAt.top + 45}, kActionText);
}

// Returns null for an id outside the action row, and for the row's own ids until CreateActionRow
// has run.
CWnd* SearchDialog::ActionParameter(int id) const {
  switch (id) {
    case kActionLabel: return actionLabel_.get();
    case kActionList: return actionList_.get();
    case kParameterLabel: return parameterLabel_.get();
    case kNameList: return nameList_.get();
    case kValueList: return valueList_.get();
    case kActionText: return actionText_.get();
    default: return nullptr;
  }
}

// Showing turns on all the parameters, even those the chosen action has no use for;
// OnActionChanged then hides these again.
void SearchDialog::ShowActionRow(bool show) {
  for (CWnd* control : {static_cast<CWnd*>(actionLabel_.get()), static_cast<CWnd*>(actionList_.get()),
                        static_cast<CWnd*>(parameterLabel_.get()), static_cast<CWnd*>(nameList_.get()),
                        static_cast<CWnd*>(valueList_.get()), static_cast<CWnd*>(actionText_.get())})
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// An element without an end tag has no contents to act on, so it gets its own table of actions.
// The list is unsorted and keeps the table's order.
void SearchDialog::FillActionList(const CString& tagName) {
  actionList_->ResetContent();
  const bool empty = TagHasNoEndTag(tagName);
  const std::span<const LabelEntry> table = empty ? std::span<const LabelEntry>(kEmptyElementActionLabels)
                                                  : std::span<const LabelEntry>(kContainerActionLabels);
  for (const LabelEntry& entry : table) {
    const int at = actionList_->AddString(LabelOf(table, entry.value));
    actionList_->SetItemData(at, static_cast<DWORD_PTR>(entry.value));
  }
}

// Looks the label up in the table that FillActionList picks for the same tag, so both need the
// same tagName. When the label is missing, the current selection stays. Setting the selection from
// code sends no change notification, so the parameters do not follow until OnActionChanged runs.
void SearchDialog::SelectAction(int value, const CString& tagName) {
  const bool empty = TagHasNoEndTag(tagName);
  const CString label = empty ? LabelOf(kEmptyElementActionLabels, value) : LabelOf(kContainerActionLabels, value);
  if (label.IsEmpty()) return;
  const int at = actionList_->FindStringExact(-1, label);
  if (at >= 0) actionList_->SetCurSel(at);
}

int SearchDialog::GetActionValue() const {
  const int at = actionList_->GetCurSel();
  // With nothing selected there is no label to read, and the result is the same as for an unknown
  // label.
  if (at < 0) return kNoReplaceAction;
  CString text;
  actionList_->GetLBText(at, text);
  // The label is tried in both tables, so the caller need not know which tag filled the list. A
  // label found in both takes its value from the container table.
  int value = ValueOfLabel(kContainerActionLabels, text);
  if (value < 0) value = ValueOfLabel(kEmptyElementActionLabels, text);
  return value < 0 ? kNoReplaceAction : value;
}

// A parameter control goes after the list or the one before it, keeping
// its width; the text box reaches the row area's right edge.
void SearchDialog::PlaceParameter(CWnd* control, int* x, bool label) {
  const RECT at = ItemRect(control);
  // Labels line up with the action label and the other controls with the action list, as the two
  // may have different tops.
  const RECT top = ItemRect(label ? static_cast<CWnd*>(actionLabel_.get()) : static_cast<CWnd*>(actionList_.get()));
  int width = at.right - at.left;
  int height = at.bottom - at.top;
  if (control == actionText_.get()) {
    // With *x at 300 and rowRight_ at 500 the text box becomes 200 wide. It uses up the row, so it
    // has to be placed last.
    width = rowRight_ - *x;
    height = 45;
  }
  control->MoveWindow(*x, top.top, width, height);
  control->ShowWindow(SW_SHOW);
  *x += width + kControlGap;
}

// Lays out the parameters for the selected action from left to right, with x running along the
// row. An action that matches no branch shows none. The replace record is not written here.
void SearchDialog::OnActionChanged() {
  // The texts are read before the lists are refilled, so what the user typed carries over to the
  // next action.
  CString first, second, kept;
  nameList_->GetWindowText(first);
  valueList_->GetWindowText(second);
  actionText_->GetWindowText(kept);
  const int action = GetActionValue();
  for (CWnd* control : {static_cast<CWnd*>(parameterLabel_.get()), static_cast<CWnd*>(nameList_.get()),
                        static_cast<CWnd*>(valueList_.get()), static_cast<CWnd*>(actionText_.get())})
    control->ShowWindow(SW_HIDE);
  const RECT list = ItemRect(actionList_.get());
  int x = list.right + kControlGap;
  const QueryNames& names = QueryNames::Get();
  // The tag whose attributes are offered comes from the query's first run. Without a run or a name
  // topTag stays empty.
  Run* top = queryRoot_ ? queryRoot_->FirstChildRaw() : nullptr;
  CString topTag;
  if (top) {
    const char16_t* name = top->GetAttribute(names.qname, nullptr, false);
    if (name) topTag = name;
  }
  if (action == kReplaceTagAndContents || action == kReplaceContents) {
    parameterLabel_->SetWindowText(LoadText(kTextWith));
    PlaceParameter(parameterLabel_.get(), &x, true);
    PlaceParameter(actionText_.get(), &x, false);
    // A multi-line edit box breaks lines only at CR LF.
    actionText_->SetWindowText(WithCrLf(kept));
  } else if (action == kChangeTag) {
    parameterLabel_->SetWindowText(LoadText(kTextChangeTo));
    PlaceParameter(parameterLabel_.get(), &x, true);
    PlaceParameter(nameList_.get(), &x, false);
    FillTagNameList(nameList_.get(), first);
  } else if (action == kSetAttribute) {
    parameterLabel_->SetWindowText(LoadText(kTextChangeTo));
    // Here the name comes before the label, so the row reads as attribute, label, value.
    PlaceParameter(nameList_.get(), &x, false);
    PlaceParameter(parameterLabel_.get(), &x, true);
    PlaceParameter(valueList_.get(), &x, false);
    FillAttributeNameList(nameList_.get(), topTag, first);
    // The values offered depend on the attribute name, so the name read at the start is passed
    // along with the tag.
    FillAttributeValueList(valueList_.get(), topTag, first, second);
  } else if (action == kRemoveAttribute) {
    PlaceParameter(nameList_.get(), &x, false);
    FillAttributeNameList(nameList_.get(), topTag, first);
  } else if (action >= kAddBeforeStart && action <= kAddBeforeEnd) {
    PlaceParameter(actionText_.get(), &x, false);
    actionText_->SetWindowText(WithCrLf(kept));
  }
  Relayout();
}

// Refills the value list when the attribute name changes. It tests the action in the replace
// record, not the one in the list, so the record has to be up to date first.
void SearchDialog::OnActionAttributeChanged() {
  if (!replace_ || replace_->action != kSetAttribute) return;
  const QueryNames& names = QueryNames::Get();
  Run* top = queryRoot_ ? queryRoot_->FirstChildRaw() : nullptr;
  const char16_t* tag = top ? top->GetAttribute(names.qname, nullptr, false) : nullptr;
  CString name, value;
  // While a selection change is being notified, the edit part of the combo box still holds the old
  // text, so a selected item is read from the list. A typed name has no selection and comes from
  // the edit part.
  const int at = nameList_->GetCurSel();
  if (at >= 0)
    nameList_->GetLBText(at, name);
  else
    nameList_->GetWindowText(name);
  valueList_->GetWindowText(value);
  FillAttributeValueList(valueList_.get(), tag ? CString(tag) : CString(), name, value);
}

void SearchDialog::OnReplaceTextChanged() {
  if (!replace_) return;
  CString text;
  replaceText_->GetWindowText(text);
  // The edit box gives line breaks as CR LF and the record keeps LF alone: "a", CR LF, "b" is
  // stored as three characters, not four.
  replace_->param1 = WithLf(text);
}
