// One whole-record apply on a 4000 x 3000 photograph, as every edit of a
// picture runs it: crop, resample, contrast, brightness, sharpen and rotate
// from the original copy, then the JPEG written over the picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "images/edit/manipulator/fake_manipulator_host.h"
#include "images/edit/manipulator/image_manipulator_real.h"
#include "images/edit/pixels/picture_test_support.h"
#include "images/edit/pixels/picture_writers.h"
#include "platform/fs/scratch_folder.h"

namespace {

void BM_ApplyRecordOnAPhotograph(benchmark::State& state) {
  pl::ScratchFolder scratch("apply-record-bench");
  std::filesystem::create_directories(scratch / "site/_assets");
  const WorkPicture photo = GeneratedPicture(4000, 3000, [](int x, int y) {
    return TestColour{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 3),
                      static_cast<std::uint8_t>((x ^ y) & 0xff), 255};
  });
  WriteJpegPicture(scratch / "site/photo.jpg", photo, 90);
  FakeManipulatorHost host(ProgramPath(scratch / "site"), ProgramPath(scratch / "site/_assets") + u"\\");
  ImageManipulatorReal manipulator(host);
  // The record is made by the first edits; the measured edit re-applies it.
  manipulator.CropImage(nullptr, u"photo.jpg", RECT{100, 100, 3900, 2900});
  manipulator.ResampleImage(nullptr, u"photo.jpg", 1900, 1400);
  manipulator.SetContrastAndBrightness(nullptr, u"photo.jpg", 20, 10);
  manipulator.SetSharpen(nullptr, u"photo.jpg", 5);
  int turn = 0;
  for (auto _ : state) manipulator.RotateImage(nullptr, u"photo.jpg", (turn++ % 2) ? 90 : -90);
}
BENCHMARK(BM_ApplyRecordOnAPhotograph)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
