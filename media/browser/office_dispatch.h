// The Office command codes of the page browser: a code names one operation
// of the wrapper made for the shown document by the location's extension
// (".doc" Word, ".xls" Excel); every other location answers 0.
#pragma once

#include <memory>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class EmbeddedAppWrapper;
class TLBrowserViewIEWin;

enum OfficeCommandCode : int {
  kOfficeSaveAndCopy = 0,
  kOfficeProtect = 1,
  kOfficeSave = 2,
  kOfficeCopy = 3,
  kOfficePaste = 4,
  kOfficeCut = 5,
  kOfficeSaveTempCopy = 6,
  kOfficeSelectAll = 7,
  kOfficeHideToolbars = 8,
  kOfficeNoOperation = 9,
  kOfficeUndo = 10,
  kOfficeRedo = 11,
  kOfficeClear = 12,
  kOfficeFind = 13,
  kOfficeProtectAgain = 14,
  kOfficePrepareFields = 15,
  kOfficeSaveCopyTo = 16,
  kOfficeHasSelection = 17,
  kOfficeCanPaste = 18,
  kOfficeGetName = 19,
  kOfficeIsDirty = 20,
};

// Null for a location that is no Word or Excel document.
std::unique_ptr<EmbeddedAppWrapper> GetOfficeWrapper(TLBrowserViewIEWin* view, const CString& location);
// Runs the code's operation; result receives code 19's text and args gives
// code 16 its path. No failure leaves: it answers 0.
int DispatchOfficeCommand(TLBrowserViewIEWin* view, const CString& location, int code, CString* result,
                          const CStringArray* args);
