#include "engine/document/files/corvel_doc_save_time.h"

#include "foundation/files/file_times.h"
#include "platform/base/time/wintime.h"

bool CorrectZeroSecondFileTime(const CString& path) {
  if (path.IsEmpty()) return false;
  FILETIME lastWrite;
  if (!GetFileTimesAndSize(path, nullptr, nullptr, &lastWrite, nullptr)) return false;
  SYSTEMTIME time;
  if (!FileTimeToSystemTime(&lastWrite, &time) || time.wSecond != 0) return false;
  time.wSecond = 1;
  time.wMilliseconds = 0;
  time.wDayOfWeek = 0;
  FILETIME corrected;
  if (!SystemTimeToFileTime(&time, &corrected)) return false;
  return SetFileTimesOfPath(path, &corrected, &corrected, &corrected);
}
