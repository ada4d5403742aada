/*
 * Turns a command's name into the path of its page in the configuration and checks, renames or
 * deletes that page. The other three functions build their paths through UserCommandPath, so they
 * agree on where a command lives. Failures come back as false, and telling the user is left to the
 * caller.
 */
#include "dialogs/small/command_list_files.h"

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"

namespace {

constexpr UINT kCommandFolderNameText = 3069;
constexpr int kReadOnlyFlag = 0x01;

}  // namespace

CString UserCommandPath(const CString& name) {
  CString folder;
  folder.LoadString(kCommandFolderNameText);
  return GetConfigurationSubfolder(folder) + name + u".htm";
}

bool UserCommandExists(const CString& name) { return ConfigurationFileExists(UserCommandPath(name)); }

bool RenameUserCommand(const CString& oldName, const CString& newName, bool replace) {
  const CString target = UserCommandPath(newName);
  // Names differing only in case are the same file on some systems: it is
  // moved onto itself, never deleted first.
  const bool sameFile = oldName.CompareNoCase(newName) == 0;
  // An existing target is deleted before the move, and if that fails the old page stays where it
  // is.
  if (replace && !sameFile && ConfigurationFileExists(target) && !DeleteConfigurationFile(target)) return false;
  return MoveConfigurationFile(UserCommandPath(oldName), target);
}

bool DeleteUserCommand(const CString& name) {
  const CString path = UserCommandPath(name);
  const int flags = GetFileAttributeFlags(path);
  // A negative result does not refuse the deletion here; the delete call's own result is then the
  // answer.
  if (flags >= 0 && (flags & kReadOnlyFlag)) return false;
  return DeleteConfigurationFile(path);
}
