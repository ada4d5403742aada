/*
 * Runs the job command as a child process and counts the printer as up once a loopback connection
 * to its port succeeds. Start does the installer's work first, launches the child, polls the port,
 * and only then offers the queue to CUPS. Stop undoes this in reverse: queue first, then process.
 * The process pointer and the CUPS flag are the state both share, and the destructor goes through
 * Stop, so the child does not outlive its owner.
 */
#include "printer/ipp/service/document_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/base/strings/utf.h"
#include "platform/base/system/library.h"
#include "platform/fs/program_folder.h"
#include "printer/ipp/service/cups_queue.h"
#include "printer/support/util/converter_command.h"

namespace skellion_ipp {
namespace {

// The server listens once it has started, which a loaded machine may take
// long to get to: it has failed when it ends first, or when it runs this
// long without ever answering.
constexpr auto kPrinterStartPatience = std::chrono::seconds(60);

}  // namespace

bool PrinterAccepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

int DocumentPrinterPort() {
  const char* port = std::getenv("QUILLORY_IPP_PORT");
  // A variable set to an empty string counts as unset. Without it, user id 1234 gets 8000 + 234 =
  // 8234.
  if (port && *port) return std::atoi(port);
  return 8000 + static_cast<int>(getuid() % 1000);
}

DocumentPrinter::DocumentPrinter(std::string folder) : folder_(std::move(folder)) {}

DocumentPrinter::~DocumentPrinter() { Stop(); }

DocumentPrinter& DocumentPrinter::OfProgram(const std::string& folder) {
  // The static is built on the first call, so that call's folder holds for the life of the process
  // and a folder passed later has no effect.
  static DocumentPrinter printer(folder.empty() ? pl::GetProgramLocation().folder : folder);
  return printer;
}

bool DocumentPrinter::Running() const { return process_ && process_->state() != QProcess::NotRunning; }

void DocumentPrinter::RunInstallerPart() const {
  const std::u16string monitor = pl::FromUtf8(folder_ + "/drivers/skprintmon.so");
  if (HMODULE module = LoadLibraryW(monitor.c_str())) {
    using PrintSettingsFn = BOOL (*)(HWND, HINSTANCE, LPSTR, int);
    if (auto settings = reinterpret_cast<PrintSettingsFn>(GetProcAddress(module, "PrintSettings")))
      settings(nullptr, nullptr, nullptr, 0);
    FreeLibrary(module);
  }
  const std::optional<std::u16string> converter = ConverterAppPath();
  // The error code overload keeps a failing file check from throwing; such a converter just counts
  // as absent.
  std::error_code ignored;
  if (converter && !converter->empty() && std::filesystem::exists(pl::ToUtf8(*converter), ignored))
    QProcess::execute(QString::fromStdString(folder_ + "/drivers/skellionprinterutil"), {"i"});
}

bool DocumentPrinter::Start(std::string& error, std::string& note) {
  if (Running()) return true;
  const std::string command = folder_ + "/skellion-ipp-job";
  if (access(command.c_str(), X_OK) != 0) {
    error = "the job command " + command + " is missing: build or install it with the program";
    return false;
  }
  RunInstallerPart();
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  process_->start(QString::fromStdString(command), {"--serve"});
  if (!process_->waitForStarted()) {
    error = "skellion-ipp-job did not start";
    process_.reset();
    return false;
  }
  const int port = DocumentPrinterPort();
  const auto until = std::chrono::steady_clock::now() + kPrinterStartPatience;
  while (Running() && std::chrono::steady_clock::now() < until) {
    if (PrinterAccepts(port)) {
      // A refusal by CUPS only fills note; the printer still counts as started, and Stop then has
      // no queue to remove.
      offeredToCups_ = OfferToCups(port, note);
      return true;
    }
    // This is the pause between polls, but it returns early when the child ends and lets QProcess
    // notice that, so Running() turns false without an event loop.
    process_->waitForFinished(100);
  }
  error = Running() ? "the printer does not answer on port " + std::to_string(port)
                    : "the printer ended at once (is a DNS-SD daemon running?)";
  Stop();
  return false;
}

void DocumentPrinter::Stop() {
  // The flag is cleared along with the queue, so a second Stop, such as the destructor's, does not
  // call lpadmin again.
  if (offeredToCups_) WithdrawFromCups();
  offeredToCups_ = false;
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }
  process_.reset();
}

}  // namespace skellion_ipp
