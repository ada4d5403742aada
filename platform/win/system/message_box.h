// Message boxes are answered, in this order:
//   1. in automated-test mode, by OK, with a record appended to the log;
//   2. by the installed hook (tests script answers this way);
//   3. by the presenter the dialog layer installs, which shows the box as a
//      dialog where it can be seen (or answered by the dialog automation);
//   4. by the box's default button, with the text written to stderr.
//
// The automated-test log is UTF-8 XML that stays well-formed after every
// append: a fixed <messages> root holding one <message> element per line,
//   <message caption="Quillory" type="48">Text &amp; more&#10;lines</message>
// with the text escaped and its line breaks as character references. A log
// that does not end with the root's closing tag is moved aside
// ("<file>.bad-<date>-<time>") and a new one is started.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/system/windef.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// A null caption is "Error", as on Windows.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
inline int MessageBox(HWND h, LPCTSTR text, LPCTSTR caption, UINT type) { return MessageBoxW(h, text, caption, type); }

// The framework's message box: through the handler the application object
// installs (see pl::SetAfxMessageBoxHandler), else a box captioned with
// the application title (AFX_IDS_APP_TITLE). The id form loads its text
// through the resources; a help id of -1 becomes the string id.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

namespace pl {

struct MessageBoxRequest {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = MB_OK;
};

// The buttons of a box type, in the order shown, and the one that is default.
std::vector<int> MessageBoxButtons(UINT type);
int DefaultMessageBoxButton(UINT type);

// Answers every box while installed; an empty function removes it.
using MessageBoxHook = std::function<int(const MessageBoxRequest& request)>;
void SetMessageBoxHook(MessageBoxHook hook);

// For tests: while it exists, boxes are recorded and answered from a queue
// of scripted answers (the default button once the queue is empty).
class ScriptedMessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  void Answer(int button);
  // Read once the boxes have been shown.
  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }

 private:
  std::mutex mutex_;
  std::vector<int> answers_;
  std::vector<MessageBoxRequest> shown_;
};

// Automated-test mode: boxes answer OK and are logged to this file. An empty
// path switches the mode off.
void SetAutomatedTestMode(const std::u16string& messagesXmlPath);
bool IsAutomatedTestMode();

// Shows a box as a dialog and answers the button pressed; 0 when it cannot
// be shown. Null removes it.
using MessageBoxPresenter = int (*)(const MessageBoxRequest& request);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The application object's message-box routine for AfxMessageBox; null
// restores the default.
using AfxMessageBoxHandler = int (*)(LPCTSTR text, UINT type, UINT helpId);
void SetAfxMessageBoxHandler(AfxMessageBoxHandler handler);

}  // namespace pl
