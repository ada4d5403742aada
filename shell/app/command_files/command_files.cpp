#include "shell/app/command_files/command_files.h"

#include <algorithm>

#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_folder_iterator.h"
#include "foundation/files/file_url_paths.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr UINT kCannotOpenFile = 3040;

// The dot that starts the extension must not start the name, and the
// extension must be "htm" or "html".
bool HasHTMLExtension(const CString& name, int nameStart) {
  const int dot = name.ReverseFind(u'.');
  if (dot <= nameStart) return false;
  const CString extension = name.Mid(dot + 1);
  return extension.GetLength() >= 3 && (extension.CompareNoCase(u"htm") == 0 || extension.CompareNoCase(u"html") == 0);
}

// Runs the BODY's onLoad text of an opened command file in its scope. The
// evaluation shows a script error itself, with the stop icon, so it is not
// shown a second time here.
void RunOnLoad(JSMfcDoc* document) {
  const CString& onLoad = document->GetOnLoadText();
  if (onLoad.IsEmpty()) return;
  CString result;
  JSEvaluateInDocument(nullptr, document, onLoad, document->GetFileName(), CString(), 0, u"onLoad", &result, 0, true,
                       true, true, true, 0, false);
}

// Script text of the switch in a new empty document of its own.
void RunScriptText(const CString& script) {
  auto* document = new JSMfcDoc;
  if (!document->OnNewDocument()) {
    delete document;
    return;
  }
  CorvelDoc* previous = GetJSCurrentDocument();
  SetJSCurrentDocument(document);
  CString result;
  JSEvaluateInDocument(nullptr, document, script, CString(), CString(), 0, CString(), &result, 0, true, true, true,
                       true, 0, true);
  SetJSCurrentDocument(previous);
  host::CloseDocument(document);
}

}  // namespace

bool IsHTMLCommandFileName(const CString& name) {
  const int slash = name.ReverseFind(u'\\');
  return HasHTMLExtension(name, slash + 1);
}

std::vector<CString> ConfigurationScriptOrder(const CString& folder, std::vector<CString> paths) {
  std::stable_sort(paths.begin(), paths.end(),
                   [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  const CString first = folder + u"\\QVinit.htm";
  const auto at = std::find_if(paths.begin(), paths.end(), [&](const CString& path) { return path == first; });
  if (at != paths.end()) std::rotate(paths.begin(), at, at + 1);
  return paths;
}

void RunConfigurationScriptFile(const CString& path) {
  auto* document = new JSMfcDoc;
  if (!document->Open(path)) {
    CString message;
    message.LoadString(kCannotOpenFile);
    AppMessageBox(nullptr, message + document->GetOpenErrorText(), MB_ICONSTOP, 0);
    host::CloseDocument(document);
    return;
  }
  SetJSCurrentDocument(document);
  RunOnLoad(document);
  SetJSCurrentDocument(nullptr);
  host::CloseDocument(document);
}

void RunHTMLCommandFile(const CString& path) {
  if (!IsHTMLCommandFileName(path)) return;
  auto* document = new JSMfcDoc;
  if (!document->Open(path)) {
    delete document;
    return;
  }
  CorvelDoc* previous = GetJSCurrentDocument();
  SetJSCurrentDocument(document);
  RunOnLoad(document);
  SetJSCurrentDocument(previous);
  // What the run changed in the file is read again, unless a script that
  // is still running holds the document.
  if (JSEvaluationDepth() == 0) document->ReloadIfChanged();
  host::CloseDocument(document);
}

CString CommandLineScriptValue(const CString& commandLine) {
  const int switchAt = commandLine.Find(u"-qvjs");
  if (switchAt < 0) return CString();
  const int equals = commandLine.Find(u'=', switchAt + 5);
  if (equals < 0) return CString();
  CString value = commandLine.Mid(equals + 1);
  value.TrimLeft();
  if (!value.IsEmpty() && value[0] == u'"') {
    value = value.Mid(1);
    const int lastQuote = value.ReverseFind(u'"');
    if (lastQuote >= 0) value = value.Left(lastQuote);
  }
  value.Trim();
  return value;
}

void CorvelApp::RunConfigurationScripts(const CString& programFolder, const CString& subfolder) {
  const CString folder = programFolder + u"Configuration\\" + subfolder;
  if (!ConfigurationFileExists(folder)) return;
  // The name as the shared folder would hold it, and the copy that counts.
  std::vector<CString> paths;
  std::vector<std::pair<CString, CString>> copies;
  ConfigFolderIterator files;
  files.SetPattern(folder + u"\\*", 0, 0, 0);
  for (bool more = files.First(); more; more = files.Next()) {
    if (files.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const CString name(files.m_findData.cFileName);
    if (!HasHTMLExtension(name, 0)) continue;
    CString copy;
    files.GetPath(copy);
    paths.push_back(folder + u"\\" + name);
    copies.emplace_back(paths.back(), copy);
  }
  files.Close();
  for (const CString& path : ConfigurationScriptOrder(folder, std::move(paths))) {
    const auto copy =
        std::find_if(copies.begin(), copies.end(), [&](const auto& entry) { return entry.first == path; });
    RunConfigurationScriptFile(copy->second);
  }
}

void CorvelApp::RunScriptFromCommandLine(const CString& commandLine) {
  const CString value = CommandLineScriptValue(commandLine);
  if (value.IsEmpty()) return;
  if (value.Left(8) == u"file:///") {
    CString path;
    URLToPath(value, path);
    if (IsHTMLCommandFileName(path)) RunHTMLCommandFile(path);
    return;
  }
  RunScriptText(value);
}
