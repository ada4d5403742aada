// What a print from another program costs through the user's document
// printer: a 100-page PDF of the sample site's pages sent with ipptool to the
// printer on loopback, timed from the submission to the job's final status
// (time and job folder size). The job's own end, which the printer waits for
// before it takes the next, is not timed.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "printer/ipp/testing/loopback_printer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 100;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sample site's pages laid out on Letter pages, one after another and
// round again, until the document has the pages asked for.
void WriteSitePdf(const fs::path& pdf, int pages) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(pl::SourceDir()) / "samples/site"))
    if (entry.path().extension() == ".html") sources.push_back(entry.path());
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) return;
  QPdfWriter writer(QString::fromStdString(pdf.string()));
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setResolution(300);
  QPainter painter(&writer);
  const QSizeF area = writer.pageLayout().paintRectPixels(writer.resolution()).size();
  for (int written = 0, next = 0; written < pages; next = (next + 1) % static_cast<int>(sources.size())) {
    QFile file(QString::fromStdString(sources[static_cast<size_t>(next)].string()));
    if (!file.open(QIODevice::ReadOnly)) continue;
    QTextDocument page;
    page.setBaseUrl(QUrl::fromLocalFile(file.fileName()));
    page.setPageSize(area / 3);
    page.setHtml(QString::fromUtf8(file.readAll()));
    for (int sheet = 0; sheet < page.pageCount() && written < pages; ++sheet, ++written) {
      if (written > 0) writer.newPage();
      painter.save();
      painter.scale(3, 3);
      painter.translate(0, -sheet * page.pageSize().height());
      page.drawContents(&painter, QRectF(QPointF(0, sheet * page.pageSize().height()), page.pageSize()));
      painter.restore();
    }
  }
}

// The printer on loopback with the user's registry, spool folder and a
// converter stand-in in a scratch folder.
class LoopbackDocumentPrinter {
 public:
  LoopbackDocumentPrinter() {
    const fs::path root = scratch_.path();
    spool_ = root / "data" / "Orvanel" / "Orvanel Skellion" / "Spool";
    fs::create_directories(spool_);
    fs::create_directories(root / "registry");
    const fs::path converter = root / "converter";
    std::ofstream(converter) << "#!/bin/sh\nexit 0\n";
    fs::permissions(converter, fs::perms::owner_all);
    std::string table = ReadAll(fs::path(pl::SourceDir()) / "resources/registry/machine.reg");
    const std::string empty = "\"AppPath\"=\"\"";
    table.replace(table.find(empty), empty.size(), "\"AppPath\"=\"" + converter.string() + "\"");
    std::ofstream(root / "registry" / "machine.reg") << table;
    setenv("QUILLORY_REGISTRY_DIR", (root / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    port_ = ipp_testing::FreePort();
    setenv("QUILLORY_IPP_PORT", std::to_string(port_).c_str(), 1);
    if (!dnsSd_.Start()) {
      std::fprintf(stderr, "no DNS-SD daemon of our own could start\n");
      return;
    }
    printer_.setProcessChannelMode(QProcess::ForwardedChannels);
    printer_.start(QString::fromStdString(pl::BuiltFile(QUILLORY_IPP_JOB)), {"--serve"});
    ipp_testing::WhileRunning(printer_, [&] { return skellion_ipp::PrinterAccepts(port_); });
  }
  ~LoopbackDocumentPrinter() {
    printer_.terminate();
    printer_.waitForFinished(10000);
    for (const char* name : {"QUILLORY_REGISTRY_DIR", "XDG_DATA_HOME", "QUILLORY_IPP_PORT"}) unsetenv(name);
  }
  LoopbackDocumentPrinter(const LoopbackDocumentPrinter&) = delete;
  LoopbackDocumentPrinter& operator=(const LoopbackDocumentPrinter&) = delete;

  bool Accepts() const { return skellion_ipp::PrinterAccepts(port_); }
  fs::path Scratch() const { return scratch_.path(); }

  // Seconds from the submission to the job folder's final status; the
  // printer's job is then left to end, as the printer takes one job at a
  // time. Negative when the job failed or never ended.
  double Print(const fs::path& pdf, int pages) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    const auto submitted = std::chrono::steady_clock::now();
    tool.start("ipptool", {"-d", "filetype=application/pdf", "-f", QString::fromStdString(pdf.string()),
                           QString("ipp://localhost:%1/ipp/print").arg(port_), "print-job-and-wait.test"});
    const std::string done = std::to_string(3 + pages * 65536);
    for (bool ended = false; !ended;) {
      ended = tool.waitForFinished(10);
      const std::string status = FinalStatus();
      if (status == done) {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - submitted;
        return (ended || tool.waitForFinished(600000)) && tool.exitCode() == 0 ? seconds.count() : -1;
      }
      if (status == "4" || (ended && tool.exitCode() != 0)) break;
    }
    std::fprintf(stderr, "ipptool: %s\n", tool.readAll().constData());
    return -1;
  }

  // The status of the job folder, empty while there is none.
  std::string FinalStatus() const {
    for (const auto& job : fs::directory_iterator(spool_))
      if (job.is_directory()) return ReadAll(job.path() / "_status");
    return {};
  }

  // The bytes of the job folders, which then go.
  double TakeJobBytes() {
    std::uintmax_t bytes = 0;
    for (const auto& job : fs::directory_iterator(spool_)) {
      if (!job.is_directory()) continue;
      for (const auto& file : fs::recursive_directory_iterator(job))
        if (file.is_regular_file()) bytes += file.file_size();
      fs::remove_all(job.path());
    }
    return static_cast<double>(bytes);
  }

 private:
  pl::ScratchFolder scratch_{"ipp-job-bench"};
  fs::path spool_;
  int port_ = 0;
  ipp_testing::PrivateDnsSd dnsSd_{fs::path(scratch_.path()) / "dns-sd"};
  QProcess printer_;
};

void HundredSitePagesToFinalStatus(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  LoopbackDocumentPrinter printer;
  if (!printer.Accepts()) {
    state.SkipWithError("the document printer did not come up");
    return;
  }
  const fs::path pdf = printer.Scratch() / "site.pdf";
  WriteSitePdf(pdf, kPages);
  state.counters["pdf bytes"] = static_cast<double>(fs::file_size(pdf));
  for (auto _ : state) {
    const double seconds = printer.Print(pdf, kPages);
    if (seconds < 0) {
      state.SkipWithError("the job did not end well");
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["job bytes"] = printer.TakeJobBytes();
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(HundredSitePagesToFinalStatus)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
