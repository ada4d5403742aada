/*
 * Keeps two process-wide maps keyed by lower-case command name: paths that are registered but not
 * yet loaded, and documents that are loaded. FindJSCommand moves a command from the first to the
 * second on first use, and LoadCommandFile can also fill the second directly. The unload functions
 * take a document out of the map before closing it, so script run by the close cannot find it
 * there.
 */
#include "script/commands/command_map.h"

#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/collections/typed_ptr_coll.h"
#include "platform/win/system/message_box.h"
#include "script/commands/command_document.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

using CommandMap = CTypedPtrMap<CMapStringToPtr, CString, CorvelDoc*>;

// Never destroyed: the application unloads the commands itself at exit.
CMapStringToString& RegisteredFiles() {
  static auto* files = new CMapStringToString;
  return *files;
}

CommandMap& Commands() {
  static auto* commands = new CommandMap;
  return *commands;
}

CString Key(const CString& name) {
  CString key = name;
  key.MakeLower();
  return key;
}

// A pending close must not reach a document that is gone.
void CloseCommand(CorvelDoc* doc) {
  CancelCommandDocumentClose(doc);
  host::CloseDocument(doc);
}

}  // namespace

void RegisterCommandFile(const CString& path) { RegisteredFiles().SetAt(CommandNameOfPath(path), path); }

int LoadCommandFile(const CString& path) {
  CorvelDoc* loaded = nullptr;
  // This looks for the name taken from the path, while the document is stored below under its own
  // name; the two agree unless an installed name service answers differently.
  if (Commands().Lookup(CommandNameOfPath(path), loaded)) return 1;
  CorvelDoc* doc = host::NewDocumentForOpening(true);
  if (!host::OpenDocument(doc, path)) {
    // The error text is asked of the document, so the message has to come before the close.
    host::MessageBox(FormatScriptMessage(kMsgCannotOpenDocument) + host::OpenErrorText(doc), MB_ICONEXCLAMATION);
    host::CloseDocument(doc);
    return 0;
  }
  const CString key = Key(command_document::Name(doc));
  // Another file of the same own name: the newer document replaces it.
  if (Commands().Lookup(key, loaded) && loaded != doc) CloseCommand(loaded);
  Commands().SetAt(key, doc);
  return 1;
}

CorvelDoc* FindJSCommand(const CString& name) {
  const CString key = Key(name);
  CorvelDoc* doc = nullptr;
  if (Commands().Lookup(key, doc)) return doc;
  CString path;
  if (!RegisteredFiles().Lookup(key, path)) return nullptr;
  // Removed before the load, so a file that fails is not tried again, and script that asks for the
  // same command during the load gets null instead of starting a second load.
  RegisteredFiles().RemoveKey(key);
  LoadCommandFile(path);
  // Looked up again because the load reports only success, and the document may have been stored
  // under another name than the one asked for.
  return Commands().Lookup(key, doc) ? doc : nullptr;
}

bool IsJSCommandAvailable(const CString& name) { return FindJSCommand(name) != nullptr; }

int UnloadJSCommand(const CString& name) {
  const CString key = Key(name);
  CorvelDoc* doc = nullptr;
  if (!Commands().Lookup(key, doc)) return 0;
  Commands().RemoveKey(key);
  CloseCommand(doc);
  return 1;
}

void UnloadAllJSCommands() {
  // Emptied first: closing a document may run script that asks for commands.
  std::vector<CorvelDoc*> documents;
  CommandMap& commands = Commands();
  for (POSITION pos = commands.GetStartPosition(); pos;) {
    CString key;
    CorvelDoc* doc = nullptr;
    commands.GetNextAssoc(pos, key, doc);
    documents.push_back(doc);
  }
  commands.RemoveAll();
  for (CorvelDoc* doc : documents) CloseCommand(doc);
}
