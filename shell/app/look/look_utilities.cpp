/*
 * Small helpers with no state of their own that turn times into text and back, build short
 * strings, pause the thread and claim new file names. The formatters first convert the time to a
 * broken-down tm and return an empty string when that conversion fails. Paths and date text arrive
 * as UTF-16 and are converted before they reach the system or the parser.
 */
#include "shell/app/look/look_utilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iomanip>
#include <locale>
#include <sstream>
#include <thread>

#include "foundation/strings/date_text.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/time_format.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"

namespace {

constexpr DWORD kFileExists = 17;

// The user's locale when the environment names a valid one, else "C".
std::locale UserLocale() {
  // Constructing the locale throws when the environment names one that is not installed, which
  // would otherwise make every date display fail.
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

}  // namespace

std::time_t CurrentTimeT() { return pl::CurrentTime(); }

CString FormatShortDateTime(std::time_t time) {
  std::tm local{};
  if (!pl::LocalTm(time, local)) return CString();
  std::ostringstream date, clock;
  date.imbue(UserLocale());
  date << std::put_time(&local, "%x");
  clock.imbue(UserLocale());
  // Hours run from 00 to 23 whatever the locale, so 3:07 in the afternoon gives 15:07.
  clock << std::put_time(&local, "%H:%M");
  return CString(pl::FromUtf8(date.str() + " " + clock.str()).c_str());
}

CString FormatInternetDate(std::time_t time) {
  std::tm utc{};
  if (!pl::UtcTm(time, utc)) return CString();
  return CString(pl::FormatTm(utc, u"%a, %d %b %Y %H:%M:%S GMT").c_str());
}

std::time_t ParseInternetDate(const CString& text) {
  return ParseDateText(pl::ToUtf8(std::u16string_view(text.GetString(), text.GetLength())).c_str());
}

// A zero or negative count gives an empty string.
CString MakeTabs(int count) {
  CString tabs;
  for (int i = 0; i < count; ++i) tabs += u'\t';
  return tabs;
}

int SleepMs(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return 0;
}

DWORD CreateNewFileExclusive(const CString& path) {
  std::string native;
  if (const DWORD error =
          pl::ToNative(std::u16string_view(path.GetString(), path.GetLength()), pl::PathLookup::kCreate, native))
    return error;
  // O_EXCL with O_CREAT makes the existence test and the creation one step, so two processes
  // cannot both claim a name. The umask may narrow the 0644 mode.
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? kFileExists : pl::FileErrorFromErrno(errno, native);
  ::close(fd);
  return 0;
}

void DoubleAmpersands(CString& text) {
  if (text.IsEmpty()) return;
  // Not idempotent: "R&D" becomes "R&&D", and a second call would make it "R&&&&D".
  text.Replace(u"&", u"&&");
}
