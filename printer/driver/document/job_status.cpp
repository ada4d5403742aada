#include "printer/driver/document/job_status.h"

#include "printer/driver/base/files.h"
#include "printer/driver/base/named_mutex.h"
#include "printer/driver/base/number_text.h"

void WriteStatusFile(const GrendakBase::SharedString& jobFolder, std::uint32_t value) {
  if (jobFolder.Length() == 0) return;
  GrendakBase::SharedString path(jobFolder);
  path.Append(u"_status");
  const GrendakBase::NamedMutexLock lock(kStatusFileMutex);
  GrendakBase::WriteTextFileUtf8(path, GrendakBase::FormatUnsigned(value).Text());
}
