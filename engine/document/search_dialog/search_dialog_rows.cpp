// The query rows of the find/replace window: one row of controls per
// condition run, written back into the runs; rows added and removed; the
// lists filled from the tag libraries.
#include <algorithm>

#include "engine/document/search/search_query.h"
#include "engine/document/search_dialog/search_dialog.h"
#include "engine/document/search_dialog/search_dialog_ids.h"
#include "engine/document/search_dialog/search_dialog_labels.h"
#include "engine/markup/tags/tag_library.h"
#include "engine/markup/tags/tag_library_choices.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/markup/tags/tag_library_scope.h"
#include "engine/model/names/tag_name_lookup.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window_pos.h"

using namespace search_dialog_ids;

namespace {

// Distance between the tops of two rows. RebuildRows changes the window height by the same amount
// per row, so the two stay in step.
constexpr int kRowPitch = 27;
// Operators in list order, with their first characters in qcompare.
constexpr const char16_t* kOperators[] = {u"=", u"<", u">", u"!="};

// The choice fillers write through this.
class ComboChoices final : public CComboOrListBoxTplBase {
 public:
  // Holds only a reference: the combo box must outlive the adapter that is handed to a filler.
  explicit ComboChoices(CComboBox& combo) : combo_(combo) {}
  int AddString(const char16_t* text) override { return combo_.AddString(text); }
  int SetCurSel(int index) override { return combo_.SetCurSel(index); }
  int FindStringExact(int startAfter, const char16_t* text) const override {
    return combo_.FindStringExact(startAfter, text);
  }
  void GetWindowText(CString& text) const override { combo_.GetWindowText(text); }
  void SetWindowText(const char16_t* text) override { combo_.SetWindowText(text); }
  bool IsComboBox() const override { return true; }
  DWORD GetStyle() const override { return combo_.GetStyle(); }

 private:
  CComboBox& combo_;
};

// A null result is treated as a missing attribute. Many callers test only the pointer, so a flag
// such as qnegate counts as set whatever its text is, and an empty name still counts as a name.
const char16_t* Attr(const Run* run, int attr) { return run->GetAttribute(attr, nullptr, false); }

CString AttrText(const Run* run, int attr) {
  const char16_t* value = Attr(run, attr);
  return value ? CString(value) : CString();
}

Run* FirstChildElement(const Run* run) { return run->IsContainer() ? run->FirstChildRaw() : nullptr; }

}  // namespace

// Goes through WithLf first, so that line ends already in the form \r\n do not become \r\r\n.
CString WithCrLf(const CString& text) {
  CString out = WithLf(text);
  out.Replace(u"\n", u"\r\n");
  return out;
}

CString WithLf(const CString& text) {
  CString out = text;
  // The pair has to go before the single \r. In the other order, one \r\n would turn into two line
  // ends.
  out.Replace(u"\r\n", u"\n");
  out.Replace(u'\r', u'\n');
  return out;
}

CString LabelOf(std::span<const LabelEntry> table, int value) {
  for (const LabelEntry& entry : table) {
    if (entry.value != value) continue;
    CString text;
    text.LoadString(static_cast<UINT>(entry.textId));
    return text;
  }
  return CString();
}

// Loads and compares the text of each entry in turn, so the result depends on the current language
// of the resources. If two entries share a text, the earlier one wins.
int ValueOfLabel(std::span<const LabelEntry> table, const CString& text) {
  for (const LabelEntry& entry : table)
    if (LabelOf(table, entry.value) == text) return entry.value;
  return -1;
}

bool IsTextReplaceAction(int action) {
  // The second half is a numeric range, so it relies on the order of the action values: an action
  // numbered between kAddBeforeStart and kAddBeforeEnd counts as a text action as well.
  return action == kReplaceTagAndContents || action == kReplaceContents ||
         (action >= kAddBeforeStart && action <= kAddBeforeEnd);
}

// Without an end tag there is no inside to work on. Replacing the contents becomes replacing the
// whole tag, stripping becomes removing, and both inner insertion points become the place after
// the tag. Other actions pass through unchanged.
int MapActionForEmptyElement(int action) {
  switch (action) {
    case kReplaceContents: return kReplaceTagAndContents;
    case kStripTag: return kRemoveTagAndContents;
    case kAddAfterStart:
    case kAddBeforeEnd: return kAddAfterEnd;
    default: return action;
  }
}

bool TagHasNoEndTag(const CString& tagName) {
  if (tagName.IsEmpty()) return false;
  const CORVEL_TAG_ID id = LookupTagId(tagName);
  // A name that has no id is treated like a tag with an end tag, so it keeps the full list of
  // actions.
  if (id <= 0) return false;
  TagInfo* info = GetTagLibraryRegistry().GetTagInfo(TagLibraryScope{}, id);
  return info && !info->HasEndTag();
}

// ---- building ----

void SearchDialog::DestroyRowControls() {
  destroyingRows_ = true;
  for (QueryRow& row : rows_) {
    for (CWnd*& control : row.controls) {
      if (control) control->DestroyWindow();
      delete control;
      control = nullptr;
    }
  }
  rows_.clear();
  rememberedKindList_ = nullptr;
  nextId_ = kFirstRowControl;
  destroyingRows_ = false;
}

// Throws away all row controls and makes them again from the query runs. Text that is only in the
// controls is lost, so callers that change the query store the rows first where such text matters.
// It must not run inside a notice from a row control, as it deletes that control; the handlers
// post kRebuildRowsMessage instead.
void SearchDialog::RebuildRows() {
  if (!m_hWnd) return;
  // Filling the new controls sends change and focus notices. While this flag is set, the row
  // handlers ignore them; otherwise half-built rows would be stored back into the query.
  rebuilding_ = true;
  // The first row is part of the base height, so only the rows after it are counted.
  // RemoveConditionRow has already dropped its row from rows_, and the flag adds it back. With
  // three rows and one removed, rows_ holds 2, before becomes 2, after is 1, and the window
  // shrinks by 27.
  int before = std::max(0, static_cast<int>(rows_.size()) - 1);
  if (rowRemoved_) {
    ++before;
    rowRemoved_ = false;
  }
  DestroyRowControls();

  const RECT area = ItemRect(&rowPlaceholder_);
  rowLeft_ = area.left;
  rowTop_ = area.top;
  rowRight_ = area.right;
  rowCursor_ = rowTop_;
  for (CWnd* placeholder : {static_cast<CWnd*>(&rowPlaceholder_), static_cast<CWnd*>(&replacePlaceholder_)}) {
    placeholder->ShowWindow(SW_HIDE);
    placeholder->EnableWindow(FALSE);
  }

  Run* top = queryRoot_ ? queryRoot_->FirstChildRaw() : nullptr;
  bool stop = false;
  if (top) BuildRowsFrom(top, &stop);

  const int after = std::max(0, static_cast<int>(rows_.size()) - 1);
  // Both heights move together, so FirstRowExtra keeps its value and a text box does not grow or
  // shrink when a row is added.
  currentHeight_ += kRowPitch * (after - before);
  minHeight_ += kRowPitch * (after - before);

  const QueryNames& names = QueryNames::Get();
  if (!top || (top->tag == names.qtext && !FirstChildElement(top))) {
    addRow_.ShowWindow(SW_HIDE);
    removeRow_.ShowWindow(SW_HIDE);
  } else {
    // Reserves a line for the two buttons when there is just the top condition. With the row area
    // at 40, one tag row leaves the cursor at 67, which becomes 94, and the buttons go to 69. With
    // a second row at 67 the cursor is at 94 already, so they land at 69 again, beside that row.
    if (!FirstChildElement(top)) rowCursor_ += kRowPitch;
    const RECT label = ItemRect(&findLabel_);
    const RECT add = ItemRect(&addRow_);
    const RECT remove = ItemRect(&removeRow_);
    const int addWidth = add.right - add.left;
    const int removeWidth = remove.right - remove.left;
    // Both buttons are aligned to the right edge of the find label, with the remove button
    // outermost.
    addRow_.MoveWindow(label.right - kControlGap - removeWidth - addWidth, rowCursor_ - 25, addWidth,
                       add.bottom - add.top);
    removeRow_.MoveWindow(label.right - removeWidth, rowCursor_ - 25, removeWidth, remove.bottom - remove.top);
    // The top condition cannot be removed; RemoveConditionRow has the same limit.
    removeRow_.EnableWindow(rows_.size() > 1);
    addRow_.ShowWindow(SW_SHOW);
    removeRow_.ShowWindow(SW_SHOW);
    if (!findOnly_) rowCursor_ += 7;
  }

  if (!findOnly_ && replace_) {
    // A tag search is replaced through the action row, any other search through the plain replace
    // text. Only one of the two is shown.
    if (top && top->tag == names.qtag) {
      const CString tagName = AttrText(top, names.qname);
      replaceLabel_.ShowWindow(SW_HIDE);
      replaceText_->ShowWindow(SW_HIDE);
      actionLabel_->ShowWindow(SW_SHOW);
      actionList_->ShowWindow(SW_SHOW);
      // The entries depend on the tag, so the list is filled before the stored action is selected
      // in it.
      FillActionList(tagName);
      SelectAction(replace_->action, tagName);
      const int action = replace_->action;
      // param1 is shown in the text box or in the name list, depending on the action.
      // StoreRowsToQuery makes the same choice when it reads it back.
      if (IsTextReplaceAction(action))
        actionText_->SetWindowText(WithCrLf(replace_->param1));
      else
        nameList_->SetWindowText(replace_->param1);
      valueList_->SetWindowText(replace_->param2);
      OnActionChanged();
    } else {
      replaceLabel_.ShowWindow(SW_SHOW);
      replaceText_->ShowWindow(SW_SHOW);
      ShowActionRow(false);
      replaceText_->SetWindowText(WithCrLf(replace_->param1));
    }
  }

  // Tab order: the rows after the find label, then the action row.
  HWND after_ = findLabel_.m_hWnd;
  // Each control is put directly behind the previous one in the z-order, which is the order the
  // Tab key follows in a dialog.
  for (QueryRow& row : rows_) {
    for (CWnd* control : row.controls) {
      if (!control) continue;
      ::SetWindowPos(control->m_hWnd, after_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      after_ = control->m_hWnd;
    }
  }
  for (CWnd* control : {static_cast<CWnd*>(actionList_.get()), static_cast<CWnd*>(nameList_.get()),
                        static_cast<CWnd*>(valueList_.get()), static_cast<CWnd*>(actionText_.get())}) {
    ::SetWindowPos(control->m_hWnd, after_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after_ = control->m_hWnd;
  }

  // The replace box goes below the last row and the buttons, where the cursor ended. It shares the
  // extra height with the find box through FirstRowExtra.
  if (!findOnly_ && replace_ && !(top && top->tag == names.qtag)) {
    const RECT box = ItemRect(replaceText_.get());
    replaceText_->MoveWindow(box.left, rowCursor_, box.right - box.left, 45 + FirstRowExtra());
  }

  ApplyHeight();
  // The row controls are created without WS_VISIBLE and shown only now, after the window has its
  // new height.
  for (QueryRow& row : rows_)
    for (CWnd* control : row.controls)
      if (control && control != rememberedKindList_) control->ShowWindow(SW_SHOW);

  // The control that had the focus no longer exists, so the focus is restored by row and column.
  // The row may be gone or have fewer controls now, hence the bounds and null tests; in that case
  // the first field gets it.
  if (focusRow_ >= 0 && focusRow_ < static_cast<int>(rows_.size()) && focusColumn_ >= 0 &&
      rows_[static_cast<size_t>(focusRow_)].controls[focusColumn_]) {
    rows_[static_cast<size_t>(focusRow_)].controls[focusColumn_]->SetFocus();
  } else {
    ForgetFocus();
    FocusFirstField();
  }
  Relayout();
  UpdateIgnoreWhitespaceBox();
  UpdateWholeWordBox();
  rebuilding_ = false;
}

// Document order; a run that cannot be shown ends the walk or is skipped.
void SearchDialog::BuildRowsFrom(Run* run, bool* stop) {
  const QueryNames& names = QueryNames::Get();
  if (run->kind != RUN_ELEMENT && run->kind != RUN_EMPTY_TAG) return;
  bool skip = false;
  if (run->tag == names.qtext || run->tag == names.qlink || run->tag == names.qcomment) {
    if (!Attr(run, names.qname)) {
      skip = true;
    } else {
      // Here the kind only decides the height of the edit box: up to 2 it takes part in the extra
      // height, links and comments do not. For a top-level text, child conditions take precedence
      // over the raw flag.
      int kind = 0;
      if (run->tag == names.qlink)
        kind = 4;
      else if (run->tag == names.qcomment)
        kind = 5;
      else if (run->parent == queryRoot_)
        kind = FirstChildElement(run) ? 2 : Attr(run, names.qraw) ? 1 : 0;
      AddTextRow(run, kind, AttrText(run, names.qname), Attr(run, names.qnegate), Attr(run, names.qconvertednls));
    }
  } else if (run->tag == names.qtag) {
    if (!Attr(run, names.qname))
      skip = true;
    else
      AddTagRow(run, AttrText(run, names.qname), Attr(run, names.qinside), Attr(run, names.qnegate));
  } else if (run->tag == names.qattribute) {
    if (!Attr(run, names.qname)) {
      *stop = true;
    } else if (Attr(run, names.qnegate)) {
      // A negated attribute means that the attribute is absent, so it has no operator and no
      // value.
      AddAttributeRow(run, true, 0, AttrText(run, names.qname), nullptr);
    } else {
      const CString compare = AttrText(run, names.qcompare);
      // The first character is enough, because the four operators all start differently; "!="
      // gives 3. The result is the index into kOperators, which the operator list uses as its
      // selection.
      const int op = compare.IsEmpty()    ? -1
                     : compare[0] == u'=' ? 0
                     : compare[0] == u'<' ? 1
                     : compare[0] == u'>' ? 2
                     : compare[0] == u'!' ? 3
                                          : -1;
      const bool anyValue = Attr(run, names.qanyvalue);
      // An unknown operator ends the walk, and so does a missing value unless any value is
      // accepted.
      if (op < 0 || (!anyValue && !Attr(run, names.qvalue))) {
        *stop = true;
      } else {
        const CString value = AttrText(run, names.qvalue);
        AddAttributeRow(run, false, op, AttrText(run, names.qname), anyValue ? nullptr : &value);
      }
    }
  } else {
    *stop = true;
  }
  if (*stop || skip) return;
  for (Run* child = FirstChildElement(run); child && !*stop; child = child->NextRaw()) BuildRowsFrom(child, stop);
}

// dropHeight covers the closed box and its open list together. The caller puts the pointer into a
// row, which owns it from then on; each call uses up one control id.
CComboBox* SearchDialog::CreateRowCombo(bool dropDownList, int x, int width, int dropHeight, int y) {
  auto* combo = new CComboBox;
  const DWORD style =
      WS_CHILD | WS_VSCROLL | WS_TABSTOP | (dropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
  combo->Create(style, RECT{x, y, x + width, y + dropHeight}, this, static_cast<UINT>(nextId_++));
  // A window created at run time starts with the system font, so it is given the font of the
  // dialog.
  combo->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
  return combo;
}

CSearchDialogEdit* SearchDialog::CreateRowEdit(int x, int y, int height) {
  auto* edit = new CSearchDialogEdit;
  // The box reaches from x to the right end of the row area and is at least one pixel wide, even
  // in a very narrow window.
  edit->CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"", WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP, x,
                 y, std::max(1, rowRight_ - x), height, m_hWnd,
                 reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(nextId_++)));
  edit->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
  return edit;
}

// Moves x past the new list, ready for the next control. With insideOnly only conditions 4 and 5
// are offered. The item data holds the condition value, as the position in the list differs once
// entries are left out.
CComboBox* SearchDialog::AddConditionList(int selected, bool insideOnly, int* x) {
  CComboBox* list = CreateRowCombo(true, *x, 130, 120, rowCursor_);
  for (const LabelEntry& entry : kConditionLabels) {
    if (insideOnly && entry.value < 4) continue;
    const int at = list->AddString(LabelOf(kConditionLabels, entry.value));
    list->SetItemData(at, static_cast<DWORD_PTR>(entry.value));
    if (entry.value == selected) list->SetCurSel(at);
  }
  *x += 130 + kControlGap;
  return list;
}

CComboBox* SearchDialog::AddKindList(bool all, int* x, int y) {
  const int width = all ? 130 : 80;
  CComboBox* list = CreateRowCombo(true, *x, width, all ? 160 : 80, y);
  static constexpr int kAllKinds[] = {1, 0, 2, 3};
  static constexpr int kTwoKinds[] = {0, 3};
  // The first row offers four kinds in the order 1, 0, 2, 3, later rows only 0 and 3. The item
  // data keeps the kind, since the position does not match it.
  for (int kind : all ? std::span<const int>(kAllKinds) : std::span<const int>(kTwoKinds)) {
    const int at = list->AddString(LabelOf(kKindLabels, kind));
    list->SetItemData(at, static_cast<DWORD_PTR>(kind));
  }
  *x += width + kControlGap;
  rememberedKindList_ = list;
  return list;
}

// Stores a copy of the row, so its controls and ids must be complete by now. The cursor moves by
// 50 plus the extra height after a tall text box and by 27 otherwise; with an extra of -10 that is
// 40.
void SearchDialog::AppendRow(QueryRow row, bool textFirst) {
  rows_.push_back(row);
  rowCursor_ += textFirst ? 50 + FirstRowExtra() : kRowPitch;
}

void SearchDialog::AddTextRow(Run* run, int kind, const CString& text, bool negate, bool convertedLineEnds) {
  QueryRow row;
  row.run = run;
  int x = rowLeft_;
  // Read before AppendRow, which makes rows_ non-empty.
  const bool first = rows_.empty();
  CSearchDialogEdit* box = nullptr;
  // The first text row still gets a kind list in column 0, but at -100, above the visible area. It
  // is what makes FirstRowHasCombo true, which ApplyHeight and the check box updates depend on. A
  // separate x keeps it from pushing the edit box to the right.
  if (first) {
    int hiddenX = x;
    row.controls[0] = AddKindList(true, &hiddenX, -100);
    box = CreateRowEdit(x, rowCursor_, kind <= 2 ? 45 + FirstRowExtra() : 45);
    row.controls[1] = box;
  } else {
    // A later text row has the condition, the kind and the text in columns 0, 1 and 2, so
    // StoreRowsToQuery reads column 2 here and column 1 in the first row.
    row.controls[0] = AddConditionList(negate ? 3 : 2, false, &x);
    row.controls[1] = AddKindList(false, &x, rowCursor_);
    box = CreateRowEdit(x, rowCursor_, 20);
    row.controls[2] = box;
  }
  CString shown = SetFindText(text);
  // Texts that were stored with bare \n get the line ends an edit box needs to show them as
  // separate lines.
  if (convertedLineEnds) shown = WithCrLf(shown);
  box->SetWindowText(shown);
  // The ids are kept next to the controls, so RowOf can find a row from the number in a notice.
  for (int column = 0; column < 4; ++column)
    row.ids[column] = row.controls[column] ? row.controls[column]->GetDlgCtrlID() : 0;
  AppendRow(row, first && run->tag == QueryNames::Get().qtext);
}

// The tag list stands in column 1 in the first row (after the kind) and in an inside row (after
// the condition), and in column 2 in other rows (after condition and kind). StoreRowsToQuery and
// OnRowControlChanged rely on exactly these places.
void SearchDialog::AddTagRow(Run* run, const CString& name, bool inside, bool negate) {
  const QueryNames& names = QueryNames::Get();
  QueryRow row;
  row.run = run;
  int x = rowLeft_;
  int column = 0;
  const bool first = rows_.empty();
  if (!first) {
    // Below a run that is not a tag, only the two inside conditions make sense, so the list is
    // limited to them.
    const bool parentIsTag = run->parent && run->parent->tag == names.qtag;
    // Conditions 4 and 5 are the inside pair, 2 and 3 the other pair; the higher number is the
    // negated one. An inside condition with qnegate set gives 5.
    const int selected = inside ? (negate ? 5 : 4) : (negate ? 3 : 2);
    row.controls[column++] = AddConditionList(selected, !parentIsTag, &x);
  }
  if (!inside) row.controls[column++] = AddKindList(first, &x, rowCursor_);
  CComboBox* tagList = CreateRowCombo(false, x, 65, 200, rowCursor_);
  FillTagNameList(tagList, name);
  row.controls[column] = tagList;
  for (int c = 0; c < 4; ++c) row.ids[c] = row.controls[c] ? row.controls[c]->GetDlgCtrlID() : 0;
  AppendRow(row, false);
}

// A null value means that any value is accepted. An absent attribute gets only the condition and
// the name, and columns 2 and 3 stay null.
void SearchDialog::AddAttributeRow(Run* run, bool absent, int op, const CString& name, const CString* value) {
  QueryRow row;
  row.run = run;
  int x = rowLeft_;
  row.controls[0] = AddConditionList(absent ? 1 : 0, false, &x);
  const CString tag = TagNameAbove(run);
  CComboBox* nameList = CreateRowCombo(false, x, 65, 200, rowCursor_);
  FillAttributeNameList(nameList, tag, name);
  row.controls[1] = nameList;
  x += 65 + kControlGap;
  if (!absent) {
    CComboBox* operators = CreateRowCombo(true, x, 35, 100, rowCursor_);
    for (const char16_t* text : kOperators) operators->AddString(text);
    operators->SetCurSel(op);
    row.controls[2] = operators;
    x += 35 + kControlGap;
    CComboBox* values = CreateRowCombo(false, x, 70, 100, rowCursor_);
    FillAttributeValueList(values, tag, name, value ? *value : CString());
    // Entry 0 is the text for any value, which FillAttributeValueList adds before the others.
    if (!value) values->SetCurSel(0);
    row.controls[3] = values;
  }
  for (int c = 0; c < 4; ++c) row.ids[c] = row.controls[c] ? row.controls[c]->GetDlgCtrlID() : 0;
  AppendRow(row, false);
}

// Only a direct parent that is a tag condition with children counts. Otherwise the result is
// empty, and the fillers pass null to the tag library functions instead of a name.
CString SearchDialog::TagNameAbove(Run* run) const {
  const QueryNames& names = QueryNames::Get();
  Run* parent = run->parent;
  return parent && parent->tag == names.qtag && parent->kind == RUN_ELEMENT ? AttrText(parent, names.qname) : CString();
}

void SearchDialog::FillTagNameList(CComboBox* list, const CString& text) {
  list->ResetContent();
  list->AddString(LoadText(kTextAnyTag));
  FillTagNameChoices(std::make_unique<ComboChoices>(*list), false, TagLibraryScope{}, nullptr);
  // A name that is not in the list is still shown as typed text, so unknown tags can be searched
  // for.
  const int at = list->FindStringExact(-1, text);
  if (at >= 0)
    list->SetCurSel(at);
  else
    list->SetWindowText(text);
}

void SearchDialog::FillAttributeNameList(CComboBox* list, const CString& tag, const CString& text) {
  list->ResetContent();
  ::FillAttributeNameList(std::make_unique<ComboChoices>(*list), tag.IsEmpty() ? nullptr : tag.GetString(),
                          TagLibraryScope{}, text, false);
  // Emptying a combo box also clears its edit field, so the text is put back after filling.
  list->SetWindowText(text);
}

void SearchDialog::FillAttributeValueList(CComboBox* list, const CString& tag, const CString& attr,
                                          const CString& text) {
  list->ResetContent();
  list->AddString(LoadText(kTextAnyValue));
  ::FillAttributeValueList(std::make_unique<ComboChoices>(*list), tag.IsEmpty() ? nullptr : tag.GetString(), attr,
                           TagLibraryScope{}, nullptr);
  // An empty text selects nothing here; for any value, AddAttributeRow makes the selection itself.
  const int at = text.IsEmpty() ? -1 : list->FindStringExact(-1, text);
  if (at >= 0)
    list->SetCurSel(at);
  else if (!text.IsEmpty())
    list->SetWindowText(text);
}

void SearchDialog::FocusFirstField() {
  if (rows_.empty() || !rows_[0].controls[1]) return;
  // Column 1 of the first row holds the search text or the tag name. Its whole text is selected,
  // so that typing replaces it.
  CWnd* field = rows_[0].controls[1];
  if (auto* box = dynamic_cast<CEdit*>(field)) {
    box->SetFocus();
    box->SetSel(0, -1);
  } else if (auto* list = dynamic_cast<CComboBox*>(field)) {
    list->SetEditSel(0, -1);
  }
}

// ---- storing ----

namespace {

// Asks for the selected entry first: while a selection change is being reported, the edit field of
// a combo box still shows the old text. Typed text has no selection and is read from the field.
CString ComboText(CWnd* control) {
  CString text;
  auto* combo = dynamic_cast<CComboBox*>(control);
  if (!combo) return text;
  const int at = combo->GetCurSel();
  if (at >= 0)
    combo->GetLBText(at, text);
  else
    combo->GetWindowText(text);
  return text;
}

// Removes at most one bracket at each end, so "<p>" becomes "p". The length is tested again for
// the second one, because a lone "<" is empty by then.
CString WithoutAngles(CString text) {
  if (text.GetLength() > 0 && text[0] == u'<') text = text.Mid(1);
  if (text.GetLength() > 0 && text[text.GetLength() - 1] == u'>') text = text.Left(text.GetLength() - 1);
  return text;
}

// A missing attribute always counts as different, so even an empty text creates it.
bool SetIfDifferent(Run* run, int attr, const CString& text) {
  const char16_t* now = Attr(run, attr);
  if (now && CString(now) == text) return false;
  run->SetAttribute(attr, text, nullptr);
  return true;
}

}  // namespace

// Writes the controls back into the runs and replace settings, the reverse of RebuildRows. Only
// differences in the condition texts set changed; the replace settings are written each time
// without counting as a change.
void SearchDialog::StoreRowsToQuery(bool* changedOut) {
  const QueryNames& names = QueryNames::Get();
  bool changed = false;
  for (size_t i = 0; i < rows_.size(); ++i) {
    QueryRow& row = rows_[i];
    Run* run = row.run;
    if (run->tag == names.qtext || run->tag == names.qlink || run->tag == names.qcomment) {
      CWnd* box = row.controls[i == 0 ? 1 : 2];
      if (!box) continue;
      CString text;
      box->GetWindowText(text);
      // A raw text keeps its line ends exactly. Any other is stored with \n and marked, and
      // AddTextRow uses the mark to turn them back into \r\n for display.
      if (Attr(run, names.qraw)) {
        run->RemoveAttribute(names.qconvertednls);
      } else {
        text = WithLf(text);
        run->SetAttribute(names.qconvertednls, u"true", nullptr);
      }
      // Wrapped before the comparison, since the attribute holds the wrapped form.
      text = WrapWholeWord(text);
      changed |= SetIfDifferent(run, names.qname, text);
    } else if (run->tag == names.qtag) {
      // The first row and inside rows have one list in front of the tag name, the others have two.
      const int column = (i == 0 || Attr(run, names.qinside)) ? 1 : 2;
      if (!row.controls[column]) continue;
      changed |= SetIfDifferent(run, names.qname, WithoutAngles(ComboText(row.controls[column])));
    } else if (run->tag == names.qattribute) {
      changed |= SetIfDifferent(run, names.qname, ComboText(row.controls[1]));
      if (!Attr(run, names.qnegate) && row.controls[2] && row.controls[3]) {
        changed |= SetIfDifferent(run, names.qcompare, ComboText(row.controls[2]));
        const CString value = ComboText(row.controls[3]);
        // The entry for any value is recognised by its text in the current language. It is kept as
        // a flag and the previous value stays in the run; BuildRowsFrom looks at the flag first.
        // Choosing a real value removes the flag.
        if (value == LoadText(kTextAnyValue)) {
          if (!Attr(run, names.qanyvalue)) run->SetAttribute(names.qanyvalue, u"true", nullptr);
        } else {
          if (Attr(run, names.qanyvalue)) run->RemoveAttribute(names.qanyvalue);
          changed |= SetIfDifferent(run, names.qvalue, value);
        }
      }
    }
  }
  if (!findOnly_ && replace_ && !rows_.empty()) {
    // The first condition decides what a replacement means: a tag takes the action with its
    // parameters, anything else is a plain text replacement without a second parameter.
    if (rows_[0].run->tag == names.qtag) {
      const int action = GetActionValue();
      replace_->action = action;
      if (IsTextReplaceAction(action)) {
        CString text;
        actionText_->GetWindowText(text);
        replace_->param1 = WithLf(text);
      } else {
        nameList_->GetWindowText(replace_->param1);
        // Only a new tag name may be typed with brackets; the other parameters are kept as they
        // are.
        if (action == kChangeTag) replace_->param1 = WithoutAngles(replace_->param1);
      }
      valueList_->GetWindowText(replace_->param2);
    } else {
      replace_->action = ReplaceAction::kReplaceText;
      CString text;
      replaceText_->GetWindowText(text);
      replace_->param1 = WithLf(text);
      replace_->param2.Empty();
    }
  }
  if (changedOut) *changedOut = changed;
  if (changed) Notify(kSearchQueryChanged);
}

// ---- changes in the rows ----

int SearchDialog::RowOf(int id, int* column) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    for (int c = 0; c < 4; ++c)
      if (rows_[i].controls[c] && rows_[i].ids[c] == id) {
        *column = c;
        return static_cast<int>(i);
      }
  return -1;
}

// False without rows, so callers may ask before the first build.
bool SearchDialog::FirstRowHasCombo() const {
  return !rows_.empty() && dynamic_cast<CComboBox*>(rows_[0].controls[0]) != nullptr;
}

// A kind list chose another kind: the run becomes a plain text condition.
bool SearchDialog::ChangeRunToText(QueryRow& row, bool firstRow) {
  const QueryNames& names = QueryNames::Get();
  Run* run = row.run;
  bool changed = false;
  // Read now, because the loop below removes the attribute.
  const bool negated = Attr(run, names.qnegate);
  if (run->tag != names.qtext) {
    // The conditions below belonged to the old tag or link, so they go with it. After that the run
    // has only an empty name, which it needs: BuildRowsFrom skips a text without one.
    factory_->FreeChildren(run);
    for (int attr : {names.qname, names.qnegate, names.qcompare, names.qanyvalue, names.qvalue, names.qinside,
                     names.qraw, names.qconvertednls})
      run->RemoveAttribute(attr);
    run->tag = names.qtext;
    run->SetAttribute(names.qname, u"", nullptr);
    if (firstRow && replace_) replace_->action = ReplaceAction::kReplaceText;
    changed = true;
  }
  // A run that was a text already loses its child conditions and raw flag too. If it had neither,
  // the result is false and the caller rebuilds nothing.
  if (FirstChildElement(run) || Attr(run, names.qraw)) {
    factory_->FreeChildren(run);
    run->RemoveAttribute(names.qraw);
    changed = true;
  }
  // A later row stays negated when its kind changes; the first row has no condition list to show
  // that.
  if (!firstRow && negated && !Attr(run, names.qnegate)) run->SetAttribute(names.qnegate, u"true", nullptr);
  return changed;
}

void SearchDialog::OnRowControlChanged(UINT id) {
  if (rebuilding_) return;
  bool stored = false;
  // Stored first, so everything below works on runs that match what the user sees.
  StoreRowsToQuery(&stored);
  // Sent while the query still holds the old first condition, which ChangeRunToText may discard
  // further down.
  if (static_cast<int>(id) == kFirstRowControl) Notify(kSearchSaveQuery);
  int column = -1;
  const int rowIndex = RowOf(static_cast<int>(id), &column);
  if (rowIndex < 0) return;
  if (rowIndex > 0 && column == 0) return;
  QueryRow& row = rows_[static_cast<size_t>(rowIndex)];
  const QueryNames& names = QueryNames::Get();
  bool kindChanged = false;
  // Column 1 of a later row is a kind list except in attribute rows, where it holds the name, and
  // in inside rows, where it holds the tag.
  const bool kindList =
      (rowIndex == 0 && column == 0) ||
      (rowIndex > 0 && column == 1 && row.run->tag != names.qattribute && !Attr(row.run, names.qinside));
  if (kindList && dynamic_cast<CComboBox*>(row.controls[column])) {
    kindChanged = ChangeRunToText(row, rowIndex == 0);
    if (kindChanged) {
      NoteCheckStates();
      // Posted, not called: the rebuild deletes the very control whose notice is being handled. It
      // also keeps the row reference valid for the rest of this method.
      PostMessage(kRebuildRowsMessage);
    }
  }
  // Another tag in the first row can change the set of actions. For a tag without end tag,
  // stripping turns into removing, for example, and OnActionChanged runs only if the action really
  // became another one.
  if (!kindChanged && stored && rowIndex == 0 && column == 1 && row.run->tag == names.qtag && replace_ && !findOnly_) {
    const CString tagName = AttrText(row.run, names.qname);
    FillActionList(tagName);
    const int before = replace_->action;
    if (TagHasNoEndTag(tagName)) replace_->action = MapActionForEmptyElement(replace_->action);
    SelectAction(replace_->action, tagName);
    if (replace_->action != before) OnActionChanged();
  }
  if (FirstRowHasCombo()) {
    firstChange_ = false;
    row.run->RemoveAttribute(names.qraw);
    // StoreRowsToQuery reports only what it changed itself, so a new kind is reported here.
    if (kindChanged) Notify(kSearchQueryChanged);
    UpdateIgnoreWhitespaceBox();
    UpdateWholeWordBox();
  }
}

void SearchDialog::NoteCheckStates() {
  if (!FirstRowHasCombo()) return;
  if (firstChange_) Notify(kSearchQueryKindChanged);
  savedRegExp_ = regExpBox_.GetCheck() == 1;
  // A disabled box counts as not checked, whatever its mark shows.
  savedIgnoreWhitespace_ = ignoreWhitespaceBox_.IsWindowEnabled() && ignoreWhitespaceBox_.GetCheck() == 1;
  findLabel_.ShowWindow(SW_SHOW);
}

// Remembers the place by row and column, which RebuildRows uses to give the focus back to the new
// control.
void SearchDialog::OnRowControlFocus(UINT id) {
  int column = -1;
  const int row = RowOf(static_cast<int>(id), &column);
  if (row < 0) return;
  focusRow_ = row;
  focusColumn_ = column;
}

void SearchDialog::OnRowControlKillFocus(UINT id) {
  if (rebuilding_ || closing_) return;
  int column = -1;
  const int row = RowOf(static_cast<int>(id), &column);
  if (row < 0) return;
  // Only lists to the right of the control and in later rows can depend on what was entered.
  // Leaving an attribute name in column 1 refreshes just the values of that row; leaving the value
  // in column 3 refreshes nothing in it.
  RefreshRowLists(row, column + 1);
  for (size_t next = static_cast<size_t>(row) + 1; next < rows_.size(); ++next)
    RefreshRowLists(static_cast<int>(next), 0);
}

void SearchDialog::RefreshRowLists(int rowIndex, int fromColumn) {
  const QueryNames& names = QueryNames::Get();
  QueryRow& row = rows_[static_cast<size_t>(rowIndex)];
  if (row.run->tag != names.qattribute) return;
  // Taken from the parent run, not from its controls, so the tag name must have been stored
  // already; OnRowControlChanged does that with each change.
  const CString tag = TagNameAbove(row.run);
  auto* nameList = dynamic_cast<CComboBox*>(row.controls[1]);
  if (!nameList) return;
  // The texts are read before the lists are emptied and are given back to the fillers, so the
  // user's entry survives the refresh.
  const CString name = ComboText(nameList);
  if (fromColumn <= 1) FillAttributeNameList(nameList, tag, name);
  if (!Attr(row.run, names.qnegate) && fromColumn <= 3) {
    if (auto* values = dynamic_cast<CComboBox*>(row.controls[3]))
      FillAttributeValueList(values, tag, name, ComboText(values));
  }
}

void SearchDialog::AddConditionRow() {
  // The rebuild fills the controls from the runs, so entries not stored yet would be lost.
  StoreRowsToQuery();
  const QueryNames& names = QueryNames::Get();
  Run* parent = nullptr;
  // The last row that is not an attribute becomes the parent, since attributes cannot have
  // conditions of their own. With the rows tag and attribute, the new attribute goes below the
  // tag, beside the first one.
  for (const QueryRow& row : rows_)
    if (row.run->tag != names.qattribute) parent = row.run;
  if (!parent || !factory_) return;
  Run* added = nullptr;
  if (parent->tag == names.qtag) {
    added = factory_->CreateElement(names.qattribute, nullptr, nullptr);
    if (!added) return;
    // Name, value and operator are all needed from the start, even if empty; BuildRowsFrom ends
    // its walk at an attribute that lacks one of them.
    added->SetAttribute(names.qname, u"", nullptr);
    added->SetAttribute(names.qvalue, u"", nullptr);
    added->SetAttribute(names.qcompare, u"=", nullptr);
  } else {
    // Below a text, link or comment the new condition is an enclosing tag, so it is marked as
    // inside.
    added = factory_->CreateElement(names.qtag, nullptr, nullptr);
    if (!added) return;
    added->SetAttribute(names.qname, u"", nullptr);
    added->SetAttribute(names.qinside, u"true", nullptr);
  }
  parent->AppendChild(added);
  PostMessage(kRebuildRowsMessage);
}

// Removes the last row only. The rows are in document order, so no other row's run hangs below
// that one.
void SearchDialog::RemoveConditionRow() {
  if (rows_.size() < 2) return;
  // Moves the focus away first, so that the notice about losing it still finds the row and its
  // controls intact.
  removeRow_.SetFocus();
  QueryRow& last = rows_.back();
  for (CWnd*& control : last.controls) {
    if (control) control->DestroyWindow();
    // The layout code places this list through its own pointer, which must not outlive the
    // control.
    if (control == rememberedKindList_) rememberedKindList_ = nullptr;
    delete control;
    control = nullptr;
  }
  Run* run = last.run;
  // Taken out of the query before it is freed, so that its parent does not keep a pointer to it.
  run->Unlink();
  factory_->Free(run);
  rows_.pop_back();
  ForgetFocus();
  // Tells RebuildRows that rows_ is already one shorter, so that it still lowers the window by one
  // row.
  rowRemoved_ = true;
  PostMessage(kRebuildRowsMessage);
}

// Runs from the message queue, after the handler that posted the message has returned and no row
// control is in use any more.
LRESULT SearchDialog::OnRebuildMessage(WPARAM, LPARAM) {
  RebuildRows();
  return 0;
}
