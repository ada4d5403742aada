// What translation needs of the page document (its translation conditions,
// its markup writer and its replacement of content from new source through
// the run-tree difference) and of the application (the busy cursor). The
// document's owner installs these; until then the neutral answer stated
// beside each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;

struct TranslationHostServices {
  // Whether the document takes translations at all (true), and its
  // translation switch (true).
  bool (*takesTranslations)(CorvelDoc* doc) = nullptr;
  bool (*translationSwitch)(CorvelDoc* doc) = nullptr;
  // The document's translation counter (nothing).
  void (*beginTranslation)(CorvelDoc* doc) = nullptr;
  void (*endTranslation)(CorvelDoc* doc) = nullptr;
  // The document as markup by its writer, untranslated when asked (false).
  bool (*writeMarkup)(CorvelDoc* doc, bool untranslated, CString& markup) = nullptr;
  // The path the document's doc-type information holds (empty).
  CString (*docTypePath)(CorvelDoc* doc) = nullptr;
  // The document's state token, kept and put back around an applied
  // translation (0; nothing).
  DWORD_PTR (*saveState)(CorvelDoc* doc) = nullptr;
  void (*restoreState)(CorvelDoc* doc, DWORD_PTR token) = nullptr;
  // Suspends and resumes the document's updating (nothing).
  void (*suspendUpdate)(CorvelDoc* doc, bool suspend) = nullptr;
  // The source-mode switch: whether the document shows its untranslated
  // source (false; nothing).
  bool (*sourceMode)(CorvelDoc* doc) = nullptr;
  void (*setSourceMode)(CorvelDoc* doc, bool on) = nullptr;
  // Replaces the content from new markup with the fewest changes (false).
  bool (*replaceContentFromNewSource)(CorvelDoc* doc, const CString& markup) = nullptr;
  // Shows or ends the busy cursor (nothing).
  void (*busyCursor)(bool on) = nullptr;
};

TranslationHostServices& GetTranslationHostServices();
