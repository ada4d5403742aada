#include "platform/dlg/file_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>

#include "platform/base/utf.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/activation.h"
#include "platform/win/window_state.h"
#include "platform/win/window_text.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

constexpr char16_t kFrameClass[] = u"QuilloryFileDialog";
constexpr char16_t kItemClass[] = u"QuilloryFileDialogItem";
constexpr size_t kBufferSize = 260;

std::u16string NativeToWindows(const QString& path) { return pl::FromNative(path.toStdString()); }

QString WindowsToNative(const std::u16string& path) {
  std::string native;
  if (pl::ToNative(path, pl::PathLookup::kLexical, native) != ERROR_SUCCESS) return {};
  return QString::fromStdString(native);
}

// "a\0b\0\0" into its fields.
std::vector<std::u16string> Fields(LPCWSTR list) {
  std::vector<std::u16string> fields;
  if (!list) return fields;
  for (const char16_t* p = list; *p; p += fields.back().size() + 1) fields.emplace_back(p);
  return fields;
}

}  // namespace

// The toolkit side of a CFileDialog: the dialog itself, and the window
// procedures of its frame and of the two controls the program addresses.
class FileDialogDriver : public QFileDialog {
 public:
  explicit FileDialogDriver(CFileDialog& owner) : owner_(owner) {}

  static CFileDialog* OwnerOf(HWND hwnd) {
    return reinterpret_cast<CFileDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }

  static LRESULT CALLBACK Frame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CFileDialog* owner = OwnerOf(hwnd);
    if (message == WM_COMMAND && owner && owner->dialog_) {
      if (LOWORD(wParam) == IDOK) static_cast<FileDialogDriver*>(owner->dialog_)->Confirm();
      if (LOWORD(wParam) == IDCANCEL) owner->dialog_->reject();
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  static LRESULT CALLBACK Item(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CFileDialog* owner = OwnerOf(GetParent(hwnd));
    QFileDialog* dialog = owner ? owner->dialog_ : nullptr;
    if (!dialog) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (GetWindowLongPtrW(hwnd, GWLP_ID) == kFileDialogNameBox) {
      auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!box) return DefWindowProcW(hwnd, message, wParam, lParam);
      switch (message) {
        case WM_SETTEXT:
          box->setText(QString::fromStdU16String(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u""));
          return TRUE;
        case WM_GETTEXTLENGTH:
          return box->text().size();
        case WM_GETTEXT: {
          const std::u16string text = box->text().toStdU16String();
          auto* buffer = reinterpret_cast<LPWSTR>(lParam);
          if (!buffer || wParam == 0) return 0;
          const size_t n = std::min<size_t>(text.size(), wParam - 1);
          std::copy_n(text.begin(), n, buffer);
          buffer[n] = u'\0';
          return static_cast<LRESULT>(n);
        }
        default:
          return DefWindowProcW(hwnd, message, wParam, lParam);
      }
    }
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!list) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
      case CB_GETCURSEL:
        return list->currentIndex();
      case CB_GETCOUNT:
        return list->count();
      case CB_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= list->count()) return CB_ERR;
        dialog->selectNameFilter(dialog->nameFilters().value(index));
        return index;
      }
      case CB_GETLBTEXTLEN:
        return static_cast<int>(wParam) < list->count() ? list->itemText(static_cast<int>(wParam)).size() : CB_ERR;
      default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  // IDOK: what pressing Open or Save does.
  void Confirm() {
    auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (owner_.m_bOpenFileDialog && (owner_.m_ofn.Flags & OFN_FILEMUSTEXIST) && box && !box->text().isEmpty() &&
        !box->text().contains(u'"')) {
      const QString typed = box->text();
      const QString path = QDir(directory()).absoluteFilePath(typed);
      if (!QFileInfo::exists(path)) {
        // The toolkit would ask in a box of its own; the program's boxes are recorded.
        const std::u16string text = typed.toStdU16String() + u"\r\nFile not found.\r\nCheck the file name and try again.";
        MessageBoxW(owner_.frame_, text.c_str(), windowTitle().toStdU16String().c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
    accept();
  }

  void done(int result) override {
    if (result == QDialog::Accepted && !Chosen()) return;
    QFileDialog::done(result);
    PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the modal loop
  }

 private:
  // The chosen names go into the record; the program's hook may refuse them.
  bool Chosen() {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return false;
    std::u16string buffer;
    WORD offset = 0;
    if (files.size() == 1) {
      buffer = NativeToWindows(files.front());
      const size_t slash = buffer.find_last_of(u'\\');
      offset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
    } else {
      std::u16string folder = NativeToWindows(QFileInfo(files.front()).absolutePath());
      buffer = folder;
      buffer.push_back(u'\0');
      offset = static_cast<WORD>(buffer.size());
      for (const QString& file : files) {
        buffer += QFileInfo(file).fileName().toStdU16String();
        buffer.push_back(u'\0');
      }
    }
    if (buffer.size() + 2 > owner_.m_ofn.nMaxFile) return false;  // the caller's buffer cannot hold it
    std::copy(buffer.begin(), buffer.end(), owner_.m_ofn.lpstrFile);
    owner_.m_ofn.lpstrFile[buffer.size()] = u'\0';
    owner_.m_ofn.lpstrFile[buffer.size() + 1] = u'\0';
    owner_.m_ofn.nFileOffset = offset;
    const std::u16string name(owner_.m_ofn.lpstrFile + offset);
    const size_t dot = name.find_last_of(u'.');
    owner_.m_ofn.nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? 0 : offset + dot + 1);
    if (owner_.OnFileNameOK()) return false;
    if (!owner_.m_bOpenFileDialog && (owner_.m_ofn.Flags & OFN_OVERWRITEPROMPT)) {
      const std::u16string path = owner_.GetPathName().GetString();
      if (QFileInfo::exists(WindowsToNative(path))) {
        const std::u16string text = path + u" already exists.\r\nDo you want to replace it?";
        if (MessageBoxW(owner_.frame_, text.c_str(), windowTitle().toStdU16String().c_str(),
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
          return false;
        }
      }
    }
    return true;
  }

  CFileDialog& owner_;
};

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), fileBuffer_(kBufferSize, u'\0') {
  m_pParentWnd = pParentWnd;
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK;
  m_ofn.lpstrFile = fileBuffer_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(fileBuffer_.size());
  m_ofn.nFilterIndex = 1;
  if (lpszDefExt) {
    defaultExt_ = lpszDefExt;
    m_ofn.lpstrDefExt = defaultExt_.c_str();
  }
  if (lpszFileName) {
    const std::u16string name(lpszFileName);
    std::copy_n(name.begin(), std::min(name.size(), kBufferSize - 1), fileBuffer_.begin());
  }
  if (lpszFilter) {
    filter_ = lpszFilter;
    for (char16_t& c : filter_) {
      if (c == u'|') c = u'\0';
    }
    filter_.push_back(u'\0');
    m_ofn.lpstrFilter = filter_.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

bool CFileDialog::IsShowing() const { return dialog_ && dialog_->isVisible(); }

INT_PTR CFileDialog::DoModal() {
  gdi::EnsureGuiApplication();
  static const bool registered = [] {
    WNDCLASSW frame{};
    frame.lpfnWndProc = &FileDialogDriver::Frame;
    frame.lpszClassName = kFrameClass;
    WNDCLASSW item{};
    item.lpfnWndProc = &FileDialogDriver::Item;
    item.lpszClassName = kItemClass;
    return RegisterClassW(&frame) && RegisterClassW(&item);
  }();
  (void)registered;
  const HWND owner = AfxDialogOwner(m_pParentWnd);
  const bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);

  FileDialogDriver dialog(*this);
  dialog_ = &dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked after OnFileNameOK, in the program's box
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(!m_bOpenFileDialog                     ? QFileDialog::AnyFile
                     : (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                     : (m_ofn.Flags & OFN_FILEMUSTEXIST)    ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
  CString title;
  if (m_ofn.lpstrTitle) {
    title = m_ofn.lpstrTitle;
  } else {
    title.LoadString(m_bOpenFileDialog ? 0xF000 : 0xF001);  // AFX_IDS_OPENFILE, AFX_IDS_SAVEFILE
  }
  dialog.setWindowTitle(QString::fromStdU16String(title.GetString()));
  const std::vector<std::u16string> fields = Fields(m_ofn.lpstrFilter);
  QStringList filters;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    QString patterns = QString::fromStdU16String(fields[i + 1]);
    patterns.replace(u';', u' ');
    filters << QString::fromStdU16String(fields[i]) + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = static_cast<int>(m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1) - 1;
    dialog.selectNameFilter(filters.value(std::clamp(index, 0, static_cast<int>(filters.size()) - 1)));
  }
  if (m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt) dialog.setDefaultSuffix(QString::fromStdU16String(m_ofn.lpstrDefExt));
  std::u16string initial(m_ofn.lpstrFile ? m_ofn.lpstrFile : u"");
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) dialog.setDirectory(WindowsToNative(m_ofn.lpstrInitialDir));
  if (const size_t slash = initial.find_last_of(u'\\'); slash != std::u16string::npos) {
    dialog.setDirectory(WindowsToNative(initial.substr(0, slash + 1)));
    initial = initial.substr(slash + 1);
  }
  if (!initial.empty()) dialog.selectFile(QString::fromStdU16String(initial));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog](const QString& filter) {
    m_ofn.nFilterIndex = static_cast<DWORD>(dialog.nameFilters().indexOf(filter) + 1);
    OnTypeChange();
  });
  QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [this] { OnFileNameChange(); });
  if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    QObject::connect(box, &QLineEdit::textEdited, &dialog, [this] { OnFileNameChange(); });
  }

  // The dialog window the program sees: a frame holding the two controls,
  // and this object's window inside it.
  frame_ = CreateWindowExW(0, kFrameClass, title, WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  for (int id : {kFileDialogNameBox, kFileDialogTypeList}) {
    CreateWindowExW(0, kItemClass, u"", WS_CHILD, 0, 0, 0, 0, frame_,
                    reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
  }
  Attach(CreateWindowExW(0, kFrameClass, u"", WS_CHILD, 0, 0, 0, 0, frame_, nullptr, nullptr, nullptr));

  dialog.setModal(true);
  dialog.show();
  OnInitDone();
  bool asked = false;
  while (dialog.isVisible()) {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!asked) {
        asked = true;
        if (pl::AutomateDialog(frame_)) {
          // Whatever the automation left open is cancelled.
          if (dialog.isVisible()) dialog.reject();
          continue;
        }
      }
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        dialog.reject();
        break;
      }
    } else if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      dialog.reject();
      break;
    }
    DispatchMessageW(&msg);
  }
  const INT_PTR result = dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
  dialog_ = nullptr;
  ::DestroyWindow(Detach());
  ::DestroyWindow(frame_);
  frame_ = nullptr;
  if (enableOwner) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  return result;
}

std::u16string CFileDialog::Chosen() const { return m_ofn.lpstrFile ? std::u16string(m_ofn.lpstrFile) : std::u16string(); }

CString CFileDialog::GetPathName() const {
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile && m_ofn.nFileOffset > 0 &&
      m_ofn.lpstrFile[m_ofn.nFileOffset - 1] == u'\0') {
    POSITION pos = GetStartPosition();
    return GetNextPathName(pos);
  }
  return CString(Chosen().c_str());
}

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  const int slash = path.ReverseFind(u'\\');
  return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  const CString path = GetPathName();
  const int slash = path.ReverseFind(u'\\');
  return slash < 0 ? CString() : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const {
  return m_ofn.lpstrFile && *m_ofn.lpstrFile ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  auto* at = reinterpret_cast<LPCWSTR>(pos);
  if (!at) return CString();
  const std::u16string first(m_ofn.lpstrFile);
  const bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile[first.size() + 1] != u'\0';
  if (!several) {
    pos = nullptr;
    return CString(first.c_str());
  }
  if (at == m_ofn.lpstrFile) at += first.size() + 1;  // past the folder
  const std::u16string name(at);
  const LPCWSTR next = at + name.size() + 1;
  pos = *next ? reinterpret_cast<POSITION>(const_cast<LPWSTR>(next)) : nullptr;
  std::u16string path = first;
  if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
  return CString((path + name).c_str());
}
