// Driver interface calls per second: a page of 10,000 shapes (lines, filled
// polygons, rectangles and text runs) sent to the recording driver, whole and
// as a banded Letter page at 1200 dots per inch (10200 by 13200 pixels in
// bands of 512 rows, every band getting every call); and the same page drawn
// by the engine on the driver that hooks nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/fs/test_files.h"
#include "platform/gdi/ddi/ddi.h"
#include "platform/gdi/ddi/testing/test_driver_options.h"
#include "platform/gdi/display_dc.h"
#include "platform/reg/registry.h"

namespace {

// Times printing through the ordinary GDI calls, from StartPage to EndPage, against two test
// drivers. Each benchmark only picks a printer, a page size, a band height and an output file;
// PrintPages does the rest. It points the registry at a scratch folder, registers both printers
// there, opens one and reports a rate. The folder has to be set before the printers are
// registered, or they would land in another registry. The shape count feeds both the drawing loop
// and the rate, so the two stay in step.
constexpr int kShapes = 10000;

void AddBenchPrinter(const std::u16string& name, const std::string& driver) {
  HKEY key = nullptr;
  const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  const std::u16string file(driver.begin(), driver.end());
  // The registry takes the size in bytes with the terminating null: a path of 10 characters is
  // stored as 22 bytes.
  RegSetValueExW(key, u"Driver File", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                 static_cast<DWORD>((file.size() + 1) * 2));
  RegCloseKey(key);
}

HDC OpenBenchPrinter(const char16_t* name, int width, int height, int bandHeight, const char* output) {
  // The options must directly follow the DEVMODEW, since that is where a driver looks for the
  // private bytes counted by dmDriverExtra.
  struct {
    DEVMODEW dm;
    ddi_test::Options options;
  } mode{};
  mode.dm.dmSize = sizeof(DEVMODEW);
  mode.dm.dmDriverExtra = sizeof(ddi_test::Options);
  mode.options = {ddi_test::kOptionsSignature, 0, width, height, bandHeight, {}};
  // The buffer starts zeroed and its last byte is never written, so a path that is too long is cut
  // but still terminated.
  std::strncpy(mode.options.output, output, sizeof mode.options.output - 1);
  return CreateDCW(nullptr, name, nullptr, &mode);
}

void DrawShapes(HDC dc, int width, int height) {
  HBRUSH brush = CreateSolidBrush(RGB(20, 120, 200));
  HGDIOBJ old = SelectObject(dc, brush);
  for (int i = 0; i < kShapes; ++i) {
    // The factors scatter the shapes and the remainder wraps them onto the page: on 2550 by 3300,
    // shape 100 lands at 3700 % 2490 = 1210 and 5300 % 3240 = 2060. The margin of 60 keeps the
    // lines, triangles and rectangles, at most 50 wide and 45 high, inside. Both page sides must
    // exceed 60.
    const int x = (i * 37) % (width - 60), y = (i * 53) % (height - 60);
    switch (i % 4) {
      case 0:
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x + 50, y + 20);
        break;
      case 1: {
        const POINT triangle[] = {{x, y}, {x + 40, y + 5}, {x + 20, y + 45}};
        Polygon(dc, triangle, 3);
        break;
      }
      case 2: {
        RECT r{x, y, x + 30, y + 12};
        FillRect(dc, &r, brush);
        break;
      }
      default: ExtTextOutW(dc, x, y, 0, nullptr, u"Shape", 5, nullptr);
    }
  }
  // GDI does not delete a brush properly while a DC has it selected, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(brush);
}

void PrintPages(benchmark::State& state, const char16_t* printer, int width, int height, int bandHeight,
                const char* output) {
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "ddi-bench-registry";
  std::filesystem::create_directories(scratch);
  setenv("QUILLORY_REGISTRY_DIR", scratch.c_str(), 1);
  AddBenchPrinter(u"Recorder", pl::BuiltFile(QUILLORY_RECORDING_DRIVER));
  AddBenchPrinter(u"Plain", pl::BuiltFile(QUILLORY_MINIMAL_DRIVER));
  HDC dc = OpenBenchPrinter(printer, width, height, bandHeight, output);
  if (!dc) {
    state.SkipWithError("the printer did not open");
    return;
  }
  DOCINFOW doc{sizeof(DOCINFOW), u"Bench", nullptr, nullptr, 0};
  StartDocW(dc, &doc);
  for (auto _ : state) {
    StartPage(dc);
    DrawShapes(dc, width, height);
    // EndPage belongs in the timed loop because a banding surface does its drawing there.
    EndPage(dc);
  }
  EndDoc(dc);
  DeleteDC(dc);
  // Rounds up so that a partial last band counts: 13200 rows in bands of 512 give 26.
  const int bands = bandHeight > 0 ? (height + bandHeight - 1) / bandHeight : 1;
  // The count is worked out from shapes and bands, 260,000 for a page of 26 bands, and not
  // measured at the driver.
  state.counters["ddi_calls_per_second"] =
      benchmark::Counter(static_cast<double>(kShapes) * bands * state.iterations(), benchmark::Counter::kIsRate);
  unsetenv("QUILLORY_REGISTRY_DIR");
  std::filesystem::remove_all(scratch);
}

void BM_WholePageToDriver(benchmark::State& state) { PrintPages(state, u"Recorder", 2550, 3300, 0, "/dev/null"); }
void BM_BandedLetterAt1200Dpi(benchmark::State& state) {
  PrintPages(state, u"Recorder", 10200, 13200, 512, "/dev/null");
}
void BM_WholePageDrawnByEngine(benchmark::State& state) {
  const std::string page = (std::filesystem::temp_directory_path() / "ddi-bench-page.ppm").string();
  PrintPages(state, u"Plain", 2550, 3300, 0, page.c_str());
  std::filesystem::remove(page);
}

BENCHMARK(BM_WholePageToDriver)->Unit(benchmark::kMillisecond);
// One iteration is fixed here; otherwise the library repeats the page until it has run long
// enough.
BENCHMARK(BM_BandedLetterAt1200Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholePageDrawnByEngine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
