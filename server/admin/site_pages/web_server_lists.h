// Adding, editing and removing entries of the web server page's lists:
// entries are compared with letter case, and a duplicate is refused with the
// list's own message.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"

class AdminAddURLDialog;

// Each true when the list changed.
bool AddListEntry(CListBox& list, AdminAddURLDialog& dialog, const char16_t* duplicateKey, const char16_t* titleKey);
bool EditListEntry(CListBox& list, AdminAddURLDialog& dialog, const char16_t* duplicateKey, const char16_t* titleKey);
bool RemoveListEntry(CListBox& list);

void FillListEntries(CListBox& list, const std::vector<CString>& entries);
std::vector<CString> ListEntries(const CListBox& list);
