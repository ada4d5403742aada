// Natives as scripts call them: a native that parses "%S,%d,%B" through the
// argument parser, and reads of element names on a page of 10,000 named
// elements through the Document object's name fallback.
#include <benchmark/benchmark.h>

#include <string>

#include "script/api/api_bench_program.h"
#include "script/runtime/js_parse_args.h"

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

// One page of 10,000 named paragraphs, with the native defined on its
// window.
class Program {
 public:
  Program() : program_("quillory-named-elements.htm", NamedParagraphs()) {
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(program_.Page()));
    JSAutoRealm realm(cx, window);
    JS_DefineFunction(cx, window, "threeArguments", ThreeArguments, 3, 0);
  }

  void Run(const char16_t* script) { program_.Run(script); }

 private:
  static std::string NamedParagraphs() {
    std::string page = "<html><body>";
    for (int i = 0; i < 10000; ++i) page += "<p name=\"n" + std::to_string(i) + "\">" + std::to_string(i) + "</p>\n";
    return page + "</body></html>";
  }

  api_bench::BenchProgram program_;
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
