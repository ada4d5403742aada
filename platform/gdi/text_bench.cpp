// Text output through ExtTextOut beside plain QPainter::drawText of the same
// runs: 100,000 runs of 40 characters into a 1024x768 buffer per iteration.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"

namespace {

constexpr int kRuns = 100000;
constexpr int kLength = 40;

// The sentence has 69 characters, which shares no factor with the step of 7, so the 64 runs start
// at different places. The modulo wraps a run that reaches the end.
std::vector<std::u16string> MakeRuns() {
  std::vector<std::u16string> runs;
  const std::u16string words = u"the quick brown fox jumps over a lazy dog while Quillory edits pages ";
  for (int i = 0; i < 64; ++i) {
    std::u16string run;
    for (int k = 0; k < kLength; ++k) run += words[static_cast<size_t>(i * 7 + k) % words.size()];
    runs.push_back(run);
  }
  return runs;
}

// The argument chooses the background mode: 0 draws glyphs alone, 1 also fills behind each run.
// Setup stays outside the timed loop.
void BM_ExtTextOut(benchmark::State& state) {
  auto runs = MakeRuns();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 1024, 768);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  LOGFONTW lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_NORMAL;
  std::u16string face = u"Arial";
  // Copies no terminator; the zeroed structure provides it.
  face.copy(lf.lfFaceName, face.size());
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, state.range(0) ? OPAQUE : TRANSPARENT);
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const auto& run = runs[static_cast<size_t>(i) % runs.size()];
      // Eight columns 120 pixels apart and 48 rows of 16 pixels fill the 768-pixel height. Run 9
      // lands at (120, 16), and run 384 starts again at the top.
      ExtTextOutW(dc, (i % 8) * 120, (i / 8 % 48) * 16, 0, nullptr, run.data(), kLength, nullptr);
    }
  }
  state.counters["runs/s"] =
      benchmark::Counter(static_cast<double>(kRuns) * state.iterations(), benchmark::Counter::kIsRate);
  // The old objects go back first, so that the font and bitmap are no longer selected when
  // deleted.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_ExtTextOut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Builds its strings before timing, so conversion from UTF-16 is not measured. Kerning and
// antialiasing are switched off.
void BM_QPainterDrawText(benchmark::State& state) {
  auto runs = MakeRuns();
  std::vector<QString> texts;
  for (const auto& r : runs) texts.push_back(QString::fromUtf16(r.data(), static_cast<qsizetype>(r.size())));
  QImage image(1024, 768, QImage::Format_RGB32);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setKerning(false);
  font.setStyleStrategy(QFont::NoAntialias);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (auto _ : state) {
    // Uses the same grid and order of runs. The extra 12 is there because drawText takes a
    // baseline, while ExtTextOut's default y is the top of the line.
    for (int i = 0; i < kRuns; ++i)
      painter.drawText(QPoint((i % 8) * 120, (i / 8 % 48) * 16 + 12), texts[static_cast<size_t>(i) % texts.size()]);
  }
  state.counters["runs/s"] =
      benchmark::Counter(static_cast<double>(kRuns) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QPainterDrawText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Comes before the benchmarks run, since they create fonts and painters.
  gdi::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
