// Tests of commands: command files written into a temporary configuration
// folder and opened as the extension dialogs open them, the file parsed into
// runs by the markup parser and its scripts run in the document's scope. Every
// scope has a native note(text) that collects texts for the test.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/config/file_cache.h"
#include "platform/base/strings/utf.h"
#include "script/commands/command_document.h"
#include "script/commands/command_map.h"
#include "script/commands/js_focus_restorer.h"
#include "script/documents/html_test_document.h"
#include "script/extensions/extension_test_fixture.h"

namespace script_test {

class CommandTest : public ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    s_test = this;
    PrepareMarkupParsing();
    ScriptHostServices& h = GetScriptHostServices();
    h.runDocumentScripts = nullptr;  // the real SCRIPT walk
    h.isConfigurationDocument = [](CorvelDoc* d) { return TestDocument::From(d)->command; };
    // The close of a dialog-less run releases the scope; the document stays.
    h.closeCommandDocument = [](CorvelDoc* d) {
      ++TestDocument::From(d)->commandCloses;
      ReleaseDocumentJSObjects(d);
    };
    h.messageBox = [](const CString& text, UINT flags) {
      s_test->boxes.push_back({pl::ToUtf8(text.View()), flags});
      return IDOK;
    };
    GetScriptApiServices().defineGlobalProperties = [](JSContext* cx, JS::HandleObject scope) {
      return JS_DefineFunction(cx, scope, "note", Note, 1, 0) != nullptr;
    };
    h.newDocumentForOpening = [](bool command) {
      TestDocument* d = s_test->NewDocument(u"");
      d->command = command;
      return d->Doc();
    };
    h.openDocument = [](CorvelDoc* d, const CString& path) { return s_test->Open(d, path); };
    h.openErrorText = [](CorvelDoc* d) { return s_test->openErrors[d]; };
    h.closeDocument = [](CorvelDoc* d) {
      ReleaseDocumentJSObjects(d);
      ++TestDocument::From(d)->closes;
    };
    CommandDocumentServices& c = GetCommandDocumentServices();
    c = CommandDocumentServices{};
    c.title = [](CorvelDoc* d) { return s_test->titles[d]; };
    c.onLoadText = [](CorvelDoc* d) {
      CString text;
      TestDocument::From(d)->body->GetAttributeInto(ATTR_ONLOAD, u"", text, false);
      return text;
    };
    c.hasUIFile = [](CorvelDoc*) { return s_test->uiFile; };
    c.openUIDocument = [](CorvelDoc*) { return s_test->uiFileOpens; };
    c.runDialog = [](CFrameWnd*, CorvelDoc* d, const CString& title) {
      s_test->dialogs.push_back(pl::ToUtf8(title.View()) + (GetShowingCommandDialog() == d ? " showing" : ""));
    };
    page = NewDocument(u"C:\\site\\page.htm");
    SetJSCurrentDocument(page->Doc());
  }

  void TearDown() override {
    UnloadAllJSCommands();
    SaveFileCache(false);
    ExtensionTest::TearDown();
    GetCommandDocumentServices() = CommandDocumentServices{};
    GetFocusRestorerServices() = FocusRestorerServices{};
    s_test = nullptr;
  }

  // Writes a command file into the configuration folder's Commands folder
  // and returns its configuration path.
  CString WriteCommand(const std::string& relative, const std::string& html) {
    scratch_.Write("program/Commands/" + relative, html);
    CString path = Shared(u"Commands\\") + CString(pl::FromUtf8(relative).c_str());
    path.Replace(u'/', u'\\');
    return path;
  }

  // A command file with the given head scripts and BODY onLoad handler.
  static std::string CommandHtml(const std::string& scripts, const std::string& onLoad,
                                 const std::string& title = "Command") {
    return "<html><head><title>" + title + "</title>" + scripts + "</head><body onLoad=\"" + onLoad +
           "\"></body></html>";
  }

  static std::string Script(const std::string& text) { return "<script>" + text + "</script>"; }

  TestDocument* Command(const char16_t* name) {
    CorvelDoc* doc = FindJSCommand(name);
    return doc ? TestDocument::From(doc) : nullptr;
  }

  std::vector<std::string> notes;
  struct Box {
    std::string text;
    UINT flags;
  };
  std::vector<Box> boxes;
  std::vector<std::string> dialogs;
  std::map<std::string, int> opens;  // by native path
  std::map<CorvelDoc*, CString> titles;
  std::map<CorvelDoc*, CString> openErrors;
  bool uiFile = false;
  bool uiFileOpens = true;
  TestDocument* page = nullptr;

 private:
  static bool Note(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedString text(cx, JS::ToString(cx, args.get(0)));
    if (!text) return false;
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
    s_test->notes.push_back(chars.get());
    args.rval().setUndefined();
    return true;
  }

  // The file parsed into runs, then the document's scope made and its
  // scripts run.
  bool Open(CorvelDoc* doc, const CString& path) {
    TestDocument* d = TestDocument::From(doc);
    CString& error = openErrors[doc];
    std::string native;
    if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0 || !std::filesystem::exists(native)) {
      error = u"no such file";
      return false;
    }
    ++opens[native];
    d->path = path;
    if (!LoadMarkup(d, pl::ScratchFolder::Read(native))) {
      error = u"no BODY";
      return false;
    }
    ::Run* title = FindTag(d->root, TAG_TITLE);
    if (title && title->FirstChildRaw() && title->FirstChildRaw()->IsText()) {
      title->FirstChildRaw()->GetText(titles[doc]);
    }
    return EnsureDocumentJSScope(doc, error) == 1;
  }

  static inline CommandTest* s_test = nullptr;
};

}  // namespace script_test
