// Copying a file into the site together with its design note.
#include "foundation/strings/string_tables.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/relative_links.h"

namespace {

constexpr int kNoteNameLength = 27;
constexpr int kReplaceWithExtensionText = 14061;
constexpr int kCopyFailedText = 14007;
constexpr int kSystemErrorText = 14023;
constexpr int kFirstErrorExplanation = 14008;
constexpr int kLastExplainedError = 14;
constexpr int kOtherErrorExplanation = 14024;
constexpr int kCopyAdviceText = 14003;

// Without a backslash ReverseFind gives -1, so a bare name starts at 0.
int NameStart(const CString& path) { return path.ReverseFind(u'\\') + 1; }

bool IsExistingFile(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ReportCopyFailure(DWORD error) {
  // Errors 0 to 14 have consecutive texts: error 5 takes 14008 + 5 = 14013. From 15 on, one
  // general text serves.
  const int explanation =
      error <= kLastExplainedError ? kFirstErrorExplanation + static_cast<int>(error) : kOtherErrorExplanation;
  CString message;
  message.Format(u"%s\n\n%s %d: %s\n\n%s", LookupNumberedString(kCopyFailedText),
                 LookupNumberedString(kSystemErrorText), static_cast<int>(error), LookupNumberedString(explanation),
                 LookupNumberedString(kCopyAdviceText));
  AfxMessageBox(message, MB_OK, 0);
}

}  // namespace

// The cut counts the extension as part of the name, so a long name can lose it: 26 letters
// followed by "0123.gif" keep the letters and "0".
CString DesignNotePath(const CString& file) {
  const int name = NameStart(file);
  return file.Left(name) + u"_notes\\" + file.Mid(name).Left(kNoteNameLength) + u".qno";
}

int AskYesNo(const CString& text) { return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, 0); }

// The destination is changed in place: "b" copied from "a.gif" becomes "b.gif", and the caller
// sees that name even if the user then declines.
BOOL CopyFileWithNotes(LPCWSTR source, CString& destination) {
  const CString from(source);
  const int sourceDot = from.ReverseFind(u'.');
  // Only the name decides: a dot in a folder name is no extension.
  if (destination.Find(u'.', NameStart(destination)) < 0 && sourceDot >= NameStart(from)) {
    destination += from.Mid(sourceDot);
    // Asked only after an extension was added, since the full name is new to the caller. A
    // destination that came with an extension is overwritten without a question.
    if (IsExistingFile(destination) && AskYesNo(LookupNumberedString(kReplaceWithExtensionText)) != IDYES) {
      return FALSE;
    }
  }
  if (!CopyFileW(from, destination, FALSE)) {
    ReportCopyFailure(GetLastError());
    return FALSE;
  }
  const CString note = DesignNotePath(from);
  if (IsExistingFile(note)) {
    const CString destinationNote = DesignNotePath(destination);
    // The call fails harmlessly if the folder exists; the -1 drops the backslash before the name.
    // The note's outcome does not alter the result, which speaks for the file itself.
    CreateDirectoryW(destinationNote.Left(NameStart(destinationNote) - 1), nullptr);
    CopyFileW(note, destinationNote, FALSE);
  }
  return TRUE;
}
