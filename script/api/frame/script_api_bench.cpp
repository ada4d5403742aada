// Natives as scripts call them: a native that parses "%S,%d,%B" through the
// argument parser, and reads of element names on a page of 10,000 named
// elements through the Document object's name fallback.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "script/api/script_api.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/script_host.h"
#include "shell/app/program_services.h"

namespace {

bool ThreeArguments(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  int number = 0;
  bool flag = false;
  if (!ParseJSArgs(cx, argc, args.array(), "threeArguments", u"%S,%d,%B", &text, &number, &flag)) return false;
  args.rval().setInt32(number + (flag ? text.GetLength() : 0));
  return true;
}

// The program's services over the shipped configuration and one page of
// 10,000 named paragraphs, open for the whole run.
class Program {
 public:
  Program() {
    std::u16string mountPoint(GetAppConfigurationFolder().View());
    mountPoint.pop_back();
    pl::MountFolder(mountPoint, QUILLORY_SOURCE_CONFIG);
    StartProgramServices(problems_);
    InstallScriptApi();
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      std::fprintf(stderr, "%s\n", pl::ToUtf8(text.View()).c_str());
      return IDOK;
    };
    path_ = std::filesystem::temp_directory_path() / "quillory-named-elements.htm";
    std::ofstream page(path_);
    page << "<html><body>";
    for (int i = 0; i < 10000; ++i) page << "<p name=\"n" << i << "\">" << i << "</p>\n";
    page << "</body></html>";
    page.close();
    page_ = host::NewDocumentForOpening(false);
    host::OpenDocument(page_, CString(pl::FromUtf8(path_.string())));
    CString ignored;
    EnsureDocumentJSScope(page_, ignored);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(page_));
    JSAutoRealm realm(cx, window);
    JS_DefineFunction(cx, window, "threeArguments", ThreeArguments, 3, 0);
  }
  ~Program() {
    host::CloseDocument(page_);
    RemoveScriptApi();
    StopProgramServices();
    std::filesystem::remove(path_);
  }

  void Run(const char16_t* script) {
    SetJSCurrentDocument(page_);
    CString result;
    JSEvaluateInDocument(nullptr, page_, script, u"bench.js", CString(), 1, u"bench", &result, 0, true, true, false,
                         true, 0, false);
  }

 private:
  ConfigProblemLog problems_;
  std::filesystem::path path_;
  CorvelDoc* page_ = nullptr;
};

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_NativeWithParsedArguments(benchmark::State& state) {
  Program& program = TheProgram();
  for (auto _ : state) program.Run(u"for (var i = 0; i < 10000; ++i) threeArguments('text', i, true);");
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_NativeWithParsedArguments);

void BM_NamedElementReads(benchmark::State& state) {
  Program& program = TheProgram();
  for (auto _ : state) program.Run(u"for (var i = 0; i < 100; ++i) document.n9999;");
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_NamedElementReads);

}  // namespace

BENCHMARK_MAIN();
