// The editing view over a 5 MB page (the bodies of the sample site's pages
// joined until the page holds 5 MB): opening it into a window up to its first
// paint, laying out the rest in idle time, and one typed character from its
// key event to the repainted window. Then pages nested thousands deep (DIVs,
// tables, B and I) and a page of one 50 MB word, each opened, laid out,
// drawn, typed into and closed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/sample_site_bench_page.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

constexpr size_t kPageBytes = 5u << 20;

// The program's environment for one view: services, an application with a
// template, a copy of the site holding the page.
struct Bench {
  Bench() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    std::filesystem::copy(std::filesystem::path(pl::SourceDir()) / "samples" / "site", site,
                          std::filesystem::copy_options::recursive);
    std::ofstream(site / "bench.html", std::ios::binary) << MakeSampleSiteBenchPage(kPageBytes);
    pages =
        new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView));
    app.AddDocTemplate(pages);
  }
  ~Bench() {
    app.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    std::filesystem::remove_all(site);
  }
  CorvelView* Open(const char* page = "bench.html") {
    CDocument* doc = pages->OpenDocumentFile(CString(pl::FromUtf8((site / page).string())).GetString());
    if (!doc || doc->GetViews().empty()) return nullptr;
    auto* view = dynamic_cast<CorvelView*>(doc->GetViews().front());
    view->GetParentFrame()->MoveWindow(0, 0, 1024, 768);
    view->GetParentFrame()->ShowWindow(SW_SHOW);
    view->SetFocus();
    return view;
  }
  void Close() {
    app.CloseAllDocuments(FALSE);
    PumpUntilIdle();
  }

  DocumentTestServices services;
  ViewServicesDouble doubles;
  CWinApp app;
  std::filesystem::path site = std::filesystem::temp_directory_path() / "quillory-view-bench";
  CMultiDocTemplate* pages = nullptr;
};

void BM_OpenToFirstPaint(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    CorvelView* view = bench.Open();
    if (!view) {
      state.SkipWithError("the page did not open");
      break;
    }
    view->UpdateWindow();
    PumpUntilIdle();
    state.PauseTiming();
    bench.Close();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPageBytes));
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IdleLayoutToTheEnd(benchmark::State& state) {
  Bench bench;
  int turns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CorvelView* view = bench.Open();
    PumpUntilIdle();
    state.ResumeTiming();
    if (!view) {
      state.SkipWithError("the page did not open");
      break;
    }
    turns = bench.doubles.RunIdleUntilDone();
    if (!view->GetBlockList()->complete) state.SkipWithError("layout did not complete");
    state.PauseTiming();
    bench.Close();
    state.ResumeTiming();
  }
  state.counters["idle turns"] = turns;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPageBytes));
}
BENCHMARK(BM_IdleLayoutToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KeystrokeToPaint(benchmark::State& state) {
  Bench bench;
  CorvelView* view = bench.Open();
  if (!view) {
    state.SkipWithError("the page did not open");
    return;
  }
  PumpUntilIdle();
  QWidget* widget = pl::WidgetOf(view->m_hWnd);
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }
}
BENCHMARK(BM_KeystrokeToPaint)->Unit(benchmark::kMillisecond)->Iterations(50);

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Opens the page (its body's first text starts with "deep"), lays it out,
// draws it, types a key after that text and closes it, each step's time a
// counter of its own, and the process's peak memory.
void OpenDrawTypeClose(benchmark::State& state, std::string body) {
  Bench bench;
  std::ofstream(bench.site / "page.html", std::ios::binary)
      << "<html><head><title>Bench</title></head><body>" << body << "</body></html>\r\n";
  // Not held beside the page's own text.
  std::string().swap(body);
  for (auto _ : state) {
    auto step = std::chrono::steady_clock::now();
    CorvelView* view = bench.Open("page.html");
    if (!view) {
      state.SkipWithError("the page did not open");
      break;
    }
    state.counters["open ms"] = MillisecondsSince(step);
    step = std::chrono::steady_clock::now();
    bench.doubles.RunIdleUntilDone();
    state.counters["layout ms"] = MillisecondsSince(step);
    step = std::chrono::steady_clock::now();
    view->UpdateWindow();
    PumpUntilIdle();
    state.counters["paint ms"] = MillisecondsSince(step);
    ::Run* text = FindTextStartingWith(dynamic_cast<CorvelDoc*>(view->GetDocument())->GetBodyRun(), u"deep");
    if (!text || !view->PlaceCaret(RunPos{text, 4})) {
      state.SkipWithError("no caret in the first text");
      break;
    }
    step = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(pl::WidgetOf(view->m_hWnd), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(pl::WidgetOf(view->m_hWnd), &release);
    PumpUntilIdle();
    bench.doubles.RunIdleUntilDone();
    state.counters["type ms"] = MillisecondsSince(step);
    step = std::chrono::steady_clock::now();
    bench.Close();
    state.counters["close ms"] = MillisecondsSince(step);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// The nestings of the deep pages: one element's start and end tags.
struct DeepNesting {
  const char* open;
  const char* close;
};
constexpr DeepNesting kDeepNestings[] = {
    {"<div>", "</div>"}, {"<table><tr><td>", "</td></tr></table>"}, {"<b><i>", "</i></b>"}};

// Arguments: the nesting (an index of kDeepNestings); the depth.
void BM_DeepPageOpenDrawTypeClose(benchmark::State& state) {
  const DeepNesting& nesting = kDeepNestings[state.range(0)];
  std::string body;
  for (int64_t i = 0; i < state.range(1); ++i) body += nesting.open;
  body += "deep";
  for (int64_t i = 0; i < state.range(1); ++i) body += nesting.close;
  OpenDrawTypeClose(state, std::move(body));
}
BENCHMARK(BM_DeepPageOpenDrawTypeClose)
    ->Args({0, 30000})
    ->Args({0, 100000})
    ->Args({1, 20000})
    ->Args({2, 50000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A page of one word of 50 MB: its peak memory beside its size. Run alone
// (--benchmark_filter=OneWord) for a peak of its own.
void BM_OneWordPageOpenDrawTypeClose(benchmark::State& state) {
  OpenDrawTypeClose(state, "deep" + std::string(50u << 20, 'a'));
}
BENCHMARK(BM_OneWordPageOpenDrawTypeClose)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
