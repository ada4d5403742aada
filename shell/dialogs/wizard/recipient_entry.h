// The choices of the workflow recipient picker: users and groups, groups
// listed first, each kind by name whatever its case.
#pragma once

#include "platform/base/strings/cstring.h"

struct RecipientEntry {
  enum Kind : int { kUser = 0, kGroup = 1 };

  // A site user record's three texts: name is its second, the second text
  // its first, the third text its third.
  static RecipientEntry FromSiteUser(const CString& first, const CString& second, const CString& third);
  // A message's user record: name its third text, second text its fourth;
  // the caller sets the third text.
  static RecipientEntry FromMessageUser(const CString& third, const CString& fourth);
  static RecipientEntry FromGroup(const CString& group);

  int kind = kUser;
  CString name;
  CString secondText;
  CString thirdText;
};

// Below 0 when a sorts before b: groups first, then by name ignoring case.
int CompareRecipientEntries(const RecipientEntry& a, const RecipientEntry& b);
