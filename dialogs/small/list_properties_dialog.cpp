/*
 * Edits the kind of a list, its numbering or bullet style and its start count, together with the
 * style and count of one item. The constructor copies the attributes into working lists, which the
 * change handlers update as the user picks or types. FillForKind rebuilds the controls whenever
 * the kind changes, with initialising_ set while counts are put into the fields so that the
 * handlers ignore them. OnOK publishes the working lists as results and then calls the callback;
 * closing the dialog any other way does not reach it.
 */
#include "dialogs/small/list_properties_dialog.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kListPropertiesHelpTopic = 0x236DE;

struct ListStyleEntry {
  UINT textId;
  const char16_t* type;  // null: the entry without TYPE
};

// The text ids serve as keys for both tables, so an id must not appear twice across them.
constexpr ListStyleEntry kNumberedListStyles[] = {
    {10054, nullptr}, {10055, u"1"}, {10057, u"i"}, {10056, u"I"}, {10053, u"a"}, {10052, u"A"},
};
constexpr ListStyleEntry kBulletedListStyles[] = {
    {10085, u"circle"},
    {10086, nullptr},
    {10087, u"disc"},
    {10088, u"square"},
};

struct ListKindEntry {
  UINT textId;
  int tag;
};
constexpr ListKindEntry kListKinds[] = {{10047, TAG_UL}, {10046, TAG_OL}, {10044, TAG_DIR}, {10045, TAG_MENU}};

// Combo items carry the text id as their data, and this finds the entry again whatever position
// the item has in the box.
const ListStyleEntry* ListStyleOfText(UINT textId) {
  for (const ListStyleEntry& entry : kNumberedListStyles)
    if (entry.textId == textId) return &entry;
  for (const ListStyleEntry& entry : kBulletedListStyles)
    if (entry.textId == textId) return &entry;
  return nullptr;
}

// The stored value matches an entry when the entry begins with all of it.
bool ListStyleMatches(const char16_t* entry, const CString& stored, bool ignoreCase) {
  // Without this test an empty value would match every entry, since the first zero characters of
  // any text are equal to it.
  if (stored.IsEmpty()) return false;
  CString head(entry);
  // The entry is cut to the stored length, so a stored "s" selects "square", while "squares" is
  // longer than the entry and matches nothing.
  head = head.Left(stored.GetLength());
  return ignoreCase ? head.CompareNoCase(stored) == 0 : head == stored;
}

CString ListCountText(const CString& stored) {
  CString text;
  // Only the leading number survives: "07" becomes "7", "3abc" becomes "3", and text without a
  // number becomes "0".
  text.Format(u"%d", _wtoi(stored));
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelTagPPListGeneral, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, CorvelTagPPListGeneral::kKind, OnKindChanged)
ON_CONTROL(CBN_SELCHANGE, CorvelTagPPListGeneral::kListStyle, OnListStyleChanged)
ON_CONTROL(CBN_SELCHANGE, CorvelTagPPListGeneral::kItemStyle, OnItemStyleChanged)
ON_CONTROL(EN_CHANGE, CorvelTagPPListGeneral::kStart, OnStartChanged)
ON_CONTROL(EN_CHANGE, CorvelTagPPListGeneral::kReset, OnResetChanged)
ON_COMMAND(CorvelTagPPListGeneral::kHelp, OnHelpButton)
END_MESSAGE_MAP()

CorvelTagPPListGeneral::CorvelTagPPListGeneral(Run* listRun, ViewItem*, ListGeneralCallback callback, void* userData,
                                               int itemTagId, const AttrList& itemAttributes, CWnd* parent)
    : CorvelDialog(kTemplate, parent), itemTag_(itemTagId), callback_(callback), userData_(userData) {
  // Without a list run the dialog starts as a plain UL with no list attributes.
  openedListTag_ = listTag_ = listRun ? listRun->tag : TAG_UL;
  if (listRun) {
    openedListAttrs_.CopyConstruct(listRun->attrs);
    listAttrs_.CopyConstruct(listRun->attrs);
  }
  // The item's attributes are kept three times: as opened, as being edited, and as the result,
  // which changes only in OnOK.
  itemOpened_.CopyConstruct(itemAttributes);
  itemAttrs_.CopyConstruct(itemAttributes);
  itemResult_.CopyConstruct(itemAttributes);
}

CorvelTagPPListGeneral::~CorvelTagPPListGeneral() {
  // The lists were filled by CopyConstruct and are released here by hand, including the ones that
  // OnOK filled again.
  for (AttrList* list : {&openedListAttrs_, &listAttrs_, &itemOpened_, &itemAttrs_, &itemResult_}) list->Free();
}

void CorvelTagPPListGeneral::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kKind, kinds_);
  DDX_Control(pDX, kListStyle, listStyles_);
  DDX_Control(pDX, kItemStyle, itemStyles_);
}

BOOL CorvelTagPPListGeneral::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // When the item's tag is the list's own tag there is no separate item to edit, and the item
  // controls are hidden further down.
  listOnly_ = itemTag_ == openedListTag_;
  // Set before the first fill, so that FillForKind shows the stored attributes instead of removing
  // them.
  initialising_ = true;
  CComboBox* kinds = (&Combo(kKind));
  for (const ListKindEntry& kind : kListKinds) {
    CString text;
    text.LoadString(kind.textId);
    const int index = kinds->AddString(text);
    kinds->SetItemData(index, static_cast<DWORD_PTR>(kind.tag));
    if (kind.tag == listTag_) kinds->SetCurSel(index);
  }
  // If the list's tag is none of the four kinds, nothing is selected and listTag_ keeps the tag it
  // came with.
  if (kinds->GetCurSel() >= 0) listTag_ = static_cast<int>(kinds->GetItemData(kinds->GetCurSel()));
  FillForKind();
  initialising_ = false;
  if (listOnly_)
    for (const int hidden : {kItemGroup, kItemStyleLabel, kReset, kResetLabel, kItemStyle})
      if (CWnd* control = GetDlgItem(hidden)) control->ShowWindow(SW_HIDE);
  return TRUE;
}

void CorvelTagPPListGeneral::FillForKind() {
  (&Combo(kListStyle))->ResetContent();
  (&Combo(kItemStyle))->ResetContent();
  // Emptying the counts must not reach the attributes through their handlers.
  const bool wasInitialising = initialising_;
  initialising_ = true;
  SetDlgItemText(kStart, u"");
  SetDlgItemText(kReset, u"");
  initialising_ = wasInitialising;
  // After a change of kind the old style and counts no longer apply, so they are dropped from the
  // working lists. During the first fill they are kept for display.
  if (!initialising_) {
    listAttrs_.Remove(ATTR_TYPE);
    listAttrs_.Remove(ATTR_START);
    itemAttrs_.Remove(ATTR_TYPE);
    itemAttrs_.Remove(ATTR_VALUE);
  }
  const bool numbered = listTag_ == TAG_OL;
  const bool bulleted = listTag_ == TAG_UL;
  // Styles exist for OL and UL, counts for OL alone. DIR and MENU therefore leave both style boxes
  // empty and disabled.
  for (const int id : {kListStyle, kItemStyle, kListStyleLabel, kItemStyleLabel})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(numbered || bulleted);
  for (const int id : {kStart, kReset, kStartLabel, kResetLabel})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(numbered);
  if (!numbered && !bulleted) return;
  for (const int comboId : {kListStyle, kItemStyle}) {
    CComboBox* combo = (&Combo(comboId));
    auto add = [combo](const ListStyleEntry& entry) {
      CString text;
      text.LoadString(entry.textId);
      combo->SetItemData(combo->AddString(text), entry.textId);
    };
    if (numbered)
      for (const ListStyleEntry& entry : kNumberedListStyles) add(entry);
    else
      for (const ListStyleEntry& entry : kBulletedListStyles) add(entry);
  }
  SelectStyle(kListStyle, listAttrs_, numbered);
  SelectStyle(kItemStyle, itemAttrs_, numbered);
  if (!numbered) return;
  // Setting a count's text fires its change handler, which would store the normalised number: a
  // START of "03" would become "3" though the user touched nothing. The previous flag is restored,
  // since this also runs inside OnInitDialog.
  const bool wasFilling = initialising_;
  initialising_ = true;
  ShowCount(kStart, ATTR_START, listAttrs_);
  ShowCount(kReset, ATTR_VALUE, itemAttrs_);
  initialising_ = wasFilling;
}

// Picks the first entry that matches the stored TYPE, or the entry without TYPE when none does.
// Case counts for numbered lists, where "i" and "I" are different styles, but not for bullets,
// where "SQUARE" finds "square".
void CorvelTagPPListGeneral::SelectStyle(int comboId, const AttrList& attrs, bool numbered) {
  CString stored;
  attrs.GetValueString(ATTR_TYPE, u"", stored);
  CComboBox* combo = (&Combo(comboId));
  int chosen = -1;
  int plain = -1;
  for (int index = 0; index < combo->GetCount(); ++index) {
    const ListStyleEntry* entry = ListStyleOfText(static_cast<UINT>(combo->GetItemData(index)));
    if (!entry) continue;
    if (!entry->type) {
      plain = index;
    } else if (chosen < 0 && ListStyleMatches(entry->type, stored, !numbered)) {
      chosen = index;
    }
  }
  combo->SetCurSel(chosen >= 0 ? chosen : plain);
}

void CorvelTagPPListGeneral::ShowCount(int editId, int attrId, const AttrList& attrs) {
  const char16_t* stored = AttrList::GetStringValue(&attrs, attrId, nullptr);
  // A missing attribute leaves the field empty, so it is not mistaken for a count of 0.
  if (!stored) return;
  SetDlgItemText(editId, ListCountText(stored));
}

// Both the entry without TYPE and an empty selection remove the attribute instead of storing an
// empty value.
void CorvelTagPPListGeneral::StoreStyle(int comboId, AttrList& attrs) {
  CComboBox* combo = (&Combo(comboId));
  const int index = combo->GetCurSel();
  const ListStyleEntry* entry = index >= 0 ? ListStyleOfText(static_cast<UINT>(combo->GetItemData(index))) : nullptr;
  if (entry && entry->type)
    attrs.SetStringValue(ATTR_TYPE, entry->type);
  else
    attrs.Remove(ATTR_TYPE);
}

// Runs on each keystroke in a count field. An emptied field removes the attribute, and other text
// is stored as a number, so typing "07" stores "7" while the field keeps what was typed.
void CorvelTagPPListGeneral::StoreCount(int editId, int attrId, AttrList& attrs) {
  if (initialising_) return;
  CString text;
  GetDlgItemText(editId, text);
  if (listTag_ != TAG_OL || text.IsEmpty())
    attrs.Remove(attrId);
  else
    attrs.SetStringValue(attrId, ListCountText(text));
}

void CorvelTagPPListGeneral::OnKindChanged() {
  CComboBox* kinds = (&Combo(kKind));
  const int index = kinds->GetCurSel();
  if (index < 0) return;
  const int tag = static_cast<int>(kinds->GetItemData(index));
  // Choosing the same kind again must stop here, because FillForKind would otherwise drop the
  // styles and counts.
  if (tag == listTag_) return;
  listTag_ = tag;
  FillForKind();
}

// The style handlers need no initialising_ check, because a combo box sends CBN_SELCHANGE for the
// user's choices and not for SetCurSel.
void CorvelTagPPListGeneral::OnListStyleChanged() { StoreStyle(kListStyle, listAttrs_); }
void CorvelTagPPListGeneral::OnItemStyleChanged() { StoreStyle(kItemStyle, itemAttrs_); }
void CorvelTagPPListGeneral::OnStartChanged() { StoreCount(kStart, ATTR_START, listAttrs_); }
void CorvelTagPPListGeneral::OnResetChanged() { StoreCount(kReset, ATTR_VALUE, itemAttrs_); }

// No control is read here, since the handlers have kept the working lists current. The results are
// stored before the callback runs, so it can take the final kind and attributes from the dialog
// object.
void CorvelTagPPListGeneral::OnOK() {
  CorvelDialog::OnOK();
  openedListTag_ = listTag_;
  openedListAttrs_.Free();
  openedListAttrs_.CopyConstruct(listAttrs_);
  itemResult_.Free();
  itemResult_.CopyConstruct(itemAttrs_);
  if (callback_) callback_(*this, userData_);
}

void CorvelTagPPListGeneral::OnHelpButton() { ShowDialogHelp(kListPropertiesHelpTopic, kHelpContextCommand); }
