// skellion-ipp-job: the per-job command of the user's document printer on
// loopback. It prints the PDF file it is given to "Orvanel Skellion" through
// the driver feeding core, as a print from a program of the session would:
// the driver writes the job folder in the user's spool folder and starts the
// converter. It exits non-zero when the job fails, which the printer reports
// as the job's failure.
//
// With --serve it becomes the printer itself (the program's command and the
// user unit both start it so): the IPP Everywhere server runs as the user
// behind a front of its own that queues the jobs and runs this program for
// each in turn (ipp_front.h), and the printer is advertised with DNS-SD.
// The user unit offers the printer to CUPS with --offer-to-cups once it has
// started, and takes it back with --withdraw-from-cups when it has stopped,
// as the program's command does itself.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "printer/ipp/dns_sd_service.h"
#include "printer/ipp/ipp_front.h"
#include "printer/ipp/job_memory.h"
#include "printer/ipp/pdf_document.h"
#include "printer/ipp/print_queue.h"
#include "printer/ipp/service/cups_queue.h"
#include "printer/ipp/service/document_printer.h"
#include "printer/ipp/service/system_program.h"

namespace {

constexpr char16_t kIppPrinterName[] = u"Orvanel Skellion";

std::u16string Units(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Field(const std::u16string& text) { return Units(std::to_string(text.size())) + u":" + text; }

void SendBookmarks(skellion_ipp::JobCanvas& canvas, const std::vector<skellion_ipp::PdfBookmark>& marks) {
  for (const skellion_ipp::PdfBookmark& mark : marks) {
    canvas.Command(u"BeginBookmark: " + Field(mark.title) + Field(mark.target));
    SendBookmarks(canvas, mark.children);
    canvas.Command(u"EndBookmark: ");
  }
}

// A page the job draws for longer than this has stopped making progress (a
// document built to draw without end): the job ends with the reason.
// QUILLORY_IPP_PAGE_SECONDS gives another limit.
constexpr unsigned kPageSeconds = 300;

void EndStuckJob(int) {
  static const char kMessage[] = "ERROR: a page made no progress within the time a page may take\n";
  const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)written;
  _exit(1);
}

unsigned PageSeconds() {
  const char* given = std::getenv("QUILLORY_IPP_PAGE_SECONDS");
  const long seconds = given ? std::atol(given) : 0;
  return seconds > 0 ? static_cast<unsigned>(seconds) : kPageSeconds;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "ERROR: %s\n", message.c_str());
  return 1;
}

// The job's name: the one the printing program gave, else the file's.
std::u16string JobName(const std::string& file) {
  const char* name = std::getenv("IPP_JOB_NAME");
  const std::string text = name && *name ? name : std::filesystem::path(file).filename().string();
  return pl::FromUtf8(text);
}

// A printer that has just been started listens soon; one that never does
// is neither served nor offered.
constexpr auto kPrinterStartPatience = std::chrono::seconds(60);

// A loopback port no one listens on, for the printer's server.
int FreeServerPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// The printer: its server on a port of its own, behind the front that keeps
// the jobs on the public port, registered with DNS-SD. Returns when the
// server ends or the printer cannot come up.
int Serve(int argc, char** argv) {
  const std::string server = skellion_ipp::FindSystemProgram("ippeveprinter");
  if (server.empty()) return Fail("ippeveprinter is not installed");
  QCoreApplication application(argc, argv);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path spool =
      std::filesystem::path(runtime && *runtime ? runtime : "/tmp") / ("skellion-ipp-" + std::to_string(getuid()));
  std::error_code ignored;
  std::filesystem::create_directories(spool, ignored);
  std::filesystem::permissions(spool, std::filesystem::perms::owner_all, ignored);
  const int serverPort = FreeServerPort();
  QProcess ippServer;
  ippServer.setProcessChannelMode(QProcess::ForwardedChannels);
  skellion_ipp::EndWithThisProcess(ippServer);
  // The front registers the printer: the server registers nothing of its own.
  ippServer.start(
      QString::fromStdString(server),
      {"-p", QString::number(serverPort), "-n", "localhost", "-d", QString::fromStdString(spool.string()), "-f",
       "application/pdf", "-M", "Orvanel", "-m", "Skellion", "-r", "off", QString::fromStdU16String(kIppPrinterName)});
  const auto until = std::chrono::steady_clock::now() + kPrinterStartPatience;
  while (!skellion_ipp::PrinterAccepts(serverPort)) {
    if (ippServer.state() == QProcess::NotRunning)
      return Fail("ippeveprinter ended at once (is a DNS-SD daemon running?)");
    if (std::chrono::steady_clock::now() > until) return Fail("ippeveprinter does not answer");
    ippServer.waitForFinished(100);
  }
  const std::string job = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
  skellion_ipp::PrintQueue queue(QString::fromStdString(job), QString::fromStdString(spool.string()));
  skellion_ipp::IppFront front(queue, serverPort);
  const int port = skellion_ipp::DocumentPrinterPort();
  if (!front.Listen(port)) return Fail("port " + std::to_string(port) + " is taken by another program");
  QString error;
  const std::unique_ptr<QDBusInterface> service =
      skellion_ipp::RegisterPrinterService(QString::fromStdU16String(kIppPrinterName), port, error);
  if (!service) return Fail(error.toStdString());
  QObject::connect(&ippServer, &QProcess::finished, &application, [&] {
    std::fputs("ERROR: ippeveprinter ended\n", stderr);
    application.exit(1);
  });
  return application.exec();
}

int OfferToCups() {
  const int port = skellion_ipp::DocumentPrinterPort();
  const auto until = std::chrono::steady_clock::now() + kPrinterStartPatience;
  while (!skellion_ipp::PrinterAccepts(port)) {
    if (std::chrono::steady_clock::now() > until)
      return Fail("the printer does not answer on port " + std::to_string(port) + ", so it is not offered to CUPS");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::string message;
  return skellion_ipp::OfferToCups(port, message) ? 0 : Fail(message);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--serve") return Serve(argc, argv);
  if (argc == 2 && std::string(argv[1]) == "--offer-to-cups") return OfferToCups();
  if (argc == 2 && std::string(argv[1]) == "--withdraw-from-cups") {
    skellion_ipp::WithdrawFromCups();
    return 0;
  }
  if (argc < 2) {
    std::fputs("usage: skellion-ipp-job <file.pdf> | --serve | --offer-to-cups | --withdraw-from-cups\n", stderr);
    return 2;
  }
  const std::string file = argv[1];
  skellion_ipp::LimitJobMemory();
  // The job draws on no screen.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string error;
  std::unique_ptr<skellion_ipp::PdfDocument> document = skellion_ipp::PdfDocument::Open(file, error);
  if (!document) return Fail(error);

  pl::ScratchFolder scratch("skellion-ipp-job");
  skellion_ipp::PrivateFaces faces(scratch.path());
  document->AddFaces(faces);
  if (!faces.Publish(gdi::ProjectFontConfigFile())) return Fail("the job's fonts cannot be written");

  // Every page's paper is checked before the job starts: a job ended at a
  // paper too large leaves nothing half printed.
  for (int page = 0; page < document->PageCount(); ++page) {
    const QSizeF paper = document->PageSize(page);
    if (!skellion_ipp::JobCanvas::TakesPaper(paper))
      return Fail("page " + std::to_string(page + 1) + " is " + std::to_string(std::lround(paper.width() / 72)) +
                  " by " + std::to_string(std::lround(paper.height() / 72)) +
                  " inches, a paper the printer does not take (at most 129 inches a side)");
  }
  skellion_ipp::JobCanvas canvas;
  if (!canvas.Open(kIppPrinterName, document->PageSize(0), error)) return Fail(error);
  const std::u16string title = document->Info("Title");
  // The driver takes the title with the document it starts next.
  if (!title.empty()) canvas.Command(u"SourceDocTitle: " + title);
  if (!canvas.StartDoc(JobName(file))) return Fail("the driver did not start the document");
  std::signal(SIGALRM, EndStuckJob);
  const unsigned pageSeconds = PageSeconds();
  for (int page = 0; page < document->PageCount(); ++page) {
    alarm(pageSeconds);
    if (!canvas.SetPaper(document->PageSize(page))) {
      canvas.AbortDoc();
      return Fail("the driver did not take page " + std::to_string(page + 1) + "'s paper");
    }
    // The page's surface, or its band's, is the largest the engine allocates.
    if (!skellion_ipp::JobMemoryTakes(ddi::kMaxSurfaceBytes)) {
      canvas.AbortDoc();
      return Fail("page " + std::to_string(page + 1) + ": " + skellion_ipp::JobMemoryReason());
    }
    if (!canvas.StartPage()) {
      canvas.AbortDoc();
      return Fail("the driver did not start page " + std::to_string(page + 1));
    }
    bool printed = false;
    try {
      printed = document->DrawPage(page, canvas, error);
      // After the first page's drawing, which opens the page in the driver.
      if (printed && page == 0) {
        for (const char* key : {"Author", "Subject", "Keywords"}) {
          const std::u16string value = document->Info(key);
          if (!value.empty()) canvas.Command(u"DocumentProperty: " + Units(key) + u"~" + value);
        }
        SendBookmarks(canvas, document->Outline());
      }
      printed = printed && canvas.EndPage();
    } catch (const std::bad_alloc&) {
      // An allocation past the address space the job is held to, which the
      // checks before its large ones did not foresee.
      error = "page " + std::to_string(page + 1) + ": " + skellion_ipp::JobMemoryReason();
    }
    if (!printed) {
      canvas.AbortDoc();
      return Fail(error.empty() ? "the driver did not end page " + std::to_string(page + 1) : error);
    }
  }
  alarm(0);
  if (!canvas.EndDoc()) return Fail("the driver did not end the document");
  return 0;
}
