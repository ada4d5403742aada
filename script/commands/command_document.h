// The command documents as the command map sees them. The HTML documents of
// commands, dialogs and panels belong to the extension dialogs, which install
// their functions at start-up; until then the neutral answer stated beside
// each slot applies. What only takes script (isDOMRequired, the dialog's
// bracket) is done here.
#pragma once

#include "platform/base/strings/cstring.h"

class CFrameWnd;
class CorvelDoc;

// Making, opening and closing documents go through the script host's
// document services (a new command document, open, open error text, close).
struct CommandDocumentServices {
  // The name the document goes by once loaded (the command name of its path).
  CString (*name)(CorvelDoc* doc) = nullptr;
  // The file name that messages name (its path).
  CString (*fileName)(CorvelDoc* doc) = nullptr;
  // Its title, else a title made from its file name (empty).
  CString (*title)(CorvelDoc* doc) = nullptr;
  // The onLoad handler text of its BODY (empty).
  CString (*onLoadText)(CorvelDoc* doc) = nullptr;
  // Whether it has a user-interface file (false), and opening that file
  // once; false when it cannot be opened (false).
  bool (*hasUIFile)(CorvelDoc* doc) = nullptr;
  bool (*openUIDocument)(CorvelDoc* doc) = nullptr;
  // The application's last active document frame, owner of command dialogs
  // (null).
  CFrameWnd* (*lastActiveFrame)() = nullptr;
  // Runs the dialog modally and returns when it has closed (nothing).
  void (*runDialog)(CFrameWnd* owner, CorvelDoc* doc, const CString& title) = nullptr;
};

CommandDocumentServices& GetCommandDocumentServices();

// The calls through the installed services, with the neutral answers.
namespace command_document {
CString Name(CorvelDoc* doc);
CString FileName(CorvelDoc* doc);
CString Title(CorvelDoc* doc);
CString OnLoadText(CorvelDoc* doc);
bool HasUIFile(CorvelDoc* doc);
bool OpenUIDocument(CorvelDoc* doc);
CFrameWnd* LastActiveFrame();
}  // namespace command_document

// The command name of a file path: the part after the last backslash up to
// its last dot (all of it without a dot), in lower case.
CString CommandNameOfPath(const CString& path);

// True unless the document's scripts define isDOMRequired and it answers
// something other than "true".
bool IsDOMRequired(CorvelDoc* command);

// Shows the command's dialog modally over the frame. Scripts count as
// running meanwhile, the dialog is the showing command dialog (reloads wait
// for it), and the document is closed once no script runs.
void ShowCommandDialog(CFrameWnd* owner, CorvelDoc* command, const CString& title);
// The command document whose dialog is showing (null); reloads wait while
// there is one.
CorvelDoc* GetShowingCommandDialog();
