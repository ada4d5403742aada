// The workspace operations that bring a draft's dependent files into its
// site before the draft goes out.
#pragma once

#include "platform/base/strings/cstring.h"
#include "workflow/dialogs/fsm_op.h"

// A new file not yet placed takes a free address in the folder, named as
// it is without the new-page marker; first is the file, second the page.
class PlaceFileInSiteOp final : public FSMOpWithTwoArgs {
 public:
  PlaceFileInSiteOp(const CString& first, const CString& second, CString* result, const CString& folder)
      : FSMOpWithTwoArgs(first, second, result), folder(folder) {}
  void Run() override;

  CString folder;
};

// A local file outside every site is copied into the page's site; skipped
// when it is not to be handled further.
class AddLocalFileToSiteOp final : public FSMOpWithTwoArgs {
 public:
  AddLocalFileToSiteOp(const CString& first, const CString& second, CString* result, bool* skipped)
      : FSMOpWithTwoArgs(first, second, result), skipped(skipped) {}
  void Run() override;

  bool* skipped;
};
