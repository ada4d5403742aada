// Test support for the menus: the program's services over a copy of the
// shipped configuration, command files written into it, messages collected
// instead of shown, and the windows above the menus stood in for.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "script/api/api_test_fixture.h"
#include "script/menus/command_document_cache.h"
#include "script/menus/menu_host.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"

namespace menus_test {

// record(text): appends the text to the test's record, from any window.
inline std::vector<std::string>& Recorded() {
  static std::vector<std::string> recorded;
  return recorded;
}

inline bool Record(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  if (argc < 1 || !JSValueToCString(cx, args[0], text)) return false;
  Recorded().push_back(api_test::Utf8(text));
  args.rval().setUndefined();
  return true;
}

// testEntries(): the test's entries as a script array.
inline std::vector<std::string>& TestEntries() {
  static std::vector<std::string> entries;
  return entries;
}

inline bool Entries(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
  if (!array) return false;
  for (size_t i = 0; i < TestEntries().size(); ++i) {
    JSString* text = JSNewStringFromCString(cx, CString(pl::FromUtf8(TestEntries()[i]).c_str()));
    if (!text) return false;
    JS::RootedValue value(cx, JS::StringValue(text));
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), value)) return false;
  }
  args.rval().setObject(*array);
  return true;
}

struct HostDouble;
inline HostDouble*& Host();

// requestMenuReload(): asks for the menus to be reloaded, and records how
// many reloads had happened when it asked.
bool RequestMenuReload(JSContext* cx, unsigned argc, JS::Value* vp);

struct HostDouble {
  bool editorFrame = false;
  bool framesetView = false;
  bool siteWindow = false;
  bool insertEnabled = true;
  std::vector<std::string> inserted;
  int menuInstalls = 0;
  int reloads = 0;
  bool automatedTests = false;
  int keyReleases = 0;
};

inline HostDouble*& Host() {
  static HostDouble* host = nullptr;
  return host;
}

inline bool RequestMenuReload(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  RequestJSReload(kReloadMenus);
  Recorded().push_back("reloads " + std::to_string(Host()->reloads));
  args.rval().setUndefined();
  return true;
}

class MenusTest : public api_test::ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // The tests write the toolbar and object files they read; the shipped
    // ones stay out.
    std::filesystem::remove_all(std::filesystem::path(scratch_ / "program") / "Toolbars");
    std::filesystem::remove_all(std::filesystem::path(scratch_ / "program") / "Objects");
    Host() = &host_;
    MenuHostServices& s = GetMenuHostServices();
    s.hasActiveEditorFrame = [] { return Host()->editorFrame; };
    s.activeViewIsFrameset = [] { return Host()->framesetView; };
    s.mainWindowIsSiteWindow = [] { return Host()->siteWindow; };
    s.isFrameCommandEnabled = [](UINT command) { return command == 22000 && Host()->insertEnabled; };
    s.insertObjectByName = [](const CString& name) { Host()->inserted.push_back(api_test::Utf8(name)); };
    s.installMenus = [] { ++Host()->menuInstalls; };
    s.automatedTestMode = [] { return Host()->automatedTests; };
    s.releaseModifierKeys = [] { ++Host()->keyReleases; };
    GetScriptHostServices().reloadMenus = [] { ++Host()->reloads; };
    Recorded().clear();
    TestEntries().clear();
    ApiDefiner() = GetScriptApiServices().defineGlobalProperties;
    GetScriptApiServices().defineGlobalProperties = [](JSContext* cx, JS::HandleObject scope) {
      if (ApiDefiner() && !ApiDefiner()(cx, scope)) return false;
      return JS_DefineFunction(cx, scope, "record", Record, 1, 0) &&
             JS_DefineFunction(cx, scope, "testEntries", Entries, 0, 0) &&
             JS_DefineFunction(cx, scope, "requestMenuReload", RequestMenuReload, 0, 0);
    };
    // Scripts run only while some document is current.
    current_ = NewUntitled();
    SetJSCurrentDocument(current_);
  }

  void TearDown() override {
    UICommandDocuments().CloseAll();
    GetScriptApiServices().defineGlobalProperties = ApiDefiner();
    GetMenuHostServices() = MenuHostServices();
    Host() = nullptr;
    ScriptApiTest::TearDown();
  }

  static JSGlobalDefiner& ApiDefiner() {
    static JSGlobalDefiner definer = nullptr;
    return definer;
  }

  // A file of the configuration folder ("/"-separated relative path).
  std::string WriteConfig(const std::string& relative, const std::string& content) {
    return WriteShared(relative, content);
  }

  // The value of a script expression in the document's scope.
  std::string ValueIn(CorvelDoc* doc, const char16_t* expression) {
    CString result;
    JSEvaluateInDocument(nullptr, doc, expression, u"test.js", CString(), 1, u"test", &result, 0, false, false, false,
                         false, 0, false);
    return api_test::Utf8(result);
  }

  HostDouble host_;
  CorvelDoc* current_ = nullptr;
};

}  // namespace menus_test
