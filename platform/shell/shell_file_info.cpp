#include "platform/shell/shell_file_info.h"

#include <QMimeDatabase>
#include <QString>
#include <algorithm>

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT size, UINT flags) {
  if (!path || !info || size < sizeof(SHFILEINFOW) || flags != (SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES)) return 0;
  // A name that is only an extension (".html") is matched as a file of that
  // extension: the database takes a leading dot for a hidden file's name.
  QString name = QString::fromStdU16String(path);
  if (name.startsWith(u'.')) name.prepend(u"file");
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return 0;
  const std::u16string typeName = type.comment().toStdU16String();
  const size_t n = std::min(typeName.size(), std::size(info->szTypeName) - 1);
  std::copy_n(typeName.begin(), n, info->szTypeName);
  info->szTypeName[n] = u'\0';
  return 1;
}
