// The pieces of the transfer dialogs that live with the transfer code: the
// yes-to-all question (asked through whoever installs it), the count of
// open yes-to-all scopes, and the file views' icon of a file.
#pragma once

#include "platform/base/strings/cstring.h"

// The question's answers, as the get and put operations keep them.
constexpr int kAnswerYes = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYesToAll = 20001;
constexpr int kAnswerNo = 20010;
constexpr int kAnswerNoToAll = 20011;

// Asks with Yes, No and Cancel, and Yes to All and No to All while a
// yes-to-all scope is open.
class YesToAllQuestion {
 public:
  virtual ~YesToAllQuestion() = default;
  virtual int Ask(const CString& text, bool offerToAll) = 0;
};

// The installed question; without one every question is cancelled, so
// nothing is overwritten unasked.
int AskYesToAll(const CString& text);
YesToAllQuestion* SetYesToAllQuestion(YesToAllQuestion* question);

// A stretch of work in which a question may offer its to-all buttons.
int BeginYesToAllScope();
// Lowers the count when above 0; the count after.
int EndYesToAllScope();
int GetYesToAllScopeCount();

// The warning that a name with characters beyond ASCII may reach the
// server spelt otherwise: an optional dialog the user can switch off,
// shown through whoever installs it (the shell's warning dialog with help);
// without one nothing is shown.
class NameWarning {
 public:
  virtual ~NameWarning() = default;
  virtual void Show(int dialogId, const CString& title, const CString& text) = 0;
};
// The dialog resource the program shows the warning with.
constexpr int kNameWarningDialogId = 603;
void ShowNameWarning(const CString& title, const CString& text);
NameWarning* SetNameWarning(NameWarning* warning);

// The file views' icon of a file: an index into their image list, or with
// resourceForm a numbered picture of the resource library.
int GetFileTypeIconId(const CString& fileName, bool resourceForm);
