// What a menu item, shortcut or toolbar item does: a command file of the
// configuration folder (its canAcceptCommand, isCommandChecked,
// getDynamicContent and receiveArguments functions) or inline scripts run
// in the context document's scope.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

class JSUICommand {
 public:
  JSUICommand();

  // 1 when the document was opened now; the document is set whenever it is
  // available.
  int LoadDocument();
  CorvelDoc* GetDocument(bool load);
  // "true" (any case) makes the command enabled without evaluating.
  void SetEnabled(const CString& text);

  int CanAcceptCommand(CorvelDoc* context, bool showErrors);
  bool IsChecked(CorvelDoc* context, bool showErrors, const CString* argumentsOverride);
  // The entries, each "Label;id=..." with its id quoted; true when entries
  // are available.
  bool GetDynamicContent(CorvelDoc* context, bool showErrors, CStringArray& entries);
  // True when the command ran without a script error.
  bool Run(CorvelDoc* context, bool showErrors, const CString* leadingArguments);

  // Whether the loaded command document defines the script function.
  bool DefinesFunction(const char16_t* functionName);

  // The configuration folder and its command folder, ending with "\".
  static const CString& ConfigurationFolder();
  static const CString& CommandFolder();

  int broken = 0;
  int fromCommandFolder = 0;
  int insertObject = 0;
  int noDocumentRequired = 0;
  int alwaysEnabled = 0;
  CorvelDoc* document = nullptr;  // owned by the command-document cache
  CString file;
  CString enabled;
  CString checked;
  CString shortcutText;
  CString command;
  CString arguments;
  CString id;

 private:
  bool IsOrdinaryCommandFile() const;
  CString CacheKey() const;
  // Shows the error text when asked to (error icon).
  static void ShowError(bool showErrors, const CString& errorText);
};
