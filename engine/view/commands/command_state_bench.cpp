// One state-update pass over every id of the editor's command index, as the
// idle toolbar update asks them of a document frame with a page open.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/command_index.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

// Opens the sample page once, outside the timed loop; each iteration then asks the frame for the
// state of every indexed id. The platform variable has to be set before the GUI application is
// made.
void BM_UpdateEveryIndexedCommand(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  DocumentTestServices services;
  ViewServicesDouble doubles;
  CWinApp app;
  auto* pages =
      new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView));
  app.AddDocTemplate(pages);
  const std::string page = (std::filesystem::path(pl::SourceDir()) / "samples" / "site" / "index.html").string();
  CDocument* doc = pages->OpenDocumentFile(CString(pl::FromUtf8(page)).GetString());
  CFrameWnd* frame = doc && !doc->GetViews().empty() ? doc->GetViews().front()->GetParentFrame() : nullptr;
  if (!frame) {
    state.SkipWithError("the page did not open");
    return;
  }
  // Handles what opening the page left in the queue, so that it isn't timed with the first pass.
  PumpUntilIdle();
  int ids = 0;
  for (auto _ : state) {
    // Reset on each pass: the counter reports the ids of one pass, not their sum.
    ids = 0;
    for (const CommandIndexEntry& entry : EditorCommandIndex()) {
      // Both ends of a range count: first 10 and last 12 ask for three ids.
      for (UINT id = entry.first; id <= entry.last; ++id, ++ids) {
        CCmdUI ui;
        ui.m_nID = id;
        // TRUE disables a command for which the route finds no handler.
        ui.DoUpdate(frame, TRUE);
        benchmark::DoNotOptimize(ui.m_bEnabled);
      }
    }
  }
  state.counters["ids"] = ids;
  app.CloseAllDocuments(FALSE);
  PumpUntilIdle();
}
BENCHMARK(BM_UpdateEveryIndexedCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
