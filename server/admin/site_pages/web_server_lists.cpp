/*
 * Holds the editing steps that a page's list boxes share. Adding and editing run the dialog first,
 * then look for an equal entry, and touch the list only once both have passed, so false means the
 * list is as it was. FillListEntries and ListEntries move the whole content in and out, with the
 * list box itself as the store in between.
 */
#include "server/admin/site_pages/web_server_lists.h"

#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/site_pages/list_entry_dialogs.h"

namespace {

// The position of an entry equal to the text, other than skip; -1 for none.
int FindEqualEntry(const CListBox& list, const CString& text, int skip) {
  for (int i = 0; i < list.GetCount(); ++i) {
    CString entry;
    list.GetText(i, entry);
    if (i != skip && entry == text) return i;
  }
  return -1;
}

void ShowDuplicate(const char16_t* duplicateKey, const char16_t* titleKey) {
  CString text, title;
  GetLocalizedString(text, duplicateKey);
  GetLocalizedString(title, titleKey);
  ::MessageBox(nullptr, text, title, MB_OK);
}

}  // namespace

bool AddListEntry(CListBox& list, AdminAddURLDialog& dialog, const char16_t* duplicateKey, const char16_t* titleKey) {
  if (dialog.DoModal() != IDOK) return false;
  if (FindEqualEntry(list, dialog.value, -1) >= 0) {
    ShowDuplicate(duplicateKey, titleKey);
    return false;
  }
  list.SetCurSel(list.AddString(dialog.value));
  return true;
}

bool EditListEntry(CListBox& list, AdminAddURLDialog& dialog, const char16_t* duplicateKey, const char16_t* titleKey) {
  const int selected = list.GetCurSel();
  if (selected < 0) return false;
  CString former;
  list.GetText(selected, former);
  dialog.value = former;
  // Text left as it was counts as no change, so the caller is told false just as for a cancel.
  if (dialog.DoModal() != IDOK || dialog.value == former) return false;
  if (FindEqualEntry(list, dialog.value, selected) >= 0) {
    ShowDuplicate(duplicateKey, titleKey);
    return false;
  }
  list.DeleteString(selected);
  // InsertString puts the text at the given position even in a sorting list box, so the edited
  // entry keeps its place.
  list.SetCurSel(list.InsertString(selected, dialog.value));
  return true;
}

bool RemoveListEntry(CListBox& list) {
  const int selected = list.GetCurSel();
  if (selected < 0) return false;
  list.DeleteString(selected);
  const int count = list.GetCount();
  // Selects the entry that moved up, or else the new last one: removing position 2 of three leaves
  // a count of 2 and selects 1. An emptied list gives -1, which selects nothing.
  list.SetCurSel(selected < count ? selected : count - 1);
  return true;
}

void FillListEntries(CListBox& list, const std::vector<CString>& entries) {
  list.ResetContent();
  for (const CString& entry : entries) list.AddString(entry);
}

std::vector<CString> ListEntries(const CListBox& list) {
  std::vector<CString> entries;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString entry;
    list.GetText(i, entry);
    entries.push_back(entry);
  }
  return entries;
}
