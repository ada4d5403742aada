// Painting pages full of pictures at 800 pixels through the program's
// picture store: 200 distinct pictures (each decoded once), and one
// picture used 1,000 times (decoded once, then shared). Each pass reads,
// lays out and paints the page with the store emptied first, so that the
// decoding is part of it; a second measure repaints the laid-out page.
#include <benchmark/benchmark.h>

#include <QImage>
#include <string>

#include "engine/layout/paint/page_paint_test_support.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"

namespace {

// A folder with the pictures and the two pages, made once.
struct PicturePages {
  pl::ScratchFolder folder;
  std::string distinct;
  std::string shared;

  PicturePages() {
    std::string many = "<html><body>";
    for (int i = 0; i < 200; ++i) {
      QImage picture(48, 32, QImage::Format_RGB32);
      picture.fill(QColor::fromHsv((i * 7) % 360, 200, 200));
      const std::string name = "p" + std::to_string(i) + ".png";
      picture.save(QString::fromStdString(folder.Write("images/" + name, "")), "PNG");
      many += "<img src=\"images/" + name + "\"> ";
    }
    distinct = folder.Write("distinct.html", many + "</body></html>");
    std::string same = "<html><body>";
    for (int i = 0; i < 1000; ++i) same += "<img src=\"images/p7.png\" width=\"24\" height=\"16\"> ";
    shared = folder.Write("shared.html", same + "</body></html>");
  }
};

PicturePages& Pages() {
  static PicturePages pages;
  return pages;
}

void PaintFresh(benchmark::State& state, const std::string& page) {
  int objects = 0;
  for (auto _ : state) {
    SitePagePaint paint;
    StorePictures::Store().Purge(0);
    if (!paint.Load(page, Pages().folder.path())) state.SkipWithError("no page");
    const int height = paint.Layout(800);
    BitmapDC target(800, std::max(height, 16));
    paint.Paint(target, 800, std::max(height, 16));
    objects = StorePictures::Store().GetObjectCount();
  }
  state.counters["store_objects"] = objects;
}

void Repaint(benchmark::State& state, const std::string& page) {
  SitePagePaint paint;
  if (!paint.Load(page, Pages().folder.path())) state.SkipWithError("no page");
  const int height = std::max(paint.Layout(800), 16);
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<BitmapDC>(800, height);
    state.ResumeTiming();
    paint.Paint(*target, 800, height);
  }
  state.counters["height_px"] = height;
}

void BM_Paint200DistinctPictures(benchmark::State& state) { PaintFresh(state, Pages().distinct); }
void BM_PaintOnePicture1000Times(benchmark::State& state) { PaintFresh(state, Pages().shared); }
void BM_Repaint200DistinctPictures(benchmark::State& state) { Repaint(state, Pages().distinct); }
void BM_RepaintOnePicture1000Times(benchmark::State& state) { Repaint(state, Pages().shared); }

BENCHMARK(BM_Paint200DistinctPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOnePicture1000Times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint200DistinctPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintOnePicture1000Times)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gdi::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
