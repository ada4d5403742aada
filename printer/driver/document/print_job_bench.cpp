// What assembling a job costs the drawing sink: strips joined into one
// image, a banded high-resolution page, and a long job.
#include <benchmark/benchmark.h>

#include "printer/driver/document/device_test_support.h"
#include "printer/driver/document/drawing_test_support.h"
#include "printer/driver/document/job_status.h"

namespace {

using document_test::ScratchDevice;
using document_test::TestBitmap;
using GrendakBase::SharedString;

// 1,000 one-row strips of 800 pixels stacked into one image, then written.
void ThousandStripsIntoOneImage(benchmark::State& state) {
  ScratchDevice job("strips-bench");
  job.Open();
  TestBitmap row(kBitmap24Bits, 800, 1);
  row.Fill(10, 20, 30);
  BitmapCollector& collector = job.device.Bitmaps();
  for (auto _ : state) {
    collector.SetFillRegion({0, 0, 0, 0});
    for (std::int32_t y = 0; y < 1000; ++y) {
      IntEdgeRect place{100, 900, 100 + y, 101 + y};
      collector.AddBitmap(place, row, nullptr, row.Whole(), SharedString());
    }
    state.counters["strips"] = static_cast<double>(collector.Strips().size());
    collector.FlushBitmap();
    job.device.Media().Reset();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ThousandStripsIntoOneImage)->Unit(benchmark::kMillisecond);

// A Letter page at 1200 dpi in bands of 512 rows, each band a 24-bit image
// band of the full width.
void BandedLetterPageAt1200Dpi(benchmark::State& state) {
  ScratchDevice job("banded-bench");
  DeviceClass& device = job.device;
  device.SetPageSetup(215900, 279400, 1200, 75);
  device.SetBanded(true);
  device.SetBandHeight(512);
  job.Open();
  TestBitmap band(kBitmap24Bits, static_cast<std::int32_t>(device.PageWidth()), 512);
  band.Fill(200, 180, 160);
  for (auto _ : state) {
    device.BeginBandedPage();
    std::int32_t x = 0;
    std::int32_t y = 0;
    do {
      IntEdgeRect place{0, static_cast<std::int32_t>(device.PageWidth()), y, y + 512};
      device.Bitmaps().AddBitmap(place, band, nullptr, band.Whole(), SharedString());
      device.NextBand(x, y);
    } while (y >= 0);
    device.Media().Reset();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BandedLetterPageAt1200Dpi)->Unit(benchmark::kMillisecond);

// 100 pages of 200 rectangles, 50 text runs and one image each.
void HundredPageJob(benchmark::State& state) {
  TestBitmap picture(kBitmap24Bits, 64, 64);
  picture.Fill(1, 2, 3);
  const CharOffset offsets[] = {{0, 0}, {7, 0}, {14, 0}};
  for (auto _ : state) {
    ScratchDevice job("job-bench");
    DeviceClass& device = job.device;
    job.Open();
    const std::uint32_t font = device.GetFontId(1, SharedString(u"Sans"), 0);
    for (int page = 0; page < 100; ++page) {
      device.BeginPage();
      for (std::int32_t i = 0; i < 200; ++i) device.FillRect({i, i + 10, 2 * i, 2 * i + 5}, 0xFF102030);
      for (std::int32_t i = 0; i < 50; ++i) {
        device.OutputText(font, {1, 0, 0, 1, 100, 100.0 + i * 20}, 12, SharedString(u"I I"), offsets, 3, 0xFF000000,
                          nullptr, 0);
      }
      IntEdgeRect place{500, 628, 500, 628};
      device.Bitmaps().AddBitmap(place, picture, nullptr, picture.Whole(), SharedString());
      device.EndPage();
    }
    device.FinishDocument(kJobEnded);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(HundredPageJob)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
