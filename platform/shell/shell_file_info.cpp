/*
 * Answers type name and icon requests from Qt's MIME database and the icon theme. SHGetFileInfoW
 * checks the flags, FileInfoType settles the type once, and both answers are drawn from that type.
 * Unless the name alone decides, the path must exist.
 */
#include "platform/shell/shell_file_info.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>
#include <algorithm>

#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/icons.h"

namespace {

// The shell's icon size is the only one there is here.
constexpr UINT kKnownFileInfoFlags =
    SHGFI_SMALLICON | SHGFI_OPENICON | SHGFI_SHELLICONSIZE | SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_TYPENAME;

QMimeType FileInfoType(LPCWSTR path, DWORD attributes, bool byNameAlone) {
  const QMimeDatabase types;
  // A folder on disk is told by the database itself.
  if (byNameAlone && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return types.mimeTypeForName(QStringLiteral("inode/directory"));
  // A name that is only an extension (".html") is matched as a file of that
  // extension: the database takes a leading dot for a hidden file's name.
  QString name = QString::fromStdU16String(path);
  if (!byNameAlone) return types.mimeTypeForFile(name);
  // ".html" becomes "file.html"; the name is only matched, so the invented file need not exist.
  if (name.startsWith(u'.')) name.prepend(u"file");
  return types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}

HICON FileInfoIcon(const QMimeType& type, bool small, bool open) {
  gdi::EnsureGuiApplication();
  const bool folder = type.name() == QStringLiteral("inode/directory");
  QIcon icon;
  if (folder && open) icon = QIcon::fromTheme(QStringLiteral("folder-open"));
  // The default type stands for "not recognised", so it skips the theme and takes the plain file
  // icon below. For the others the generic icon name is the second choice.
  if (icon.isNull() && type.isValid() && !type.isDefault())
    icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  if (icon.isNull()) {
    QStyle* style = QApplication::style();
    if (style)
      icon = style->standardIcon(folder ? (open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon) : QStyle::SP_FileIcon);
  }
  const int side = small ? 16 : 32;
  return icon.isNull() ? nullptr : gdi::IconFromImage(icon.pixmap(side, side).toImage());
}

}  // namespace

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags) {
  // One flag outside the known set, such as SHGFI_PIDL, fails the whole request, as does asking
  // for neither icon nor type name.
  if (!path || !info || size < sizeof(SHFILEINFOW) || (flags & ~kKnownFileInfoFlags) ||
      !(flags & (SHGFI_ICON | SHGFI_TYPENAME)))
    return 0;
  const bool byNameAlone = flags & SHGFI_USEFILEATTRIBUTES;
  if (!byNameAlone && !QFileInfo::exists(QString::fromStdU16String(path))) return 0;
  const QMimeType type = FileInfoType(path, attributes, byNameAlone);
  if (flags & SHGFI_TYPENAME) {
    if (!type.isValid() || type.isDefault()) return 0;
    const std::u16string typeName = type.comment().toStdU16String();
    // At most 79 of the 80 units are copied, which leaves room for the terminator; a longer name
    // is cut.
    const size_t n = std::min(typeName.size(), std::size(info->szTypeName) - 1);
    std::copy_n(typeName.begin(), n, info->szTypeName);
    info->szTypeName[n] = u'\0';
  }
  // The icon comes last, so a failed type name returns before there is an icon for the caller to
  // free.
  if (flags & SHGFI_ICON) {
    info->hIcon = FileInfoIcon(type, flags & SHGFI_SMALLICON, flags & SHGFI_OPENICON);
    if (!info->hIcon) return 0;
  }
  return 1;
}
