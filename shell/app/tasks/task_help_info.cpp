/*
 * Reads the two task files into one shared model, which is built on the first request and kept
 * until it is released. A file that cannot be opened is no error: its part of the model stays
 * empty.
 */
#include "shell/app/tasks/task_help_info.h"

#include <memory>

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_overlay.h"
#include "platform/fs/file_exception.h"
#include "shell/app/tasks/task_help_readers.h"

namespace {

constexpr int kTaskFilesCodePage = 65001;

std::unique_ptr<TaskHelpInfo>& SharedTaskHelpInfo() {
  static std::unique_ptr<TaskHelpInfo> info;
  return info;
}

// The text of a configuration file, the user's copy first; false when no
// copy can be read.
bool ReadTaskFile(const CString& path, CString& text) {
  try {
    ConfigFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    file.SetCodePage(kTaskFilesCodePage);
    // The code page is looked up for the path really opened, which may be the user's copy and not
    // the path asked for.
    file.ReadText(text, GetConfigurationFileCodePage(file.GetOpenedPath()));
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  return true;
}

}  // namespace

void TaskHelpInfo::Load() {
  // Emptied before the file is tried, so a failed read cannot leave the entries of an earlier
  // load.
  categories.clear();
  tasksId.Empty();
  CString text;
  if (ReadTaskFile(tasksFolder + u"tasks.xml", text)) ReadTaskList(text, *this);
  layout.Clear();
  if (ReadTaskFile(tasksFolder + u"taskslayout.xml", text)) ReadTaskLayout(text, *this);
}

TaskHelpInfo& GetTaskHelpInfo() {
  std::unique_ptr<TaskHelpInfo>& shared = SharedTaskHelpInfo();
  if (!shared) {
    shared = std::make_unique<TaskHelpInfo>();
    // Load builds both file names from this folder, so it must be set first.
    shared->tasksFolder = GetAppConfigurationFolder() + u"Content\\Tasks\\";
    shared->Load();
  }
  return *shared;
}

// References obtained from GetTaskHelpInfo dangle after this call.
bool ReleaseTaskHelpInfo() {
  SharedTaskHelpInfo().reset();
  return !SharedTaskHelpInfo();
}
