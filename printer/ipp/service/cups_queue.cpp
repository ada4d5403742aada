#include "printer/ipp/service/cups_queue.h"

#include <QProcess>
#include <QStringList>

#include "printer/ipp/service/system_program.h"

namespace skellion_ipp {
namespace {

// lpadmin asks the printer what it takes before it makes the queue; a
// printer that never answers must not hold the program for good.
constexpr int kLpadminMilliseconds = 120000;

// lpadmin's answer: empty when it did what it was asked, else its message.
std::string RunLpadmin(const std::string& program, const QStringList& arguments) {
  QProcess lpadmin;
  lpadmin.setProcessChannelMode(QProcess::MergedChannels);
  lpadmin.start(QString::fromStdString(program), arguments);
  if (!lpadmin.waitForStarted()) return "lpadmin did not start";
  if (!lpadmin.waitForFinished(kLpadminMilliseconds)) {
    lpadmin.kill();
    lpadmin.waitForFinished();
    return "lpadmin did not finish";
  }
  const std::string said = QString::fromLocal8Bit(lpadmin.readAll()).trimmed().toStdString();
  if (lpadmin.exitStatus() == QProcess::NormalExit && lpadmin.exitCode() == 0) return {};
  return said.empty() ? "lpadmin failed" : said;
}

}  // namespace

std::string PrinterUri(int port) { return "ipp://localhost:" + std::to_string(port) + "/ipp/print"; }

bool OfferToCups(int port, std::string& message) {
  const std::string lpadmin = FindSystemProgram("lpadmin");
  if (lpadmin.empty()) {
    message =
        "CUPS is not installed, so lp and the print dialogs that ask CUPS do not list the document printer; "
        "programs reach it at " +
        PrinterUri(port) + ".";
    return false;
  }
  const std::string refused = RunLpadmin(
      lpadmin, {"-p", kCupsQueueName, "-v", QString::fromStdString(PrinterUri(port)), "-m", "everywhere", "-E"});
  if (refused.empty()) return true;
  message = "CUPS did not take the document printer's queue " + std::string(kCupsQueueName) + ": " + refused;
  return false;
}

void WithdrawFromCups() {
  const std::string lpadmin = FindSystemProgram("lpadmin");
  if (!lpadmin.empty()) RunLpadmin(lpadmin, {"-x", kCupsQueueName});
}

}  // namespace skellion_ipp
