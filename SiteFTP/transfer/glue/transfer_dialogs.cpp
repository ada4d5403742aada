/*
 * Passes questions and name warnings on to whichever handlers are installed, and picks file icons
 * from fixed tables. The handlers are borrowed pointers, so an installer keeps the former one and
 * restores it. The scope count decides only whether a question may offer its to-all buttons.
 */
#include "SiteFTP/transfer/glue/transfer_dialogs.h"

#include "SiteFTP/transfer/document_extensions.h"
#include "foundation/files/file_names.h"

namespace {

YesToAllQuestion* installedQuestion = nullptr;
int yesToAllScopes = 0;
NameWarning* installedNameWarning = nullptr;

struct IconRow {
  // Unused slots stay null, and Lists skips them.
  const char16_t* extensions[3];
  int index;
  int resource;
};

// In the order they are tried; documents come between style sheets and
// pictures, and plain text never counts as one.
constexpr IconRow kStyleSheet{{u"css"}, 11, 6178};
// Shares picture 1079 with kOther and differs only in its index, 10 against 2.
constexpr IconRow kDocument{{}, 10, 1079};
constexpr IconRow kIconRows[] = {
    {{u"gif", u"jpg", u"jpeg"}, 12, 6195}, {{u"swf", u"spl"}, 13, 6190}, {{u"dcr", u"dir", u"dxr"}, 14, 6180},
    {{u"mpe", u"mpg", u"mpeg"}, 2, 18048}, {{u"mov"}, 2, 18047},
};
constexpr IconRow kOther{{}, 2, 1079};

bool Lists(const IconRow& row, const CString& extension) {
  for (const char16_t* listed : row.extensions)
    if (listed && extension.CompareNoCase(listed) == 0) return true;
  return false;
}

}  // namespace

int AskYesToAll(const CString& text) {
  return installedQuestion ? installedQuestion->Ask(text, yesToAllScopes > 0) : kAnswerCancel;
}

YesToAllQuestion* SetYesToAllQuestion(YesToAllQuestion* question) {
  YesToAllQuestion* former = installedQuestion;
  installedQuestion = question;
  return former;
}

int BeginYesToAllScope() { return ++yesToAllScopes; }

int EndYesToAllScope() {
  // An end without a begin must not go negative, or the next scope would leave the count at 0 and
  // offer no to-all buttons.
  if (yesToAllScopes > 0) --yesToAllScopes;
  return yesToAllScopes;
}

int GetYesToAllScopeCount() { return yesToAllScopes; }

void ShowNameWarning(const CString& title, const CString& text) {
  if (installedNameWarning) installedNameWarning->Show(kNameWarningDialogId, title, text);
}

NameWarning* SetNameWarning(NameWarning* warning) {
  NameWarning* former = installedNameWarning;
  installedNameWarning = warning;
  return former;
}

int GetFileTypeIconId(const CString& fileName, bool resourceForm) {
  const CString extension = GetPathExtension(fileName, true);
  auto answer = [&](const IconRow& row) { return resourceForm ? row.resource : row.index; };
  if (Lists(kStyleSheet, extension)) return answer(kStyleSheet);
  // Text files are turned away before the document test because a document type may list txt;
  // "notes.txt" falls through to kOther. A document type that listed gif would win over the
  // picture row.
  if (!extension.IsEmpty() && extension.CompareNoCase(u"txt") != 0 && IsDocumentExtension(extension))
    return answer(kDocument);
  for (const IconRow& row : kIconRows)
    if (Lists(row, extension)) return answer(row);
  return answer(kOther);
}
