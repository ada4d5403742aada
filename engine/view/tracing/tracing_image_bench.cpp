// Blending a 4000 x 3000 tracing picture: the whole render (background,
// picture, blend through the 64 KiB table, bits back into the bitmap) that
// runs once per change of opacity, colour or picture, and the blend of the
// pixels alone.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/layout/objects/store_image_source.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/tracing/tracing_image.h"
#include "engine/view/view/corvel_view.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

// At four bytes a pixel these sizes make 48,000,000 bytes, which the pixel benchmark walks through
// once per iteration.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A page naming a 4000 x 3000 picture, open in a view with the program's
// URL object store as its picture source.
struct Bench {
  Bench() {
    // Must come before the application object is made, because Qt chooses its platform plugin
    // then; offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    SetLayoutImageSource(&source);
    std::filesystem::create_directories(site);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // The channels are the low bytes of x, y and x ^ y, so neighbouring pixels differ: x = 300, y
    // = 5 gives 44, 5, 41.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    picture.save(QString::fromStdString((site / "mock.png").string()), "PNG");
    // The stream is a temporary that closes at the end of the statement, so the page is complete
    // on disk before it is opened.
    std::ofstream(site / "traced.html", std::ios::binary)
        << "<html><head><title>Traced</title></head><body tracingsrc=\"mock.png\"><p>Text</p></body></html>\n";
    pages =
        new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView));
    app.AddDocTemplate(pages);
    auto* doc = dynamic_cast<CorvelDoc*>(
        pages->OpenDocumentFile(CString(pl::FromUtf8((site / "traced.html").string())).GetString()));
    // Leaves view null, which the benchmark tests before it asks for the tracing image.
    if (!doc || doc->GetViews().empty()) return;
    view = dynamic_cast<CorvelView*>(doc->GetViews().front());
    view->GetParentFrame()->MoveWindow(0, 0, 1024, 768);
    view->GetParentFrame()->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    view->GetTracingImage()->SetBodyAttributes(doc->GetBodyRun()->attrs);
  }
  ~Bench() {
    // The documents close first, since their views use pictures of the store; only then is the
    // source withdrawn and the folder removed.
    app.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    SetLayoutImageSource(nullptr);
    std::filesystem::remove_all(site);
  }

  TestStoreHost host;
  CorvelURLObjectStore store;
  // Keeps a reference to the store, so it has to be declared after it and is destroyed before it.
  StoreImageSource source{store};
  DocumentTestServices services;
  ViewServicesDouble doubles;
  CWinApp app;
  std::filesystem::path site = std::filesystem::temp_directory_path() / "quillory-tracing-bench";
  CMultiDocTemplate* pages = nullptr;
  CorvelView* view = nullptr;
};

void BM_RenderFourThousandByThreeThousand(benchmark::State& state) {
  Bench bench;
  TracingImage* tracing = bench.view ? bench.view->GetTracingImage() : nullptr;
  if (!tracing || !tracing->HasImage()) {
    state.SkipWithError("the picture did not load");
    return;
  }
  int opacity = 0;
  for (auto _ : state) {
    tracing->SetOpacity(opacity, false);
    // 37 shares no factor with 256, so all 256 opacities come up before one repeats (0, 37, ...
    // 222, 3). Each SetOpacity is therefore a real change and each Render has a blend to do.
    opacity = (opacity + 37) % 256;
    if (!tracing->Render()) state.SkipWithError("the render failed");
  }
  state.counters["renders"] = tracing->RenderCount();
}
BENCHMARK(BM_RenderFourThousandByThreeThousand)->Unit(benchmark::kMillisecond);

void BM_BlendFourThousandByThreeThousand(benchmark::State& state) {
  // Never used by name: the shared table exists only while an instance lives, and the static blend
  // needs no view.
  TracingImage tableOwner(nullptr);
  std::vector<BYTE> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0x80);
  int opacity = 0;
  for (auto _ : state) {
    TracingImage::BlendPixels(pixels.data(), kWidth, kHeight, kWidth * 4, 32, false, opacity, RGB(255, 255, 255));
    opacity = (opacity + 37) % 256;
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_BlendFourThousandByThreeThousand)->Unit(benchmark::kMillisecond);

void BM_BlendTableSetUp(benchmark::State& state) {
  for (auto _ : state) {
    // With no other instance alive, making and destroying this one each round has the table built
    // anew every time.
    TracingImage owner(nullptr);
    benchmark::DoNotOptimize(TracingImage::Blend(RGB(1, 2, 3), 100, RGB(4, 5, 6)));
  }
}
BENCHMARK(BM_BlendTableSetUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
