/*
 * Builds the picker's entries and orders them; two of one kind whose names differ only in case
 * compare as 0, even if their second or third texts differ.
 */
#include "shell/dialogs/wizard/recipient_entry.h"

RecipientEntry RecipientEntry::FromSiteUser(const CString& first, const CString& second, const CString& third) {
  return {kUser, second, first, third};
}

RecipientEntry RecipientEntry::FromMessageUser(const CString& third, const CString& fourth) {
  return {kUser, third, fourth, CString()};
}

RecipientEntry RecipientEntry::FromGroup(const CString& group) { return {kGroup, group, CString(), CString()}; }

int CompareRecipientEntries(const RecipientEntry& a, const RecipientEntry& b) {
  if (a.kind != b.kind) return a.kind == RecipientEntry::kGroup ? -1 : 1;
  return a.name.CompareNoCase(b.name);
}
