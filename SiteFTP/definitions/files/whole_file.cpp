/*
 * Replaces whole files, reads them as text and reports a refused write. WriteWholeFile converts
 * its path and passes it to WriteWholeNativeFile, which fills a sibling file and renames it over
 * the target. Until that rename the old content is untouched.
 */
#include "SiteFTP/definitions/files/whole_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/config/config_overlay.h"
#include "foundation/files/tl_file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"

bool WriteWholeFile(const CString& path, const std::string& bytes) {
  std::string native;
  // ToNative answers 0 on success; any other answer ends here, before a file is opened.
  return pl::ToNative(path.View(), pl::PathLookup::kCreate, native) == 0 && WriteWholeNativeFile(native, bytes);
}

bool WriteWholeNativeFile(const std::string& native, const std::string& bytes) {
  const std::string temporary = native + ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so an error that shows only then still reaches the test
    // below.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, native, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

bool ReadUtf8TextFile(const CString& path, CString& text) {
  try {
    TLFile file(path, CFile::modeRead | CFile::shareDenyWrite, 65001);
    file.ReadText(text, GetConfigurationFileCodePage(path));
  } catch (CFileException* e) {
    // The exception arrives by pointer, so the handler has to release it.
    e->Delete();
    return false;
  }
  return true;
}

void ReportUnwritableFile(const CString& path) {
  const CFileException error(CFileException::accessDenied, -1, path.GetString());
  char16_t message[512] = {};
  error.GetErrorMessage(message, 512);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}
