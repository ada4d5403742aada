// Reading and decoding large text files: whole (with detection, and with the
// code page fixed) and in chunks through the stateful decoder, for a UTF-8
// and a Shift-JIS file of 50 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/tl_file.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/text/multibyte.h"

namespace {

// 50 * 1,048,576 = 52,428,800 bytes. Whole lines are written, so a file can exceed this by less
// than one line.
constexpr size_t kFileBytes = 50u << 20;

// An empty path means that the file has not been written yet.
struct Sample {
  int codePage;
  std::string path;
};

// Made at first use and kept until the program exits, so the sample paths hold across all
// benchmarks.
const pl::ScratchFolder& Folder() {
  static const pl::ScratchFolder folder;
  return folder;
}

// Writes the file once per run: a page of mixed text repeated to 50 MB.
const Sample& SampleFile(int codePage) {
  // One entry for each code page, filled at the first request. Anything but 65001 lands in the
  // Shift-JIS entry, so a third code page needs an entry and a file name of its own.
  static Sample utf8{65001, {}};
  static Sample shiftJis{932, {}};
  Sample& sample = codePage == 65001 ? utf8 : shiftJis;
  if (!sample.path.empty()) return sample;
  const std::u16string line =
      u"<p>日本語のテキストです。これは文字コードの判定と変換を測るための文章です。ASCII words too.</p>\n";
  // Without an output buffer the call only returns the number of bytes needed; the second call
  // fills exactly that many. The explicit length keeps a closing NUL out of the count.
  const int n = WideCharToMultiByte(UINT(codePage), 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
  std::string encoded(size_t(n), '\0');
  WideCharToMultiByte(UINT(codePage), 0, line.data(), int(line.size()), encoded.data(), n, nullptr, nullptr);
  std::string content;
  // Room for one line past the target, because the last line added may overshoot it; the string
  // never has to move while it grows.
  content.reserve(kFileBytes + encoded.size());
  while (content.size() < kFileBytes) content += encoded;
  sample.path = Folder().Write(codePage == 65001 ? "utf8.htm" : "sjis.htm", content);
  return sample;
}

CString PathOf(const Sample& sample) { return CString(pl::FromUtf8(sample.path)); }

// Opening the file is part of the measured time, writing the sample is not, since SampleFile runs
// before the loop. With fixed set, the code page is given beforehand and ReadText does no
// detection.
void ReadWhole(benchmark::State& state, int codePage, bool fixed) {
  const Sample& sample = SampleFile(codePage);
  int64_t bytes = 0;
  for (auto _ : state) {
    // 65001 is just the starting value; detection or SetCodePage replaces it.
    TLFile file(PathOf(sample), CFile::modeRead, 65001);
    if (fixed) file.SetCodePage(codePage);
    CString text;
    file.ReadText(text, FALSE);
    if (file.GetCodePage() != codePage) state.SkipWithError("wrong code page");
    // Keeps the compiler from dropping work whose result is otherwise unused.
    benchmark::DoNotOptimize(text.GetString());
    bytes += int64_t(file.GetLength());
  }
  state.SetBytesProcessed(bytes);
}

// The 32768-character buffer is passed as 65536 bytes, and Read takes half of that as its limit,
// so each call reads at most 32768 bytes. Setting the code page first keeps detection out of the
// timing.
void ReadChunks(benchmark::State& state, int codePage) {
  const Sample& sample = SampleFile(codePage);
  std::u16string buffer(32768, u'\0');
  int64_t bytes = 0;
  for (auto _ : state) {
    TLFile file(PathOf(sample), CFile::modeRead, 65001);
    file.SetCodePage(codePage);
    size_t units = 0;
    UINT got;
    while ((got = file.Read(buffer.data(), UINT(buffer.size() * 2))) > 0) units += got;
    benchmark::DoNotOptimize(units);
    bytes += int64_t(file.GetLength());
  }
  // Counts bytes of the file, not characters, so the rates of the two encodings compare by file
  // size.
  state.SetBytesProcessed(bytes);
}

void BM_ReadTextDetected(benchmark::State& state) { ReadWhole(state, int(state.range(0)), false); }
void BM_ReadTextFixed(benchmark::State& state) { ReadWhole(state, int(state.range(0)), true); }
void BM_ReadChunks(benchmark::State& state) { ReadChunks(state, int(state.range(0))); }

// Each Arg is a code page, which the functions above get back through state.range(0).
BENCHMARK(BM_ReadTextDetected)->Arg(65001)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextFixed)->Arg(65001)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadChunks)->Arg(65001)->Arg(932)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  InitCharSets();
  InitMultiLanguageService();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // Keeps the sample files for timing other decoders on the same bytes.
  if (const char* keep = std::getenv("QUILLORY_BENCH_KEEP")) {
    for (const int codePage : {65001, 932}) {
      const std::string copy = std::string(keep) + (codePage == 65001 ? "/utf8.htm" : "/sjis.htm");
      // SampleFile writes the file now if no benchmark that ran has needed it. A rename works only
      // within one file system, so the folder named by the variable must be on the same one as the
      // scratch folder.
      std::rename(SampleFile(codePage).path.c_str(), copy.c_str());
    }
  }
  benchmark::Shutdown();
  ReleaseMultiLanguageService();
  ReleaseMultiLanguageObjects();
  return 0;
}
