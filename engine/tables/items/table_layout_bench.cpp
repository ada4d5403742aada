// Laying out a page that holds one table of N rows by 20 columns at 800
// pixels on the test font, for N = 250, 500 and 1000: the time per cell should
// stay flat as the table grows. "cold" lays out a freshly parsed page (every
// cell measured and laid out); "warm" lays the same page out again, its
// cells' measures and layouts kept on their runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/tables/items/view_item_table.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"

namespace {

constexpr int kColumns = 20;

std::u16string MakePage(int rows) {
  std::string page = "<html><body><table border=\"1\" cellpadding=\"2\">\n";
  for (int r = 0; r < rows; ++r) {
    page += "<tr>";
    for (int c = 0; c < kColumns; ++c)
      page += "<td>r" + std::to_string(r) + (c % 5 == 0 ? " item c" : "c") + std::to_string(c) + "</td>";
    page += "</tr>\n";
  }
  page += "</table></body></html>\n";
  return pl::FromUtf8(page);
}

::Run* FindBody(::Run* run) {
  for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->kind == RUN_ELEMENT && child->tag == TAG_BODY) return child;
    if (child->IsContainer())
      if (::Run* found = FindBody(child)) return found;
  }
  return nullptr;
}

struct ParsedPage {
  explicit ParsedPage(const std::u16string& text) {
    root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    HTMLParserContext context(nullptr, nullptr, &encoder, &factory);
    context.ParseString(text.data(), static_cast<int>(text.size()), root, kParseMarkup, 0, 1);
    body = FindBody(root);
  }
  ~ParsedPage() { factory.Free(root); }
  RunFactory factory{65536};
  EntityEncoder encoder{nullptr, 65001};
  ::Run* root = nullptr;
  ::Run* body = nullptr;
};

// The editing view the lists belong to; cell layouts are kept only for a
// view's lists.
RecordingView& View() {
  static RecordingView view;
  return view;
}

// One view's resolver and layouter, which its kept cell layouts name.
struct ViewParts {
  PageStyleResolver resolver{nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000};
  LineLayouter layouter;
  TestFontDC dc;
};

int LayOut(::Run* body, ViewParts& parts) {
  PageStyleResolver& resolver = parts.resolver;
  LineLayouter& layouter = parts.layouter;
  TestFontDC& dc = parts.dc;
  ViewBlockList list(POINT{0, 0});
  LayoutParams p;
  p.width = 800;
  p.viewHeight = 600;
  p.resolver = &resolver;
  p.start.Set(body, kOffsetBefore);
  p.end.Set(body, kOffsetAfter);
  p.view = &View();
  list.SetBlockLayouter(&layouter);
  list.SetLayoutParams(p);
  list.LayoutAll(&dc.dc);
  return list.height;
}

void BM_TableLayoutCold(benchmark::State& state) {
  RegisterTableItemClass();
  const int rows = static_cast<int>(state.range(0));
  const std::u16string text = MakePage(rows);
  ViewParts parts;
  int height = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<ParsedPage>(text);
    state.ResumeTiming();
    height = LayOut(page->body, parts);
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.counters["height_px"] = height;
  state.counters["us_per_cell"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * rows * kColumns,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_TableLayoutWarm(benchmark::State& state) {
  RegisterTableItemClass();
  const int rows = static_cast<int>(state.range(0));
  ViewParts parts;
  ParsedPage page(MakePage(rows));
  LayOut(page.body, parts);
  for (auto _ : state) benchmark::DoNotOptimize(LayOut(page.body, parts));
  state.counters["us_per_cell"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * rows * kColumns,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

BENCHMARK(BM_TableLayoutCold)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLayoutWarm)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gdi::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
