/*
 * Turns the program, file and folder paths into native ones, spawns the program in a new session
 * and closes its handle at once, so nothing here waits for it to end.
 */
#include "shell/app/outside/detached_start.h"

#include <string>

#include "platform/base/threads/handles.h"
#include "platform/fs/native_path.h"
#include "platform/sys/process.h"

bool StartDetachedWithFiles(const CString& program, const std::vector<CString>& files, const CString& folder) {
  pl::SpawnOptions options;
  if (program.IsEmpty() || pl::ToNative(program.View(), pl::PathLookup::kExisting, options.program) != 0) return false;
  options.args.push_back(options.program);
  for (const CString& file : files) {
    std::string native;
    if (pl::ToNative(file.View(), pl::PathLookup::kExisting, native) != 0) return false;
    options.args.push_back(native);
  }
  // The result is ignored, so a missing folder does not prevent the start, while a missing program
  // or file does.
  if (!folder.IsEmpty()) pl::ToNative(folder.View(), pl::PathLookup::kExisting, options.folder);
  options.newSession = true;
  const HANDLE process = pl::SpawnProcess(options);
  if (!process) return false;
  ::CloseHandle(process);
  return true;
}
