// What the spelling command takes from the layers above the view: the
// lexicon names of the spelling preferences, the preferences dialog, and the
// refresh of a script toolbar that shows the page's title. The application
// installs them; until then no lexicon is named, no dialog opens and no
// toolbar is refreshed.
#pragma once

#include "platform/base/strings/cstring.h"

struct SpellingCommandServices {
  // The language lexicon and the three extra lists, in that order.
  void (*lexiconNames)(CString names[4]) = nullptr;
  void (*showPreferences)(int page) = nullptr;
  // The toolbar of the main frame (or of the active frame without one).
  void (*refreshToolbar)(const CString& name) = nullptr;
};

SpellingCommandServices& GetSpellingCommandServices();
