/*
 * Finds the suite's program on the search path, runs it as a child process and moves the page it
 * writes to the place the caller asked for. Paths are made native first and then quoted into a
 * single command line. A conversion step that fails ends the work with false, and the later ones
 * are not tried.
 */
#include "media/office/office_suite.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/strings/utf.h"
#include "platform/base/threads/handles.h"
#include "platform/fs/native_path.h"
#include "platform/sys/process.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSuiteProgram[] = "soffice";
constexpr DWORD kConversionPatienceMs = 120000;

// The suite's program found on $PATH; empty when it is not there.
std::string SuiteProgram() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // Empty entries, as between two colons in a row, are skipped and not taken as the current
    // folder.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + kSuiteProgram;
    // A folder can pass the X_OK test too, so one named soffice is ruled out separately.
    if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate;
  }
  return {};
}

std::string Native(const CString& path) {
  std::string native;
  return pl::ToNative(path.View(), pl::PathLookup::kLexical, native) == 0 ? native : std::string();
}

// One argument of a command line as the C runtime splits it.
std::u16string Quoted(const std::string& argument) {
  std::u16string quoted = u"\"";
  for (char16_t c : pl::FromUtf8(argument)) {
    if (c == u'"') quoted += u'\\';
    quoted += c;
  }
  return quoted + u"\"";
}

// Runs the suite on the document into the folder; true when it ended well.
bool RunConversion(const std::string& program, const std::string& document, const std::string& folder) {
  std::u16string command =
      Quoted(program) + u" --headless --convert-to html --outdir " + Quoted(folder) + u" " + Quoted(document);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it is given the string's own buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process))
    return false;
  const bool ended = WaitForSingleObject(process.hProcess, kConversionPatienceMs) == WAIT_OBJECT_0;
  // Starts as a failure, so a code that could not be fetched does not count as success.
  DWORD exitCode = 1;
  if (ended) GetExitCodeProcess(process.hProcess, &exitCode);
  // A suite still running when the wait ends is stopped, or it could go on writing after the
  // caller was told of the failure.
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended && exitCode == 0;
}

}  // namespace

bool IsOfficeSuiteInstalled() { return !SuiteProgram().empty(); }

bool ConvertWithOfficeSuite(const CString& documentPath, const CString& htmlPath) {
  const std::string program = SuiteProgram();
  const std::string document = Native(documentPath);
  const std::string html = Native(htmlPath);
  if (program.empty() || document.empty() || html.empty()) return false;
  // The suite names its file after the document, in a folder of its own.
  const fs::path folder = fs::path(html).parent_path() / "converted";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !RunConversion(program, document, folder.string())) return false;
  // Only the last extension is replaced: for sums.2025.xls the file looked for is sums.2025.html.
  const fs::path written = folder / (fs::path(document).stem().string() + ".html");
  // The rename also checks that a page was written, since it fails when there is no such file.
  fs::rename(written, html, error);
  return !error;
}
