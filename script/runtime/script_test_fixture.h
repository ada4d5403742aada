// Test support for the script layer: documents that stand in for the page
// and command documents, with run trees from the run factory, wired into the
// script layer's host services; a fixture that starts each test with a fresh
// engine and leaves none behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/memory/lazy_ptr_array.h"
#include "platform/base/time/clock.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"

namespace script_test {

// A document as far as the script layer sees one.
struct TestDocument {
  // The tree starts as a root container holding one BODY; the title stays null, as in a page
  // without one, until a test sets it.
  explicit TestDocument(RunFactory& factory, const char16_t* path) : factory(factory), path(path) {
    root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    body = factory.CreateElement(TAG_BODY, nullptr, nullptr);
    root->AppendChild(body);
  }
  // Goes back to the factory that made the runs, so the factory must outlive the document.
  ~TestDocument() {
    watchers.Free();
    factory.Free(root);
  }
  // The pointer is a token, not a real CorvelDoc: the host services turn it back with From before
  // they touch a field, and reading a CorvelDoc member through it would read this struct's memory
  // instead.
  CorvelDoc* Doc() { return reinterpret_cast<CorvelDoc*>(this); }
  static TestDocument* From(CorvelDoc* doc) { return reinterpret_cast<TestDocument*>(doc); }

  // With no parent given the element goes at the end of the body.
  Run* AddElement(int tag, Run* parent = nullptr) {
    Run* element = factory.CreateElement(tag, nullptr, nullptr);
    (parent ? parent : body)->AppendChild(element);
    return element;
  }

  RunFactory& factory;
  CString path;
  Run* root;
  Run* body;
  Run* title = nullptr;
  // The script layer gets the address of this field, not its value, so a document must not move in
  // memory while it has a scope.
  void* scopeSlot = nullptr;
  LazyPtrArray watchers;
  DWORD lockState = 0;
  int editGroupState = 0;
  bool command = false;
  bool failScripts = false;
  int closes = 0;
  int commandCloses = 0;
  std::vector<std::string> events;
};

// What the host services report back to a test.
struct HostRecord {
  std::vector<std::string> events;
  std::vector<CString> messages;
  std::vector<int> answers;  // answered in order, then IDOK
  bool commandDialogShowing = false;
  bool insertBarExists = true;
  bool appInitialized = true;
};

// The service lambdas capture nothing, so those that are given no document reach the running
// test's record through this pointer.
inline HostRecord* g_host = nullptr;

// Keeps a pointer to the record, which must therefore live until the services are reset.
inline void InstallHostServices(HostRecord& record) {
  g_host = &record;
  ScriptHostServices& s = GetScriptHostServices();
  // Starting from an empty table keeps a service that an earlier test replaced from leaking into
  // this one.
  s = ScriptHostServices{};
  s.scopeSlot = [](CorvelDoc* d) { return &TestDocument::From(d)->scopeSlot; };
  s.rootRun = [](CorvelDoc* d) { return TestDocument::From(d)->root; };
  s.bodyRun = [](CorvelDoc* d) { return TestDocument::From(d)->body; };
  s.titleRun = [](CorvelDoc* d) { return TestDocument::From(d)->title; };
  s.pathName = [](CorvelDoc* d) { return TestDocument::From(d)->path; };
  s.location = [](CorvelDoc* d) { return TestDocument::From(d)->path; };
  s.watchedPointers = [](CorvelDoc* d) { return &TestDocument::From(d)->watchers; };
  s.getLockState = [](CorvelDoc* d) { return TestDocument::From(d)->lockState; };
  s.setLockState = [](CorvelDoc* d, DWORD state) { TestDocument::From(d)->lockState = state; };
  s.editGroupState = [](CorvelDoc* d) { return TestDocument::From(d)->editGroupState; };
  s.closeEditGroups = [](CorvelDoc* d) {
    TestDocument::From(d)->events.push_back("close groups");
    TestDocument::From(d)->editGroupState = 0;
    // An arbitrary token: when it is handed back, the event reads "reopen groups 42", which shows
    // that the caller kept it between the two calls.
    return DWORD_PTR{42};
  };
  s.reopenEditGroups = [](CorvelDoc* d, DWORD_PTR token) {
    TestDocument::From(d)->events.push_back("reopen groups " + std::to_string(token));
    TestDocument::From(d)->editGroupState = 2;
  };
  s.beginLabelledEdit = [](CorvelDoc* d, const CString& label) {
    TestDocument::From(d)->events.push_back("begin edit " + pl::ToUtf8(label.View()));
  };
  s.endEdit = [](CorvelDoc* d) { TestDocument::From(d)->events.push_back("end edit"); };
  s.isCommandDocument = [](CorvelDoc* d) { return TestDocument::From(d)->command; };
  s.closeCommandDocument = [](CorvelDoc* d) { ++TestDocument::From(d)->commandCloses; };
  s.closeDocument = [](CorvelDoc* d) { ++TestDocument::From(d)->closes; };
  // With answers holding IDNO alone, the first box returns IDNO and later ones IDOK; the text is
  // recorded either way.
  s.messageBox = [](const CString& text, UINT) {
    g_host->messages.push_back(text);
    if (g_host->answers.empty()) return IDOK;
    const int answer = g_host->answers.front();
    g_host->answers.erase(g_host->answers.begin());
    return answer;
  };
  s.appInitialized = [] { return g_host->appInitialized; };
  s.sendMainWindowCommand = [](UINT id) { g_host->events.push_back("main command " + std::to_string(id)); };
  s.sendFrameCommand = [](CFrameWnd*, UINT id) { g_host->events.push_back("frame command " + std::to_string(id)); };
  s.closeFrame = [](CFrameWnd*) { g_host->events.push_back("close frame"); };
  s.commandDialogShowing = [] { return g_host->commandDialogShowing; };
  // Without an insert bar nothing is recorded and false is returned, while rebuildInsertBarObjects
  // below records its event in both cases.
  s.reloadInsertBarExtensions = [] {
    if (g_host->insertBarExists) g_host->events.push_back("reload extensions");
    return g_host->insertBarExists;
  };
  s.rebuildInsertBarObjects = [] {
    g_host->events.push_back("rebuild objects");
    return g_host->insertBarExists;
  };
  s.reloadMenus = [] { g_host->events.push_back("reload menus"); };
  s.reloadToolbars = [] { g_host->events.push_back("reload toolbars"); };
  // No script is run here: failScripts alone decides the outcome, and the error text is written on
  // failure only.
  s.runDocumentScripts = [](CorvelDoc* d, CString& error) {
    if (!TestDocument::From(d)->failScripts) return true;
    error = u"document scripts failed";
    return false;
  };
}

// Each test starts with no engine and an empty error log, and ends by
// closing its documents, which takes the engine down again.
class ScriptTest : public ::testing::Test {
 protected:
  // The services are installed before the engine is created, so a host call made while it starts
  // already finds its record.
  void SetUp() override {
    InstallHostServices(host);
    CreateJSInterp();
    ClearJSErrorLog();
  }
  // The order matters: script objects are released while their documents still exist, the engine
  // stop is then run and checked, and the documents are freed after that. The services are emptied
  // before g_host is cleared, since their lambdas read through it.
  void TearDown() override {
    for (auto& d : documents) ReleaseDocumentJSObjects(d->Doc());
    RunPendingScriptEngineStop();
    EXPECT_FALSE(IsScriptEngineStarted()) << "a test left the engine running";
    documents.clear();
    DestroyJSInterp();
    GetScriptHostServices() = ScriptHostServices{};
    GetScriptApiServices() = ScriptApiServices{};
    SetEvaluationCaching(false);
    g_host = nullptr;
  }

  TestDocument* NewDocument(const char16_t* path = u"C:\\site\\page.htm") {
    // Held by pointer, so the address returned here, and the token made from it, stay valid when
    // the vector grows.
    documents.push_back(std::make_unique<TestDocument>(factory, path));
    return documents.back().get();
  }

  // Evaluates in the document's scope as the current document.
  int Evaluate(TestDocument* d, const CString& script, CString* result = nullptr, const CString& file = u"test.js",
               bool mayAlert = true) {
    // The document stays the current one after the call, so a test that works with two of them
    // switches by evaluating in the other.
    SetJSCurrentDocument(d->Doc());
    // The engine layer's code is passed on unchanged; EvaluateToText below takes 0 as success.
    return JSEvaluateInDocument(nullptr, d->Doc(), script, file, CString(), 1, u"test", result, 0, true, true, mayAlert,
                                true, 0, false);
  }

  // Defines a native on the document's scope.
  void DefineNative(TestDocument* d, const char* name, JSNative native) {
    CString ignored;
    // A failed ASSERT leaves this helper only; the calling test goes on unless it checks for fatal
    // failures itself.
    ASSERT_EQ(EnsureDocumentJSScope(d->Doc(), ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject scope(cx, GetDocumentScope(d->Doc()));
    // The engine wants the context in the realm of the object that it defines a function on.
    JSAutoRealm realm(cx, scope);
    ASSERT_TRUE(JS_DefineFunction(cx, scope, name, native, 0, 0));
  }

  CString EvaluateToText(TestDocument* d, const CString& script) {
    CString result;
    // A failed evaluation marks the test as failed but does not stop it; whatever text was set is
    // printed and returned.
    EXPECT_EQ(Evaluate(d, script, &result), 0) << pl::ToUtf8(result.View());
    return result;
  }

  // Declared before the documents and so destroyed after them, as their destructors free runs
  // through it.
  RunFactory factory{65536};
  HostRecord host;
  std::vector<std::unique_ptr<TestDocument>> documents;
};

}  // namespace script_test
