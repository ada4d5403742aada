#include "shell/app/thumbnails/file_type_icons.h"

#include <QApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>
#include <map>

#include "platform/gdi/icons.h"

namespace {

// Never freed: its icons are handed out for the whole run.
std::map<CString, HICON>& FileTypeIconCache() {
  static auto* icons = new std::map<CString, HICON>;
  return *icons;
}

QIcon DesktopIconOfType(const QString& extension) {
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + extension, QMimeDatabase::MatchExtension);
  if (type.isValid() && !type.isDefault()) {
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (!icon.isNull()) return icon;
  }
  QStyle* style = QApplication::style();
  return style ? style->standardIcon(QStyle::SP_FileIcon) : QIcon();
}

}  // namespace

HICON LookupFileTypeIcon(const CString& extension) {
  CString key = extension;
  key.MakeLower();
  auto& cache = FileTypeIconCache();
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  const QIcon icon = DesktopIconOfType(QString::fromStdU16String(std::u16string(key.GetString())));
  const QImage picture = icon.isNull() ? QImage() : icon.pixmap(kShellIconSize, kShellIconSize).toImage();
  HICON handle = gdi::IconFromImage(picture);
  cache.emplace(key, handle);
  return handle;
}
