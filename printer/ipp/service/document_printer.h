// The user's document printer for other programs: the job command beside the
// program serving "Orvanel Skellion" over IPP on the user's own port, as the
// program's command starts and stops it. Starting it first does what the
// printer's installer does: the printer is switched to printing directly
// (skprintmon's PrintSettings) and, when a converter is installed, its
// print-to verb is added (skellionprinterutil i). A running printer is
// offered to CUPS where CUPS is installed (cups_queue.h).
#pragma once

#include <memory>
#include <string>

class QProcess;

namespace skellion_ipp {

// The printer's port: $QUILLORY_IPP_PORT, else 8000 plus the user's id
// modulo 1000, as the server would choose.
int DocumentPrinterPort();
// Something accepts connections on the loopback port.
bool PrinterAccepts(int port);

class DocumentPrinter {
 public:
  // folder: where the program, its job command and its drivers are.
  explicit DocumentPrinter(std::string folder);
  ~DocumentPrinter();
  DocumentPrinter(const DocumentPrinter&) = delete;
  DocumentPrinter& operator=(const DocumentPrinter&) = delete;

  // The program's own: its job command and drivers beside the program, or
  // in the folder named first.
  static DocumentPrinter& OfProgram(const std::string& folder = {});

  bool Running() const;
  // False with a message when the printer did not come up; a printer that
  // runs but that CUPS does not list gives the reason in note.
  bool Start(std::string& error, std::string& note);
  // Ends the printer's process and takes its queue from CUPS.
  void Stop();

 private:
  void RunInstallerPart() const;

  std::string folder_;
  std::unique_ptr<QProcess> process_;
  bool offeredToCups_ = false;
};

}  // namespace skellion_ipp
