// What a job's files cost the driver: a long page description, image files
// per megapixel, and finding an image among those a job has written.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "printer/driver/document/media_writer.h"
#include "printer/driver/document/page_xml_writer.h"

namespace {

using GrendakBase::SharedString;

SharedString WidePath(const std::string& native) { return SharedString(pl::FromUtf8(native).c_str()); }

// 100 pages of 1,000 runs of 24 characters, each with its offsets.
void PageDescription100Pages(benchmark::State& state) {
  // The scratch folder, path and texts are made outside the timed loop, so only the writing is
  // measured.
  const pl::ScratchFolder scratch("page-bench");
  const SharedString path = WidePath(scratch / "media.oskl");
  const SharedString font(u"font1");
  // Exactly 24 characters, matching the count passed with the offsets. The ampersand is one that
  // XML text cannot hold as it stands.
  const SharedString text(u"The quick brown fox & co");
  std::vector<CharOffset> offsets;
  // Offsets run from 0 to 23 * 7.25 = 166.75.
  for (int i = 0; i < 24; ++i) offsets.push_back({i * 7.25, 0});
  for (auto _ : state) {
    // A new writer each time, so the cost of opening and closing the file is part of the result.
    PageXmlWriter writer;
    writer.Open(path);
    writer.WriteDocumentHeader(SharedString(u"Report"), 2550, 3300, 300);
    for (int page = 0; page < 100; ++page) {
      writer.WritePageStart(2550, 3300);
      for (int run = 0; run < 1000; ++run) {
        // The position changes with each run, up to 1099 and 3197 for the last, so the numbers to
        // be formatted differ.
        writer.WriteTextElement(font, {1, 0, 0, 1, 100.0 + run, 200.0 + run * 3}, 12, text, offsets.data(), 24,
                                0xFF000000);
      }
      writer.WritePageEnd();
    }
    writer.WriteOutputSection(SharedString(), SharedString(), false, false);
    writer.WriteRootEnd();
    writer.Close();
  }
  // One item is one text run, 100,000 an iteration.
  state.SetItemsProcessed(state.iterations() * 100 * 1000);
  // Read after the loop and therefore not timed; it is the size of the file the last iteration
  // left.
  state.counters["bytes"] = static_cast<double>(pl::ScratchFolder::Read(scratch / "media.oskl").size());
}
BENCHMARK(PageDescription100Pages)->Unit(benchmark::kMillisecond);

// A photograph-like megapixel of alpha, red, green, blue, written as kind.
void ImagePerMegapixel(benchmark::State& state) {
  // The kind comes from the Arg values at the registration below.
  const auto kind = static_cast<std::int32_t>(state.range(0));
  constexpr std::uint32_t kSide = 1000;
  std::vector<unsigned char> pixels(kSide * kSide * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::size_t x = i / 4 % kSide;
    const std::size_t y = i / 4 / kSide;
    pixels[i] = 255;
    // Red rises from 0 at the left to 254 at x = 999, and green does the same downwards.
    pixels[i + 1] = static_cast<unsigned char>(x * 255 / kSide);
    pixels[i + 2] = static_cast<unsigned char>(y * 255 / kSide);
    // Blue changes from pixel to pixel between 0 and 63, which gives the compressors fine detail
    // besides the smooth gradients.
    pixels[i + 3] = static_cast<unsigned char>((x ^ y) & 0x3F);
  }
  const MediaImage image{kind, 4, kSide, kSide, pixels.data(), 0, false, 0, nullptr, 0};
  const pl::ScratchFolder scratch("image-bench");
  const SharedString folder = WidePath(scratch.path() + "/");
  MediaWriter writer;
  SharedString name;
  for (auto _ : state) {
    // The reset is timed along with the write.
    writer.Reset();
    writer.WriteMedia(image, folder, name);
  }
  state.SetLabel(kind == kMediaJpeg ? "jpeg" : "zlib");
  // An image is 1000 x 1000 pixels, so items per second read as megapixels per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ImagePerMegapixel)->Arg(kMediaJpeg)->Arg(kMediaZlib)->Unit(benchmark::kMillisecond);

// The last of 1,000 written 32 x 32 images again: the whole list is scanned.
void LookupAmong1000Images(benchmark::State& state) {
  constexpr std::uint32_t kSide = 32;
  std::vector<std::vector<unsigned char>> images(1000, std::vector<unsigned char>(kSide * kSide * 4));
  for (std::size_t n = 0; n < images.size(); ++n) {
    // The pattern repeats every 256 images, because 256 * 31 is a multiple of 256: images 5 and
    // 261 both start from 155.
    for (std::size_t i = 0; i < images[n].size(); ++i) images[n][i] = static_cast<unsigned char>(n * 31 + i);
    // The image number in the first two bytes makes all 1,000 differ: image 5 begins with 5, 0 and
    // image 261 with 5, 1.
    images[n][0] = static_cast<unsigned char>(n);
    images[n][1] = static_cast<unsigned char>(n >> 8);
  }
  MediaWriter writer;
  for (const std::vector<unsigned char>& pixels : images) {
    writer.FindOrAddMediaImage({kMediaZlib, 4, kSide, kSide, pixels.data(), 0, false, 0, nullptr, 0});
  }
  const MediaImage last{kMediaZlib, 4, kSide, kSide, images.back().data(), 0, false, 0, nullptr, 0};
  for (auto _ : state) benchmark::DoNotOptimize(writer.FindOrAddMediaImage(last));
  // The record count is reported so that lookups which added records instead of finding one would
  // show.
  state.counters["records"] = static_cast<double>(writer.Records().size());
}
BENCHMARK(LookupAmong1000Images)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
