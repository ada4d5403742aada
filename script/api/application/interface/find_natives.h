// The application natives that set up and run find and replace in the
// part of the window that has the focus: the find engine's requests with
// the target that focus gives, and the query a script's parameter object
// describes.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationFindFunctions();

// The find engine's requests, by target (1 code view, 2 markup pane, 3
// site, 4 design view); the engine's own entry points unless a test puts
// recorders in.
struct FindOperations {
  void (*setUp)(int target, bool findOnly, const CString& query, const CString& searchWhat);
  int (*findNext)(int target, bool flag);
  int (*replace)(int target);
  int (*replaceAll)(int target);
};
FindOperations& GetFindOperations();

// The target of the focus area: 2 for the long name "html", 3 for the
// short name "site", 1 for "textView", else 4.
int GetFindTarget();

struct SearchParameters {
  CString searchText;
  CString replaceText;
  bool searchSource = false;
  bool matchCase = false;
  bool ignoreWhitespace = false;
  bool regularExpressions = false;
  bool wholeWord = false;
  CString searchWhat = u"document";
};
// Reads the parameter object; false when searchString, a wanted
// replaceString or searchSource is missing or does not convert.
bool ReadSearchParameters(JSContext* cx, JS::HandleObject object, bool wantReplace, SearchParameters& out);
