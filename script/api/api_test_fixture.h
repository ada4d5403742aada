// The program's services started as the program starts them, over a copy of
// the shipped configuration, with the script API installed; pages of the
// sample site and pages written for a test opened as real documents.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_listener.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "script/api/script_api.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/program_test_fixture.h"

namespace api_test {

// The opcodes of the edits a page records and the selections it commits.
class EditRecorder final : public EditListener {
 public:
  int OnEditBegin(const RunRange&, const EditDescriptor* descriptor) override {
    opcodes.push_back(descriptor ? descriptor->GetOpcode() : 0);
    return 0;
  }
  int OnRangeChanged(const RunRange&, int) override { return 0; }
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  int OnSelectionCommitted(const RunRange& range) override {
    committed.push_back(range);
    return 0;
  }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }
  std::vector<int> opcodes;
  std::vector<RunRange> committed;
};

inline std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

class ScriptApiTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    CopyShippedConfiguration(scratch_ / "program");
    StartProgramServices(problems_);
    InstallScriptApi();
    // Script errors are collected instead of shown.
    Messages().clear();
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      Messages().push_back(Utf8(text));
      return IDOK;
    };
  }

  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }

  void TearDown() override {
    CloseAll();
    RemoveScriptApi();
    StopProgramServices();
    RunPendingScriptEngineStop();
    EXPECT_FALSE(IsScriptEngineStarted()) << "a document kept its scope";
    ConfigurationTest::TearDown();
  }

  void CloseAll() {
    for (CorvelDoc* doc : opened_) host::CloseDocument(doc);
    opened_.clear();
  }

  void Close(CorvelDoc* doc) {
    std::erase(opened_, doc);
    host::CloseDocument(doc);
  }

  // A page of the sample site, by its path in the site.
  CorvelDoc* OpenSample(const std::string& name) {
    return Open(CString(pl::FromUtf8(pl::SourceDir() + "/samples/site/" + name)));
  }

  CorvelDoc* OpenPage(const std::string& name, const std::string& markup) {
    return Open(CString(pl::FromUtf8(scratch_.Write("site/" + name, markup))));
  }

  CorvelDoc* Open(const CString& path) {
    CorvelDoc* doc = host::NewDocumentForOpening(false);
    EXPECT_TRUE(host::OpenDocument(doc, path)) << Utf8(host::OpenErrorText(doc));
    opened_.push_back(doc);
    return doc;
  }

  CorvelDoc* NewUntitled() {
    CorvelDoc* doc = host::NewPageDocument();
    opened_.push_back(doc);
    return doc;
  }

  // Evaluated in the document's window with the document current; the
  // result, or the error's text when expectOk is false.
  std::string Evaluate(CorvelDoc* doc, const char16_t* script, bool expectOk = true) {
    SetJSCurrentDocument(doc);
    CString result;
    const int code = JSEvaluateInDocument(nullptr, doc, script, u"test.js", CString(), 1, u"test", &result, 0, true,
                                          true, false, true, 0, false);
    if (expectOk) {
      EXPECT_EQ(code, 0) << Utf8(result);
    } else {
      EXPECT_NE(code, 0) << Utf8(result);
    }
    return Utf8(result);
  }

  // The error of a script run in the document's window while no page's
  // script is running, as between two commands of the program.
  std::string ErrorWithoutRunningPage(CorvelDoc* doc, const char16_t* script) {
    Evaluate(doc, u"0");  // the window exists
    SetJSCurrentDocument(nullptr);
    JS::RootedObject scope(GetJSContext(), GetDocumentScope(doc));
    CString result;
    EXPECT_NE(EvaluateScriptText(&result, scope, script, u"test.js", 1, u"test"), 0);
    return Utf8(result);
  }

  ConfigProblemLog problems_;
  std::vector<CorvelDoc*> opened_;
};

}  // namespace api_test
