/*
 * Collects settings problems as they are reported and shows them later. The handler prints each
 * one to stderr at once and appends it to a list behind a mutex; Tell takes the whole list and
 * opens a box for each entry. Problems reported before Install has run do not reach the list.
 */
#include "shell/app/settings_problem_notice.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/hive.h"
#include "platform/win/system/message_box.h"

namespace settings_problem_notice {
namespace {

std::mutex& KeptLock() {
  static std::mutex lock;
  return lock;
}

// Keep and Tell touch this list only while they hold KeptLock.
std::vector<pl::SettingsProblem>& Kept() {
  static std::vector<pl::SettingsProblem> problems;
  return problems;
}

void Keep(const pl::SettingsProblem& problem) {
  std::fprintf(stderr, "Quillory: the settings file %s: %s%s%s.\n", problem.file.c_str(), problem.reason.c_str(),
               problem.keptAs.empty() ? "" : "; kept as ", problem.keptAs.c_str());
  std::lock_guard hold(KeptLock());
  Kept().push_back(problem);
}

CString Wide(const std::string& text) { return CString(pl::FromUtf8(text)); }

CString TextOf(const pl::SettingsProblem& problem) {
  CString text;
  // Tested first, so an unsaved problem gets its own text even when keptAs is filled.
  if (problem.unsaved) {
    FormatLocalizedString(text, u"settings file/unsaved", Wide(problem.file), Wide(problem.reason));
  } else if (problem.keptAs.empty()) {
    FormatLocalizedString(text, u"settings file/damaged/not moved", Wide(problem.file), Wide(problem.reason));
  } else {
    FormatLocalizedString(
        text, problem.recovered ? u"settings file/damaged/recovered" : u"settings file/damaged/started afresh",
        Wide(problem.file), Wide(problem.reason), Wide(problem.keptAs));
  }
  return text;
}

}  // namespace

void Install() { pl::SetSettingsProblemHandler(&Keep); }

void Tell() {
  std::vector<pl::SettingsProblem> problems;
  {
    // The lock is freed before a box opens: a box runs a message loop, and a problem reported from
    // it would block in Keep. Such a problem waits for the next Tell.
    std::lock_guard hold(KeptLock());
    problems.swap(Kept());
  }
  for (const pl::SettingsProblem& problem : problems) AfxMessageBox(TextOf(problem), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace settings_problem_notice
