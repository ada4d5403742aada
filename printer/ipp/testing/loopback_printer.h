// The user's document printer on loopback, as tests reach it: a DNS-SD
// daemon of the test's own for the printer's server to register with, a free
// port, and prints sent with ipptool.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "printer/ipp/service/document_printer.h"

namespace ipp_testing {

namespace fs = std::filesystem;

// A loaded machine starts a daemon late, but it starts: a wait lasts until
// what it waits for has come or the process has ended, within the patience a
// test allows a hung one.
constexpr auto kPatience = std::chrono::seconds(120);
inline bool WhileRunning(QProcess& process, const std::function<bool()>& ready) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    if (process.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > until) return ready();
    process.waitForFinished(100);
  }
  return true;
}

// A DNS-SD daemon of the test's own on a message bus of its own, which the
// printer's server registers with as it would with the session's. The daemon
// keeps its pid file at a fixed place, so tests running side by side take
// turns: each holds a machine-wide lock while its daemon lives, kept at a
// fixed place too, as runs with temporary folders of their own share the
// one pid file.
class PrivateDnsSd {
 public:
  explicit PrivateDnsSd(const fs::path& folder) : folder_(folder) {}
  ~PrivateDnsSd() {
    for (QProcess* process : {&daemon_, &bus_}) {
      process->terminate();
      process->waitForFinished(5000);
    }
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (turn_ >= 0) close(turn_);
  }

  bool Start() {
    turn_ = open("/tmp/quillory-private-dns-sd.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (turn_ < 0 || flock(turn_, LOCK_EX) != 0) return false;
    fs::create_directories(folder_);
    const fs::path socket = folder_ / "bus";
    std::ofstream(folder_ / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>system</type>"
        << "<listen>unix:path=" << socket.string() << "</listen><auth>EXTERNAL</auth>"
        << "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
           "<allow receive_sender=\"*\"/></policy></busconfig>\n";
    std::ofstream(folder_ / "avahi.conf") << "[server]\nuse-ipv6=no\nenable-dbus=yes\n[wide-area]\n"
                                             "enable-wide-area=no\n[publish]\npublish-workstation=no\n";
    bus_.start("dbus-daemon", {"--nofork", "--config-file=" + QString::fromStdString((folder_ / "bus.conf").string())});
    if (!WhileRunning(bus_, [&] { return fs::exists(socket); })) return false;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket.string()).c_str(), 1);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.start("avahi-daemon", {"-f", QString::fromStdString((folder_ / "avahi.conf").string()), "--no-drop-root",
                                   "--no-chroot", "--no-rlimits", "--no-proc-title"});
    QByteArray log;
    return WhileRunning(daemon_, [&] {
      log += daemon_.readAll();
      return log.contains("Server startup complete");
    });
  }

 private:
  fs::path folder_;
  int turn_ = -1;
  QProcess bus_;
  QProcess daemon_;
};

// A port no one listens on, on either loopback address.
inline int FreePort() {
  const int s = socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  socklen_t length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin6_port);
}

// The job's state as the printer reports it once the job has ended.
inline std::string PrintWithIppTool(int port, const fs::path& pdf) {
  QProcess tool;
  tool.start("ipptool", {"-d", "filetype=application/pdf", "-f", QString::fromStdString(pdf.string()),
                         QString("ipp://localhost:%1/ipp/print").arg(port), "print-job-and-wait.test"});
  if (!tool.waitForFinished(120000)) return "no answer";
  const QString out = QString::fromUtf8(tool.readAllStandardOutput());
  for (const char* state : {"completed", "aborted", "canceled"})
    if (out.contains(QString("\n") + state)) return state;
  return out.toStdString();
}

// A request ipptool sends from a test file of the test's own, with the
// variables given (name=value): the CSV rows of the attributes the file
// displays, one row per job or printer (the header row first); none when
// the request failed.
inline std::vector<std::vector<std::string>> IppToolRows(int port, const fs::path& testFile,
                                                         const std::vector<std::string>& variables) {
  QStringList args = {"-c"};
  for (const std::string& variable : variables) args << "-d" << QString::fromStdString(variable);
  args << QString("ipp://localhost:%1/ipp/print").arg(port) << QString::fromStdString(testFile.string());
  QProcess tool;
  tool.start("ipptool", args);
  if (!tool.waitForFinished(120000)) return {};
  std::vector<std::vector<std::string>> rows;
  for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
    if (line.isEmpty()) continue;
    std::vector<std::string> row(1);
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        row.emplace_back();
      } else {
        row.back() += c;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace ipp_testing
