// The two workflow steps the naming dialogs run through the workflow's
// step runner: checking a typed name, and moving a new page's draft to
// its chosen address.
#pragma once

#include "platform/base/strings/cstring.h"
#include "workflow/dialogs/fsm_op.h"

// Cancelled when the name is refused (the user was told why); the check
// may mend newURL in place.
class ValidateNewNameOp final : public FSMOp {
 public:
  ValidateNewNameOp(CString* newURL, const CString* oldURL, bool checkExisting, bool keepExtension,
                    const CString& defaultExtension)
      : newURL(newURL),
        oldURL(oldURL),
        checkExisting(checkExisting),
        keepExtension(keepExtension),
        defaultExtension(defaultExtension) {}
  void Run() override;

  CString* newURL;
  const CString* oldURL;
  bool checkExisting;
  bool keepExtension;
  CString defaultExtension;
};

// first: where the draft lies; second: the wanted address; result: the
// address it got. A taken name or a refused folder is told here and ends
// the step as cancelled.
class RenameAndPlaceFileOp final : public FSMOpWithTwoArgs {
 public:
  RenameAndPlaceFileOp(const CString& from, const CString& to, CString* placed, bool replace)
      : FSMOpWithTwoArgs(from, to, placed), replace(replace) {}
  void Run() override;

  bool replace;
};
