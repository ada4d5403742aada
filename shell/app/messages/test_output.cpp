/*
 * Appends test-run records to files as UTF-8. WriteTestEnvironment builds its record from the
 * global quit flag and passes it to AppendTestOutput, which opens and closes the file on every
 * call.
 */
#include "shell/app/messages/test_output.h"

#include <atomic>

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "platform/text/multibyte.h"

namespace {

std::atomic<bool> quitOnAssert{false};

}  // namespace

bool AppendTestOutput(const CString& subfolder, const CString& fileName, const CString& text) {
  CString path = GetConfigurationSubfolder(u"RUV_output");
  if (!subfolder.IsEmpty()) path += subfolder + u"\\";
  path += fileName;
  try {
    ConfigFile file;
    // modeNoTruncate makes modeCreate keep the contents of an existing file.
    if (!file.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate)) return false;
    file.SetCodePage(CP_UTF8);
    // The seek also sets the write position; length 0 means the file is new or empty.
    if (file.SeekToEnd() == 0) file.WriteBOM();
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    file.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

bool WriteTestEnvironment() {
  CString record = u"<test_env>\n<quit_on_assert>";
  record += GetQuitOnAssert() ? u"true" : u"false";
  record += u"</quit_on_assert>\n</test_env>\n";
  return AppendTestOutput(CString(), u"testenv.xml", record);
}

void SetQuitOnAssert(bool on) { quitOnAssert = on; }
bool GetQuitOnAssert() { return quitOnAssert; }
