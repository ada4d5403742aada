// The selection as markup offsets on a page of about 1 MB: reading the
// selection, the node at offsets and the offsets of a node, each of which
// writes the page's markup; and a toolbar pass of 50 scripted items that
// each read the selection, with and without the pass's cache.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_manager.h"
#include "platform/afx/view.h"
#include "script/api/api_bench_program.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/selection_queries.h"
#include "script/nodes/js_view_lookups.h"

namespace {

// The editing view's selection: a caret in the middle of the page.
class CaretView final : public CView, public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    *kind = 1;
    *range = caret;
    *window = nullptr;
    return S_OK;
  }
  RunRange caret;
};

CaretView* g_view = nullptr;
bool g_caching = false;

class Program {
 public:
  Program() : program_("quillory-selection-bench.htm", Paragraphs()) {
    g_view = &view_;
    ScriptViewServices& views = GetScriptViewServices();
    views.documentViews = [](CorvelDoc*) { return std::vector<CView*>{g_view}; };
    views.isCorvelView = [](CView*) { return true; };
    GetScriptApiNeighbours().selectionQueriesCached = [] { return g_caching; };
    ::Run* middle = program_.Page()->GetBodyRun()->GetFirstChild();
    for (int i = 0; i < 5000 && middle->NextRaw(); ++i) middle = middle->NextRaw();
    ::Run* text = middle->GetFirstChild();
    view_.caret.Set(text, 10, text, 10, 1);
    middleOffset_ = program_.Run(
        u"var middle = document.getSelection()[0];"
        u" var node = document.offsetsToNode(middle, middle + 5); String(middle)");
  }

  // Where the caret stands in the page's markup, as scripts read it.
  const CString& MiddleOffset() const { return middleOffset_; }

  void Run(const char16_t* script) { program_.Run(script); }

 private:
  // 10,000 paragraphs of about 100 characters.
  static std::string Paragraphs() {
    std::string page = "<html><body>";
    const std::string words(90, 'w');
    for (int i = 0; i < 10000; ++i) page += "<p>" + std::to_string(i) + " " + words + "</p>\n";
    return page + "</body></html>";
  }

  api_bench::BenchProgram program_;
  CaretView view_;
  CString middleOffset_;
};

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_GetSelection(benchmark::State& state) {
  Program& program = TheProgram();
  state.SetLabel("caret at " + pl::ToUtf8(program.MiddleOffset().View()));
  for (auto _ : state) program.Run(u"document.getSelection();");
}
BENCHMARK(BM_GetSelection)->Unit(benchmark::kMillisecond);

void BM_OffsetsToNode(benchmark::State& state) {
  Program& program = TheProgram();
  for (auto _ : state) program.Run(u"document.offsetsToNode(middle, middle + 5);");
}
BENCHMARK(BM_OffsetsToNode)->Unit(benchmark::kMillisecond);

void BM_NodeToOffsets(benchmark::State& state) {
  Program& program = TheProgram();
  for (auto _ : state) program.Run(u"document.nodeToOffsets(node);");
}
BENCHMARK(BM_NodeToOffsets)->Unit(benchmark::kMillisecond);

// 50 toolbar items whose scripts each read the selection; the pass starts
// by emptying the cache, as the application does.
void BM_ToolbarPass(benchmark::State& state) {
  Program& program = TheProgram();
  g_caching = state.range(0) != 0;
  for (auto _ : state) {
    ClearScriptNodeCaches();
    program.Run(u"for (var i = 0; i < 50; ++i) document.getSelection();");
  }
  g_caching = false;
  state.SetLabel(state.range(0) ? "cached" : "uncached");
}
BENCHMARK(BM_ToolbarPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
