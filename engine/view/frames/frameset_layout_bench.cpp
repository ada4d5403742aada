// Laying out a 3 x 3 frameset whose cells are 3 x 3 framesets (81 frame
// views on real windows) in the frameset view: resized to alternating sizes,
// and laid out again with nothing changed, counting the frame views moved.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

class NestedFramesetBenchFrame : public CorvelFrame {
  DECLARE_DYNCREATE(NestedFramesetBenchFrame)

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    auto* pane = new CZCorvelFramesetView;
    if (pane->CreateAsPane(this, context, false)) return TRUE;
    // A pane that got its window is not deleted here: by the MFC custom a view deletes itself when
    // its window is destroyed, and a second delete would follow.
    if (!pane->m_hWnd) delete pane;
    return FALSE;
  }
};
IMPLEMENT_DYNCREATE(NestedFramesetBenchFrame, CorvelFrame)

namespace {

// Nine cells, each holding the same inner frameset of nine frames, give the 81 frame views. The
// size lists mix pixels, percentages and relative shares, so each kind takes part in the layout.
std::string NestedFramesetPage() {
  std::string inner = "<frameset rows=\"*,2*,30%\" cols=\"100,*,*\">";
  for (int i = 0; i < 9; ++i) inner += "<frame src=\"cell.html\">";
  inner += "</frameset>";
  std::string page = "<html><head><title>Nested</title></head><frameset rows=\"*,*,*\" cols=\"25%,*,2*\">";
  for (int i = 0; i < 9; ++i) page += inner;
  return page + "</frameset></html>";
}

struct NestedBench {
  NestedBench() {
    // Has to be set before the application object is made, since Qt picks its platform plugin
    // then.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    std::filesystem::create_directories(site);
    std::ofstream(site / "nested.html", std::ios::binary) << NestedFramesetPage();
    std::ofstream(site / "cell.html", std::ios::binary) << "<html><body><p>cell</p></body></html>";
    auto* pages = new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(NestedFramesetBenchFrame),
                                        RUNTIME_CLASS(CZCorvelView));
    app.AddDocTemplate(pages);
    CDocument* doc = pages->OpenDocumentFile(CString(pl::FromUtf8((site / "nested.html").string())).GetString());
    if (!doc) return;
    for (CView* view : doc->GetViews()) frame = dynamic_cast<CorvelFrame*>(view->GetParentFrame());
    if (!frame) return;
    frame->MoveWindow(0, 0, 1200, 900);
    frame->ShowWindow(SW_SHOW);
    // Lets work posted by opening and showing finish before the pane is fetched and measured.
    PumpUntilIdle();
    pane = frame->GetFramesetView();
  }
  ~NestedBench() {
    // The documents are closed and their messages handled before the pages they were read from are
    // removed.
    app.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    std::filesystem::remove_all(site);
  }

  // Members are built in this order and destroyed in reverse, so the services and doubles outlast
  // the application that runs on top of them.
  DocumentTestServices services;
  ViewServicesDouble doubles;
  CWinApp app;
  std::filesystem::path site = std::filesystem::temp_directory_path() / "quillory-frameset-bench";
  CorvelFrame* frame = nullptr;
  CorvelFramesetView* pane = nullptr;
};

void BM_ResizeNestedFrameset(benchmark::State& state) {
  NestedBench bench;
  // Guards the figure: with fewer views than 81 the timing would be of a smaller tree. The pane is
  // tested first because the setup can return early and leave it null.
  if (!bench.pane || bench.pane->CollectFrameViews().size() != 81) {
    state.SkipWithError("the nested frameset did not come up");
    return;
  }
  int width = 1000;
  for (auto _ : state) {
    // Starts at 1000, so the first resize is to 1100 and each later one differs from the last; an
    // unchanged size could be skipped and would measure nothing.
    width = width == 1000 ? 1100 : 1000;
    bench.pane->MoveWindow(0, 0, width, 800);
  }
  state.counters["frames"] = 81;
}
BENCHMARK(BM_ResizeNestedFrameset)->Unit(benchmark::kMillisecond);

void BM_RelayoutUnchangedFrameset(benchmark::State& state) {
  NestedBench bench;
  if (!bench.pane) {
    state.SkipWithError("the nested frameset did not come up");
    return;
  }
  // One layout before counting settles any view still out of place, so the count covers the
  // measured loop alone.
  bench.pane->RecalcLayout();
  const int before = CorvelFramesetManager::FrameViewMoveCount();
  for (auto _ : state) bench.pane->RecalcLayout();
  // The total over all iterations, not per iteration; 0 means that no frame view was moved.
  state.counters["moved"] = CorvelFramesetManager::FrameViewMoveCount() - before;
}
BENCHMARK(BM_RelayoutUnchangedFrameset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
