/*
 * Turns a numeric Office command into one call on a Word or Excel wrapper. DispatchOfficeCommand
 * picks the wrapper by the location, checks the code, runs the operation under a catch-all and
 * hands back any text. The wrapper is made anew for each command and dies with it, so state that
 * must last has to live elsewhere. The TLBrowserIEWin methods lead into this one path and differ
 * in what they pass for the result and the arguments.
 */
#include "media/browser/office_dispatch.h"

#include "foundation/files/file_names.h"
#include "media/browser/embedded_app_wrapper.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "media/office/automation.h"

namespace {

// Upper bound of the range check in DispatchOfficeCommand; a code added after this one is refused
// until the bound moves.
constexpr int kLastOfficeCommand = kOfficeIsDirty;

// 1 for an operation that answered 0.
int OfficeDoneAnswer(int answer) { return answer == 0 ? 1 : 0; }

// Two kinds of answer come back. Actions go through OfficeDoneAnswer, so 0 becomes 1 and anything
// else 0, while the last four codes return the wrapper's own number, such as -1 for HasSelection
// without a selection.
int RunOfficeOperation(EmbeddedAppWrapper& wrapper, int code, CString& result, const CStringArray* args) {
  switch (code) {
    case kOfficeSaveAndCopy: return OfficeDoneAnswer(wrapper.SaveAndCopy());
    case kOfficeProtect:
    case kOfficeProtectAgain: return OfficeDoneAnswer(wrapper.Protect());
    case kOfficeSave: return OfficeDoneAnswer(wrapper.Save(nullptr));
    case kOfficeCopy: return OfficeDoneAnswer(wrapper.Copy());
    case kOfficePaste: return OfficeDoneAnswer(wrapper.Paste());
    case kOfficeCut: return OfficeDoneAnswer(wrapper.Cut());
    case kOfficeSaveTempCopy: return OfficeDoneAnswer(wrapper.SaveTempCopy());
    case kOfficeSelectAll: return OfficeDoneAnswer(wrapper.SelectAll());
    case kOfficeHideToolbars: return OfficeDoneAnswer(wrapper.HideToolbars());
    case kOfficeNoOperation: return OfficeDoneAnswer(wrapper.NoOperation());
    case kOfficeUndo: return OfficeDoneAnswer(wrapper.Undo());
    case kOfficeRedo: return OfficeDoneAnswer(wrapper.Redo());
    case kOfficeClear: return OfficeDoneAnswer(wrapper.Clear());
    case kOfficeFind: return OfficeDoneAnswer(wrapper.Find());
    case kOfficePrepareFields: return OfficeDoneAnswer(wrapper.PrepareFields());
    case kOfficeSaveCopyTo:
      // The missing path is caught before the wrapper is called, and -1 tells it apart from a save
      // that failed, which answers 0.
      if (!args || args->IsEmpty()) return -1;
      return OfficeDoneAnswer(wrapper.SaveCopyTo(args->GetAt(0)));
    case kOfficeHasSelection: return wrapper.HasSelection();
    case kOfficeCanPaste: return wrapper.CanPaste();
    case kOfficeGetName: return wrapper.GetName(result);
    case kOfficeIsDirty: return wrapper.IsDirty();
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<EmbeddedAppWrapper> GetOfficeWrapper(TLBrowserViewIEWin* view, const CString& location) {
  const CString extension = GetExtensionIfShort(location, true);
  // Case is ignored, so prices.XLS gets the Excel wrapper too.
  if (extension.CompareNoCase(u".doc") == 0) return std::make_unique<EmbeddedMSWord>(view);
  if (extension.CompareNoCase(u".xls") == 0) return std::make_unique<EmbeddedMSExcel>(view);
  return nullptr;
}

int DispatchOfficeCommand(TLBrowserViewIEWin* view, const CString& location, int code, CString* result,
                          const CStringArray* args) {
  std::unique_ptr<EmbeddedAppWrapper> wrapper = GetOfficeWrapper(view, location);
  if (!wrapper) return 0;
  // Comes after the wrapper check: an unsuitable location leaves the caller's text alone, while a
  // code out of range leaves it empty.
  if (result) result->Empty();
  if (code > kLastOfficeCommand || code < 0) return 0;
  // A local gives the operation a string to write to even when the caller passed no result.
  CString text;
  int answer = 0;
  try {
    answer = RunOfficeOperation(*wrapper, code, text, args);
  } catch (...) {
    // An automation failure, or any other, ends the command alone.
    answer = 0;
  }
  if (result) *result = text;
  return answer;
}

int TLBrowserIEWin::RunOfficeCommand(const CString& location, int code) {
  return DispatchOfficeCommand(ieView_, location, code, nullptr, nullptr);
}

int TLBrowserIEWin::RunOfficeCommandWithArgs(const CString& location, int code, const CStringArray& args) {
  return DispatchOfficeCommand(ieView_, location, code, nullptr, &args);
}

int TLBrowserIEWin::RunOfficeCommandForText(const CString& location, int code, CString& result) {
  return DispatchOfficeCommand(ieView_, location, code, &result, nullptr);
}

void TLBrowserIEWin::ReleaseOfficeDocument() {
  // With nothing hosted the view is left alone, so a repeated release does nothing.
  if (ieView_ && ieView_->HostedDocument()) ieView_->HostOfficeDocument(nullptr, CString());
}
