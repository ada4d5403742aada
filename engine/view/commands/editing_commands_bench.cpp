// The editing view's text styles and formatting over a 5 MB page (the
// bodies of the sample site's pages joined until the page holds 5 MB): every
// text run's style applied to a DC and its text drawn, as a paint of the
// whole page does it, counting the fonts changed against the runs drawn; and
// Bold over the whole page through the frame's route.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/sample_site_bench_page.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/view_text_style.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

// 5 * 1048576 = 5242880 bytes.
constexpr size_t kEditBenchPageBytes = 5u << 20;
constexpr UINT kBoldCommandId = 30000;
constexpr UINT kSelectAllCommandId = 30009;

// One view of the 5 MB page in a copy of the sample site, laid out to its
// end.
struct EditBench {
  // If the page doesn't open, view and frame stay null and the object is still complete; each
  // benchmark has to test view before using it.
  EditBench() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    // Clears what an interrupted run may have left, because the copy below fails on files that
    // already exist.
    std::filesystem::remove_all(site);
    std::filesystem::copy(std::filesystem::path(pl::SourceDir()) / "samples" / "site", site,
                          std::filesystem::copy_options::recursive);
    // The stream is a temporary, closed at the end of this statement, so the page is fully on disk
    // before it is opened.
    std::ofstream(site / "bench.html", std::ios::binary) << MakeSampleSiteBenchPage(kEditBenchPageBytes);
    auto* pages =
        new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView));
    app.AddDocTemplate(pages);
    CDocument* doc = pages->OpenDocumentFile(CString(pl::FromUtf8((site / "bench.html").string())).GetString());
    if (!doc || doc->GetViews().empty()) return;
    view = dynamic_cast<CorvelView*>(doc->GetViews().front());
    frame = view->GetParentFrame();
    frame->MoveWindow(0, 0, 1024, 768);
    frame->ShowWindow(SW_SHOW);
    view->SetFocus();
    PumpUntilIdle();
    // Finishes the layout left to idle time, so that it isn't done inside a timed loop.
    doubles.RunIdleUntilDone();
  }
  // Closes the documents before their files are removed and while the services below still exist.
  ~EditBench() {
    app.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    std::filesystem::remove_all(site);
  }
  // Sends the command through the frame as a menu would and returns only when the messages it
  // caused are handled, so a timing around it includes them.
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, id, 0);
    PumpUntilIdle();
  }

  // Members are destroyed from the bottom up, so the application goes before the service doubles
  // it runs on.
  DocumentTestServices services;
  ViewServicesDouble doubles;
  CWinApp app;
  std::filesystem::path site = std::filesystem::temp_directory_path() / "quillory-edit-bench";
  CorvelView* view = nullptr;
  CWnd* frame = nullptr;
};

// The text pointer leads into the document's own run, so it is good only while the document is
// open and unedited.
struct StyledRun {
  ViewTextStyle style;
  const TextRun* text;
};

// Every text run of the page with the style the layout gives it, in page
// order.
std::vector<StyledRun> StyledTextRuns(CorvelView& view) {
  // Stays empty when the view has no style resolver or no document of the expected class.
  std::vector<StyledRun> runs;
  ViewStyleResolver* resolver = view.GetStyleResolver();
  CorvelDoc* doc = dynamic_cast<CorvelDoc*>(view.GetDocument());
  if (!resolver || !doc) return runs;
  // Depth first, which gives page order. It is a std::function because the lambda has to call
  // itself.
  std::function<void(::Run*)> walk = [&](::Run* run) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsText() && child->AsText()->length > 0) {
        StyledRun styled{ViewTextStyle(), child->AsText()};
        // A run for which the resolver has no style is left out, so the count of runs can be lower
        // than that of the page's text runs.
        if (resolver->GetTextStyleAt(RunPos{child, 0}, &styled.style)) runs.push_back(styled);
      }
      if (child->IsContainer()) walk(child);
    }
  };
  walk(doc->GetBodyRun());
  return runs;
}

// The styles are resolved once before timing; the loop measures only selecting them and drawing
// the text.
void BM_TextStyleSelectionsOverThePage(benchmark::State& state) {
  EditBench bench;
  if (!bench.view) {
    state.SkipWithError("the page did not open");
    return;
  }
  std::vector<StyledRun> runs = StyledTextRuns(*bench.view);
  if (runs.empty()) {
    state.SkipWithError("no styled text");
    return;
  }
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 1024, 768);
  CDC32 dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  HGDIOBJ oldBitmap = ::SelectObject(dc.m_hDC, bitmap);
  int fontChanges = 0;
  for (auto _ : state) {
    // Each pass starts from the same DC state, so the font of the last run doesn't carry over and
    // the count is the same for every pass.
    dc.ResetStyle();
    fontChanges = 0;
    int y = 0;
    for (StyledRun& run : runs) {
      HGDIOBJ before = ::GetCurrentObject(dc.m_hDC, OBJ_FONT);
      run.style.SelectIntoDC(dc, 0);
      // Adds 1 when the DC holds another font handle than before the style was selected; a run
      // that keeps its predecessor's font adds nothing.
      fontChanges += ::GetCurrentObject(dc.m_hDC, OBJ_FONT) != before;
      run.style.DrawText(dc, 0, y, run.text->text, run.text->length, run.text->charSet);
      // Rows go 0, 16, up to 752 and then back to 0, so the text stays within the height of the
      // bitmap however many runs there are.
      y = (y + 16) % 768;
    }
  }
  state.counters["runs"] = static_cast<double>(runs.size());
  // The count of the last pass, since it restarts with each one.
  state.counters["font_changes"] = fontChanges;
  state.counters["font_changes_per_run"] = static_cast<double>(fontChanges) / static_cast<double>(runs.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * runs.size()));
  ::SelectObject(dc.m_hDC, oldBitmap);
  dc.DeleteDC();
  DeleteObject(bitmap);
}
BENCHMARK(BM_TextStyleSelectionsOverThePage)->Unit(benchmark::kMillisecond);

// Times only the Bold command. Selecting the page and undoing the change happen with the clock
// stopped, and the undo gives each iteration the same page to work on.
void BM_BoldOverTheWholePage(benchmark::State& state) {
  EditBench bench;
  if (!bench.view) {
    state.SkipWithError("the page did not open");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    bench.Command(kSelectAllCommandId);
    state.ResumeTiming();
    bench.Command(kBoldCommandId);
    state.PauseTiming();
    bench.Command(kUndoCommand);
    state.ResumeTiming();
  }
  // Counts the size asked of the page builder, once for each iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEditBenchPageBytes));
}
// A fixed count of three replaces the library's own choice by running time.
BENCHMARK(BM_BoldOverTheWholePage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
