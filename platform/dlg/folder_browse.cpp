/*
 * Shows Qt's own directory dialog for SHBrowseForFolderW and returns the choice as an item
 * identifier. Qt works with native paths and the caller with Windows ones, so paths are converted
 * at each crossing. The functions placed in the setup share the call's locals by reference, which
 * holds because the modal loop ends before the call returns.
 */
#include "platform/dlg/folder_browse.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <string>

#include "platform/dlg/toolkit_dialog.h"
#include "platform/fs/native_path.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/message_box.h"

namespace {

// Drops a trailing backslash but keeps it on a drive root: "C:\a\" becomes "C:\a", while "C:\",
// three characters long, stays whole.
std::u16string FolderFromNative(const QString& path) {
  std::u16string windows = pl::FromNative(path.toStdString());
  if (windows.size() > 3 && windows.back() == u'\\') windows.pop_back();
  return windows;
}

// Returns an empty string when the path cannot be converted.
QString FolderToNative(const std::u16string& path) {
  std::string native;
  if (pl::ToNative(path, pl::PathLookup::kExisting, native) != ERROR_SUCCESS) return {};
  return QString::fromStdString(native);
}

// Silent without a callback or a window, so nothing is reported before the window is shown or
// after it has finished.
void TellCallback(const BROWSEINFOW& info, HWND frame, UINT message, LPARAM lParam) {
  if (info.lpfn && frame) info.lpfn(frame, message, lParam, info.lParam);
}

}  // namespace

LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* lpbi) {
  if (!lpbi) return nullptr;
  BROWSEINFOW& info = *lpbi;
  QFileDialog dialog;
  // The name field looked up below exists only in Qt's own dialog, not in a native one.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  char16_t root[MAX_PATH] = {};
  if (info.pidlRoot && SHGetPathFromIDListW(info.pidlRoot, root)) dialog.setDirectory(FolderToNative(root));
  auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));

  HWND frame = nullptr;
  std::u16string chosen;
  // The folder the dialog would take now: the box's name against the
  // current folder, or the current folder itself.
  const auto folderNow = [&dialog, box] {
    const QString typed = box ? box->text().trimmed() : QString();
    const QDir current = dialog.directory();
    // An absolute name stands by itself; a relative one is joined to the current folder. In /a/b,
    // "../c" gives /a/c.
    return QDir::cleanPath(typed.isEmpty() ? current.absolutePath() : current.absoluteFilePath(typed));
  };

  pl::ToolkitDialogSetup setup;
  setup.owner = info.hwndOwner;
  setup.title = info.lpszTitle ? info.lpszTitle : u"Browse for Folder";
  setup.items.push_back(pl::TextItem(
      kFolderBrowseNameBox, [box] { return box ? box->text().toStdU16String() : std::u16string(); },
      [box](const std::u16string& text) {
        if (box) box->setText(QString::fromStdU16String(text));
      }));
  // The frame's own message: the selection set from a path.
  setup.frameMessage = [&dialog](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Returning false leaves the message unhandled. A path that is no folder still counts as
    // handled, but answers 0 and changes nothing.
    if (message != BFFM_SETSELECTIONW || !wParam || !lParam) return false;
    const QString folder = FolderToNative(reinterpret_cast<LPCWSTR>(lParam));
    result = !folder.isEmpty() && QFileInfo(folder).isDir();
    if (result) dialog.setDirectory(folder);
    return true;
  };
  setup.confirm = [&] {
    const QString folder = folderNow();
    if (!QFileInfo(folder).isDir()) return;  // a name that is no folder keeps the dialog open
    chosen = FolderFromNative(folder);
    // QFileDialog makes done protected, so it is called through the base class; being virtual, it
    // still runs QFileDialog's version.
    static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    pl::WakeToolkitDialogLoop();
  };
  setup.shown = [&](HWND made) {
    // Stored before the callback is told, since the callback may change the folder at once and
    // later reports need the window.
    frame = made;
    TellCallback(info, frame, BFFM_INITIALIZED, 0);
  };
  setup.finished = [&] { frame = nullptr; };
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&](const QString& folder) {
    LPITEMIDLIST item = ILCreateFromPathW(FolderFromNative(folder).c_str());
    TellCallback(info, frame, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
    ILFree(item);
  });
  if (pl::RunToolkitDialog(dialog, std::move(setup)) != IDOK) return nullptr;
  // Still empty if the dialog was accepted without going through confirm.
  if (chosen.empty()) chosen = FolderFromNative(folderNow());
  if (info.pszDisplayName) {
    const size_t slash = chosen.find_last_of(u'\\');
    std::u16string name = slash == std::u16string::npos ? chosen : chosen.substr(slash + 1);
    // A drive root has nothing after its backslash, so the whole path serves as the name.
    if (name.empty()) name = chosen;
    // Leaves room for the terminator, which the copy below includes, in the caller's MAX_PATH
    // units.
    name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
    std::copy(name.c_str(), name.c_str() + name.size() + 1, info.pszDisplayName);
  }
  return ILCreateFromPathW(chosen.c_str());
}
