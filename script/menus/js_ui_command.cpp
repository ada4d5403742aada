/*
 * Decides whether a user-interface command is enabled or checked, collects its dynamic entries and
 * runs it. Two flags and the file name select one of four paths: a command-folder file, an object
 * to insert, a configuration-folder file, or inline script when the file name is empty. Commands
 * that need their page get it through GetDocument, which shares opened pages through the
 * command-document cache, while inline scripts are evaluated in the caller's document. Once
 * CanAcceptCommand has shown a script failure it sets broken, and from then on the queries and Run
 * give up early.
 */
#include "script/menus/js_ui_command.h"

#include "engine/markup/parser/parse_flags.h"
#include "foundation/config/app_folders.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "script/commands/command_map.h"
#include "script/commands/js_focus_restorer.h"
#include "script/commands/run_js_command.h"
#include "script/menus/command_document_cache.h"
#include "script/menus/dynamic_entry_id.h"
#include "script/menus/menu_host.h"
#include "script/menus/menu_messages.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "script/runtime/script_string.h"

namespace {

// The first insert-object command of the main frame: insert items are
// enabled only while it is.
constexpr UINT kFirstInsertObjectCommand = 22000;

// Both stay empty until FillFolders has run, so read them through the accessors, which fill them
// first and return references to these shared strings.
CString g_configurationFolder;
CString g_commandFolder;

// The configuration folder is the one beside the program; the command
// folder's name comes from the resource library.
void FillFolders() {
  // A non-empty configuration folder marks both names as filled. It is assigned before the command
  // folder, which is built from it, and must end with a backslash because names are appended to it
  // directly.
  if (!g_configurationFolder.IsEmpty()) return;
  g_configurationFolder = GetAppConfigurationFolder();
  CString commands;
  commands.LoadString(kMsgCommandFolderName);
  g_commandFolder = g_configurationFolder + commands + u"\\";
}

// A script of the item in the document's scope; a command may edit, and
// is recorded as one edit when asked.
int EvaluateItemScript(CorvelDoc* document, const CString& script, const CString& errorName, CString& result,
                       bool mayEdit, bool recordEdit) {
  // The result receives the script's value as text or, with kJSEvalFailed, the error text, so
  // callers must check the code before they read it as an answer.
  return JSEvaluateInDocument(host::BodyRun(document), document, script, CString(), CString(), 0, errorName, &result, 0,
                              mayEdit, mayEdit, true, true, 0, recordEdit);
}

// Whether the document of the active editor frame cannot take inserted
// objects: XML, plain text or a style sheet. An untitled page is a page.
bool ActiveDocumentRefusesObjects() {
  CorvelDoc* active = menu_host::ActiveEditorDocument();
  if (!active) return false;
  const CString path = host::PathName(active);
  if (path.IsEmpty()) return false;
  DWORD flags = 0;
  GetParseFlagsForFile(flags, path);
  return (flags & (kParseXml | kParsePlainText | kParseStyleSheet)) != 0;
}

// A command document lets its scope go after each run and keeps no SCRIPT
// runs: its functions are known only once its scope is made again.
bool CommandDefines(CorvelDoc* commandDocument, const char16_t* functionName) {
  CString ignored;
  EnsureDocumentJSScope(commandDocument, ignored);
  return JSDocDefinesFunction(commandDocument, functionName);
}

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state, so a
// plain non-zero test would also report keys that are up.
bool ModifierKeyDown() {
  for (int key : {VK_CONTROL, VK_SHIFT, VK_MENU}) {
    if (GetKeyState(key) & 0x8000) return true;
  }
  return false;
}

// Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole name.
// "Objects\Common\Table.htm" becomes "Table"; only the last extension is cut.
CString FileBaseName(const CString& file) {
  CString name = file.Mid(file.ReverseFind(u'\\') + 1);
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}

// Appends the texts of an array value; false when the value is no array
// with an integral length.
bool AppendArrayEntries(JSContext* cx, JS::HandleValue value, CStringArray& entries) {
  if (!value.isObject()) return false;
  JS::RootedObject array(cx, &value.toObject());
  JSAutoRealm realm(cx, array);
  bool isArray = false;
  JS::RootedValue length(cx);
  // Any failed step here may leave an exception pending in the context, so the rejection path
  // clears it before returning.
  if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS_GetProperty(cx, array, "length", &length) ||
      !length.isInt32()) {
    JS_ClearPendingException(cx);
    return false;
  }
  JS::RootedValue element(cx);
  // The length was read once, so a script getter that grows the array cannot prolong the loop. An
  // element that cannot be read or converted is skipped and its exception cleared, and the later
  // ones are still added.
  for (int32_t i = 0; i < length.toInt32(); ++i) {
    CString text;
    if (JS_GetElement(cx, array, static_cast<uint32_t>(i), &element) && JSValueToCString(cx, element, text)) {
      entries.Add(QuoteDynamicEntryId(text));
    } else {
      JS_ClearPendingException(cx);
    }
  }
  return true;
}

}  // namespace

JSUICommand::JSUICommand() { FillFolders(); }

const CString& JSUICommand::ConfigurationFolder() {
  FillFolders();
  return g_configurationFolder;
}

const CString& JSUICommand::CommandFolder() {
  FillFolders();
  return g_commandFolder;
}

// Keeps a command-folder "Tidy.htm" apart from a "Tidy.htm" directly in the configuration folder:
// the first is keyed by its bare name, the second by its full path.
CString JSUICommand::CacheKey() const {
  return fromCommandFolder || insertObject ? file : ConfigurationFolder() + file;
}

bool JSUICommand::IsOrdinaryCommandFile() const { return !fromCommandFolder && !insertObject && !file.IsEmpty(); }

void JSUICommand::ShowError(bool showErrors, const CString& errorText) {
  if (showErrors) host::MessageBox(errorText, MB_ICONHAND);
}

// Returns 0 both for a cached document and for a failure, so callers have to look at the document
// member to tell them apart. A failed open is not stored, which means the next call tries again.
int JSUICommand::LoadDocument() {
  if (file.IsEmpty()) return 0;
  const CString key = CacheKey();
  if (CorvelDoc* cached = UICommandDocuments().Find(key)) {
    document = cached;
    return 0;
  }
  const CString path = (fromCommandFolder ? CommandFolder() : ConfigurationFolder()) + file;
  CorvelDoc* opened = host::NewDocumentForOpening(true);
  if (!opened) return 0;
  if (host::OpenDocument(opened, path)) {
    document = opened;
    UICommandDocuments().Store(key, opened);
    return 1;
  }
  // The error text is fetched while the document is still open, since CloseDocument below ends its
  // use. An empty text means the failure goes unreported.
  const CString error = host::OpenErrorText(opened);
  if (!error.IsEmpty()) {
    CString message;
    message.LoadString(kMsgCannotOpenDocument);
    host::MessageBox(message + error, MB_ICONEXCLAMATION);
  }
  host::CloseDocument(opened);
  return 0;
}

CorvelDoc* JSUICommand::GetDocument(bool load) {
  if (!document && load) LoadDocument();
  return document;
}

// Does not load anything: before LoadDocument or GetDocument(true) has set the document, the
// answer is false.
bool JSUICommand::DefinesFunction(const char16_t* functionName) {
  return document && CommandDefines(document, functionName);
}

// Assigning the enabled field directly would leave alwaysEnabled stale. The comparison is with the
// script text, not its value: TRUE sets the flag, while 'true' in quotes is evaluated later like
// any other script.
void JSUICommand::SetEnabled(const CString& text) {
  enabled = text;
  alwaysEnabled = text.CompareNoCase(u"true") == 0;
}

// Enabled is the default: a missing script, an unavailable command document or an empty answer all
// end in 1.
int JSUICommand::CanAcceptCommand(CorvelDoc* context, bool showErrors) {
  if (broken) return 0;
  if (alwaysEnabled) return 1;
  CString result;
  int code = kJSEvalDone;
  if (insertObject) {
    if (ActiveDocumentRefusesObjects()) return 0;
    if (!enabled.IsEmpty()) result = EvaluateCachedInDocument(enabled, id + u" enabled", context, &code);
    // The main frame is consulted only after an explicit "true". With no script or another answer,
    // control falls through to the general test at the end.
    if (code != kJSEvalFailed && result == u"true") return menu_host::IsFrameCommandEnabled(kFirstInsertObjectCommand);
  } else if (file.IsEmpty()) {
    if (!enabled.IsEmpty()) result = EvaluateCachedInDocument(enabled, id + u" enabled", context, &code);
  } else if (CorvelDoc* commandDocument = GetDocument(true)) {
    if (CommandDefines(commandDocument, u"canAcceptCommand")) {
      result = EvaluateCachedInDocument(u"canAcceptCommand(" + arguments + u")", id + u" canAcceptCommand",
                                        commandDocument, &code);
    } else {
      // A page without canAcceptCommand is enabled, except that a command-folder one needs an
      // active editor frame that is not showing a frameset, and a main window that is not the site
      // window.
      const bool noEditor = !menu_host::HasActiveEditorFrame() || menu_host::ActiveViewIsFrameset() ||
                            menu_host::MainWindowIsSiteWindow();
      result = fromCommandFolder && noEditor ? u"false" : u"true";
    }
  }
  if (code == kJSEvalFailed) {
    // Only a failure that is shown breaks the command, so the user sees it once; a silent query
    // leaves the command able to be evaluated again.
    if (showErrors) {
      ShowError(true, result);
      broken = 1;
    }
    return 0;
  }
  // The comparison is case-sensitive: a script returning 'False' leaves the command enabled.
  return result == u"false" ? 0 : 1;
}

bool JSUICommand::IsChecked(CorvelDoc* context, bool showErrors, const CString* argumentsOverride) {
  if (broken || fromCommandFolder || insertObject) return false;
  CString result;
  int code = kJSEvalDone;
  if (file.IsEmpty()) {
    if (checked.IsEmpty()) return false;
    code = EvaluateItemScript(context, checked, id + u" checked", result, false, false);
  } else {
    CorvelDoc* commandDocument = GetDocument(true);
    if (!commandDocument || !CommandDefines(commandDocument, u"isCommandChecked")) return false;
    // The text is spliced into the call as script source, so it must be a valid argument list. An
    // override replaces the command's own arguments and is not added to them.
    const CString& passed = argumentsOverride ? *argumentsOverride : arguments;
    code = EvaluateItemScript(commandDocument, u"isCommandChecked(" + passed + u")", id + u" isCommandChecked", result,
                              false, false);
  }
  if (code == kJSEvalFailed) {
    ShowError(showErrors, result);
    return false;
  }
  return result == u"true";
}

bool JSUICommand::GetDynamicContent(CorvelDoc*, bool showErrors, CStringArray& entries) {
  if (broken) return false;
  CorvelDoc* commandDocument = file.IsEmpty() ? nullptr : GetDocument(true);
  // When the script supplies no list, the result tells whether the caller's array already held
  // entries; they are kept, and new ones are appended after them.
  if (!commandDocument || !CommandDefines(commandDocument, u"getDynamicContent")) return entries.GetSize() > 0;
  JSContext* cx = GetJSContext();
  JSObject* global = cx ? GetJSGlobalObject() : nullptr;
  if (!global) return entries.GetSize() > 0;
  JS::RootedValue argument(cx);
  {
    // Every scope shares the global's compartment: a string made there
    // passes to any document.
    JSAutoRealm realm(cx, global);
    JSString* text = JS_NewUCStringCopyN(cx, id.GetString(), static_cast<size_t>(id.GetLength()));
    if (!text) {
      JS_ClearPendingException(cx);
      return entries.GetSize() > 0;
    }
    argument.setString(text);
  }
  JS::RootedValue result(cx);
  const int code = JSCallFunctionInDocument(nullptr, commandDocument, u"getDynamicContent", 1, argument.address(),
                                            &result, false, true, true, false, 0, false);
  // Unlike the fallbacks above, a script failure returns false even when the caller's array
  // already has entries.
  if (code == kJSEvalFailed) {
    CString error;
    FormatJSErrorText(commandDocument, u"getDynamicContent", error);
    ShowError(showErrors, error);
    return false;
  }
  if (code != kJSEvalDone || !AppendArrayEntries(cx, result, entries)) return entries.GetSize() > 0;
  return true;
}

bool JSUICommand::Run(CorvelDoc* context, bool showErrors, const CString* leadingArguments) {
  if (menu_host::AutomatedTestMode() && ModifierKeyDown()) menu_host::ReleaseModifierKeys();
  JSFocusRestorer focus;
  focus.SaveFocus();
  // Only configuration-folder files that need a document have the script document activated before
  // the run and the focus restored after it.
  const bool ordinary = IsOrdinaryCommandFile() && !noDocumentRequired;
  if (ordinary) focus.ActivateScriptDocument(false);
  if (broken) return false;

  // Reloads that the scripts ask for wait for the outermost command.
  BeginJSDeferral();
  int code = kJSEvalDone;
  CString errorText;
  if (fromCommandFolder) {
    const int dot = file.ReverseFind(u'.');
    // The outcome of this call and of the insertion below is not examined, so Run reports true for
    // both kinds.
    RunJSCommandByName(dot < 0 ? file : file.Left(dot), 0, nullptr);
  } else if (insertObject) {
    menu_host::InsertObjectByName(FileBaseName(file));
  } else if (file.IsEmpty()) {
    if (!command.IsEmpty()) {
      // A command that starts with this text may still edit, but is not recorded as an edit.
      const bool notification = command.Find(u"QV.event.notify") == 0;
      code = EvaluateItemScript(context, command, id + u" command", errorText, true, !notification);
    }
  } else if (CorvelDoc* commandDocument = GetDocument(true)) {
    CString argumentText = leadingArguments ? *leadingArguments : CString();
    if (!argumentText.IsEmpty()) argumentText += u",";
    // Leading arguments come first: 'lead' with arguments 1, 'two' gives 'lead',1, 'two'. A
    // command without arguments passes its quoted id, so the script still learns which item was
    // chosen.
    argumentText += arguments.IsEmpty() ? QuoteScriptString(id) : arguments;
    code = RunJSCommand(commandDocument, &argumentText, 0, nullptr);
    if (code == kJSEvalFailed) FormatJSErrorText(commandDocument, u"runCommand", errorText);
  }
  // Every branch above reaches this call. A return added between it and BeginJSDeferral would
  // leave the deferral open.
  EndJSDeferral();

  const bool ran = code != kJSEvalFailed;
  if (!ran) ShowError(showErrors, errorText);
  if (ordinary) focus.RestoreFocus();
  return ran;
}
