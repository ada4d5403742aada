/*
 * Maps the Windows path to an existing native one and lets Qt move that item to the trash.
 */
#include "platform/shell/recycle_bin.h"

#include <QFile>
#include <QString>
#include <string>

#include "platform/fs/native_path.h"

namespace pl {

bool SendToRecycleBin(std::u16string_view windowsPath) {
  std::string native;
  if (ToNative(windowsPath, PathLookup::kExisting, native) != 0) return false;
  return QFile::moveToTrash(QString::fromStdString(native));
}

}  // namespace pl
