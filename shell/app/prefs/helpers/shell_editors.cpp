/*
 * Reads the desktop entries in two directions: from an extension to its default entry, that
 * entry's command and the program in it, and from a program to the entry that names it.
 * FindShellEditor writes its path only on success.
 */
#include "shell/app/prefs/helpers/shell_editors.h"

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/shell/desktop_associations.h"

namespace {

// The first action whose id or name says it edits, else the entry's own command.
std::string EditingCommand(const pl::DesktopEntry& entry) {
  // The search minds case, so "edit" does not match. A matching action without a command is passed
  // over, leaving a later action or the entry's own command to be used.
  for (const pl::DesktopEntry::Action& action : entry.actions)
    if ((action.id.find("Edit") != std::string::npos || action.name.Find(u"Edit") >= 0) && !action.exec.empty())
      return action.exec;
  return entry.exec;
}

}  // namespace

bool GetAssociatedEditor(const CString& fileName, CString& path) {
  const int dot = fileName.ReverseFind(u'.');
  if (dot < 0) return false;
  return FindShellEditor(fileName.Mid(dot), path);
}

bool FindShellEditor(const CString& extension, CString& path) {
  pl::DesktopEntry entry;
  if (!pl::FindDefaultDesktopEntry(extension, entry)) return false;
  const std::string program = pl::DesktopExecProgram(EditingCommand(entry));
  if (program.empty()) return false;
  path = CString(pl::FromNative(program));
  return true;
}

bool GetExecutableDisplayName(const CString& executablePath, CString& name) {
  std::string native;
  if (pl::ToNative(executablePath.View(), pl::PathLookup::kExisting, native) != 0) return false;
  pl::DesktopEntry entry;
  if (!pl::FindDesktopEntryForProgram(native, entry)) return false;
  name = entry.name;
  name.Trim();
  // A blank name counts as no entry, which makes EditorItem::GetDisplayName fall back to the file
  // name; by then name has already been overwritten.
  return !name.IsEmpty();
}

void FindOutsideCSSEditor(CString& professionalPath, CString& lightPath) {
  professionalPath.Empty();
  lightPath.Empty();
}
