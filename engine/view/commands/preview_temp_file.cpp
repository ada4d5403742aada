#include "engine/view/commands/preview_temp_file.h"

#include <cerrno>
#include <ctime>
#include <random>

#include "platform/base/time/clock.h"
#include "platform/fs/crt_io.h"

namespace {

// 36 to the fifth: each part has at most five digits.
constexpr unsigned kPartRange = 60466176;

unsigned RandomPart() {
  std::random_device source;
  return static_cast<unsigned>(source()) % kPartRange;
}

}  // namespace

CString ToBase36(unsigned value) {
  static constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
  CString out;
  do {
    out.Insert(0, kDigits[value % 36]);
    value /= 36;
  } while (value != 0);
  return out;
}

CString MakePreviewTempFile(const CString& folder, const CString& extension, bool unpredictable) {
  CString base = folder;
  if (!base.IsEmpty() && base[base.GetLength() - 1] != u'\\' && base[base.GetLength() - 1] != u'/') {
    // A native folder takes the native separator, a Windows-form one its own.
    base += base.Find(u'\\') < 0 && base.Find(u'/') >= 0 ? u"/" : u"\\";
  }
  const CString suffix = extension.IsEmpty() ? CString(u"htm") : extension;
  for (int attempt = 0; attempt < kPreviewNameTries; ++attempt) {
    // Each try moves the tick part on, so that two previews in the same
    // tick still get names of their own.
    const unsigned first = unpredictable ? RandomPart() : (GetTickCount() + attempt) % kPartRange;
    const unsigned second =
        unpredictable ? RandomPart() : static_cast<unsigned>(std::time(nullptr) % static_cast<std::time_t>(kPartRange));
    const CString path = base + u"TMP" + ToBase36(first) + ToBase36(second) + u"." + suffix;
    const int fd = _wopen(path.GetString(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      _close(fd);
      return path;
    }
    if (errno != EEXIST) break;
  }
  return CString();
}
