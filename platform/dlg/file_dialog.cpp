/*
 * Runs an open or save dialog built from a non-native QFileDialog while the program sees a
 * Windows-style dialog with a record, hooks and addressable controls. DoModal copies m_ofn into a
 * FileDialogDriver on its stack, describes the controls as message handlers and hands both to the
 * toolkit dialog loop. Confirming goes through the driver's accept, which interprets the typed
 * name, then done, which writes the choice back to m_ofn and lets the hook refuse it. The path
 * getters afterwards read that record, so they depend on its exact layout of zeros and offsets.
 */
#include "platform/dlg/file_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/base/strings/utf.h"
#include "platform/dlg/toolkit_dialog.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// Counted in UTF-16 units, terminators included. The driver wants two zeros after the names, so a
// path of up to 258 units fits this buffer.
constexpr size_t kBufferSize = 260;

std::u16string NativeToWindows(const QString& path) { return pl::FromNative(path.toStdString()); }

// An empty result means the path could not be converted; TypedNameAsNative relies on that to fall
// back to plain separator replacement.
QString WindowsToNative(const std::u16string& path) {
  std::string native;
  if (pl::ToNative(path, pl::PathLookup::kLexical, native) != ERROR_SUCCESS) return {};
  return QString::fromStdString(native);
}

// A name typed in Windows form names the file it would on Windows: a path
// with a drive is the native file it stands for, and "\" separates folders.
QString TypedNameAsNative(const QString& typed) {
  // The separator after the colon is required: "C:\a\b.txt" goes through the path conversion,
  // while "C:b.txt" does not count as a drive path.
  const bool drive =
      typed.size() >= 3 && typed[0].isLetter() && typed[1] == u':' && (typed[2] == u'\\' || typed[2] == u'/');
  if (drive) {
    const QString native = WindowsToNative(typed.toStdU16String());
    if (!native.isEmpty()) return native;
  }
  // Names without a drive, and drive paths that failed to convert, end here: "sub\b.txt" becomes
  // "sub/b.txt".
  QString name = typed;
  name.replace(u'\\', u'/');
  return name;
}

// "a\0b\0\0" into its fields.
std::vector<std::u16string> Fields(LPCWSTR list) {
  std::vector<std::u16string> fields;
  if (!list) return fields;
  // Each step skips the field just stored and its zero. For "a\0b\0\0" p visits offsets 0, 2 and
  // 4, and the zero at 4 ends the loop, so an empty field in the middle also ends the list.
  for (const char16_t* p = list; *p; p += fields.back().size() + 1) fields.emplace_back(p);
  return fields;
}

// Printable characters typed into the name box go to its window as
// WM_CHAR; the window's default processing inserts them.
class NameBoxKeys : public QObject {
 public:
  // The box is the parent, so this filter is deleted along with it and needs no other owner.
  NameBoxKeys(QLineEdit* box, HWND item) : QObject(box), item_(item) { box->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys without text, such as the arrows, stay with the box.
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
      // Control characters such as Backspace (0x08), Return (0x0D) and Delete (0x7F) are left to
      // the box's own editing and to the dialog.
      if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    }
    // One message goes out per UTF-16 unit, so a character outside the basic plane arrives as two.
    // Returning true afterwards keeps the box from inserting the text itself; the WM_CHAR handler
    // set up in DoModal does that, and without it the character would appear twice.
    for (const QChar c : text) ::SendMessageW(item_, WM_CHAR, c.unicode(), 1);
    return true;
  }

 private:
  HWND item_;
};

// Keeps the room beside the toolkit's controls as large as the child
// template's window, which the program moves and sizes.
class ChildTemplateRoom : public QWidget {
 public:
  ChildTemplateRoom(QFileDialog& dialog, QWidget* panel) : QWidget(&dialog), panel_(panel) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // columnCount() is the first column past the existing ones, and the span over rowCount() rows
    // puts the room beside the whole dialog instead of lengthening one row.
    if (grid) grid->addWidget(this, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop | Qt::AlignLeft);
    panel_->setParent(this);
    panel_->installEventFilter(this);
    Follow();
    show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A move matters as much as a resize, because the room is measured from its own corner to the
    // panel's far edges.
    if (watched == panel_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) Follow();
    return QObject::eventFilter(watched, event);
  }

 private:
  // QRect::right() is left + width - 1, hence the added 1: a panel at x 10 and 200 wide has
  // right() 209 and needs a room 210 wide.
  void Follow() { setFixedSize(panel_->geometry().right() + 1, panel_->geometry().bottom() + 1); }

  QWidget* panel_;
};

}  // namespace

// The toolkit side of a CFileDialog: the dialog itself, and the window
// procedures of its frame and of the two controls the program addresses.
class FileDialogDriver : public QFileDialog {
 public:
  explicit FileDialogDriver(CFileDialog& owner) : owner_(owner) {}

  // What pressing Open or Save, Return or IDOK does: the name box's text
  // is taken as the user typed it before the toolkit looks for the file.
  void accept() override {
    // The toolkit's own name box is found by its object name; the steps below are skipped if there
    // is none.
    auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Quotes are how the toolkit writes several names in one box, so such text is left as it is
    // here and in the checks below.
    if (box && !box->text().contains(u'"')) box->setText(TypedNameAsNative(box->text()));
    // A folder's name opens the folder, the box left empty and with the
    // keyboard for the name that follows; the toolkit would take it for a
    // new file with the default extension.
    if (box && !box->text().isEmpty() && !box->text().contains(u'"')) {
      // A relative name is joined to the folder shown, and an absolute one is kept as it is.
      const QString typed = QDir(directory()).absoluteFilePath(box->text());
      if (QFileInfo(typed).isDir()) {
        setDirectory(typed);
        box->clear();
        box->setFocus();
        return;
      }
    }
    if (owner_.m_bOpenFileDialog && (owner_.m_ofn.Flags & OFN_FILEMUSTEXIST) && box && !box->text().isEmpty() &&
        !box->text().contains(u'"')) {
      const QString typed = box->text();
      const QString path = QDir(directory()).absoluteFilePath(typed);
      if (!QFileInfo::exists(path)) {
        // The toolkit would ask in a box of its own; the program's boxes are recorded.
        const std::u16string text =
            typed.toStdU16String() + u"\r\nFile not found.\r\nCheck the file name and try again.";
        MessageBoxW(owner_.frame_, text.c_str(), windowTitle().toStdU16String().c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
    QFileDialog::accept();
  }

  // Returning without calling the base keeps the dialog open, which is how a refused name lets the
  // user try again. Cancelling skips Chosen and leaves the record alone. The loop is woken after
  // the base has stored the result and hidden the dialog.
  void done(int result) override {
    if (result == QDialog::Accepted && !Chosen()) return;
    QFileDialog::done(result);
    pl::WakeToolkitDialogLoop();
  }

 private:
  // The chosen names go into the record; the program's hook may refuse them.
  bool Chosen() {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return false;
    std::u16string buffer;
    WORD offset = 0;
    if (files.size() == 1) {
      // For "C:\docs\a.txt" the last backslash is at 7, so the name offset is 8.
      buffer = NativeToWindows(files.front());
      const size_t slash = buffer.find_last_of(u'\\');
      offset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
    } else {
      // Several files are stored as the folder, then the bare names, each closed by a zero:
      // "C:\docs\0a.txt\0b.txt\0" with offset 8. The folder is taken from the first file and
      // stands for the rest.
      std::u16string folder = NativeToWindows(QFileInfo(files.front()).absolutePath());
      buffer = folder;
      buffer.push_back(u'\0');
      offset = static_cast<WORD>(buffer.size());
      for (const QString& file : files) {
        buffer += QFileInfo(file).fileName().toStdU16String();
        buffer.push_back(u'\0');
      }
    }
    // Two units are reserved for the closing zeros. This test comes before the first write, so a
    // choice that is too long leaves the record untouched.
    if (buffer.size() + 2 > owner_.m_ofn.nMaxFile) return false;  // the caller's buffer cannot hold it
    std::copy(buffer.begin(), buffer.end(), owner_.m_ofn.lpstrFile);
    owner_.m_ofn.lpstrFile[buffer.size()] = u'\0';
    // The second zero ends a list of names. After a single path it is also what GetNextPathName
    // looks at to see that no names follow.
    owner_.m_ofn.lpstrFile[buffer.size() + 1] = u'\0';
    owner_.m_ofn.nFileOffset = offset;
    // Reading stops at the first zero, so with several files the extension offset describes the
    // first one. In "C:\docs\a.txt" the dot is at 1 within the name, giving 8 + 1 + 1 = 10, where
    // "txt" starts; a name without a dot gives 0.
    const std::u16string name(owner_.m_ofn.lpstrFile + offset);
    const size_t dot = name.find_last_of(u'.');
    owner_.m_ofn.nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? 0 : offset + dot + 1);
    if (owner_.OnFileNameOK()) return false;
    if (!owner_.m_bOpenFileDialog && (owner_.m_ofn.Flags & OFN_OVERWRITEPROMPT)) {
      // The path is read back from the record because OnFileNameOK may have rewritten it; the
      // question must concern the name that will be used.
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
  // The record points into this object's own strings, so fileBuffer_ must not be resized while
  // lpstrFile refers to it. A program that sets its own buffer must set nMaxFile to match.
  m_ofn.lpstrFile = fileBuffer_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(fileBuffer_.size());
  m_ofn.nFilterIndex = 1;
  if (lpszDefExt) {
    defaultExt_ = lpszDefExt;
    m_ofn.lpstrDefExt = defaultExt_.c_str();
  }
  if (lpszFileName) {
    const std::u16string name(lpszFileName);
    // A longer name is cut to 259 units; the buffer was filled with zeros, so the last one remains
    // as terminator.
    std::copy_n(name.begin(), std::min(name.size(), kBufferSize - 1), fileBuffer_.begin());
  }
  if (lpszFilter) {
    filter_ = lpszFilter;
    for (char16_t& c : filter_) {
      if (c == u'|') c = u'\0';
    }
    // Together with the string's own terminator this gives the double zero that Fields stops at,
    // even for a filter without closing bars: "Text|*.txt" becomes "Text\0*.txt\0\0". The pointer
    // is taken after the append, which may move the storage.
    filter_.push_back(u'\0');
    m_ofn.lpstrFilter = filter_.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

bool CFileDialog::IsShowing() const { return dialog_ && dialog_->isVisible(); }

INT_PTR CFileDialog::DoModal() {
  gdi::EnsureGuiApplication();
  FileDialogDriver dialog(*this);
  // Points at a local, so it is valid until the loop returns and is cleared below; the other
  // methods test it before use.
  dialog_ = &dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked after OnFileNameOK, in the program's box
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // The order of the tests matters: saving accepts a new name whatever the flags say, and multiple
  // selection is tested before OFN_FILEMUSTEXIST, whose mode would allow one file.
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
  const std::vector<std::u16string> fields = Fields(m_ofn.lpstrFilter);
  QStringList filters;
  // Fields come in pairs, and a last description without patterns is dropped. "Text" with
  // "*.txt;*.log" becomes "Text (*.txt *.log)", the form the toolkit parses.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    QString patterns = QString::fromStdU16String(fields[i + 1]);
    patterns.replace(u';', u' ');
    filters << QString::fromStdU16String(fields[i]) + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The record counts from 1 and 0 is taken as 1. An index past the end selects the last filter:
    // 9 of 3 gives the third.
    const int index = static_cast<int>(m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1) - 1;
    dialog.selectNameFilter(filters.value(std::clamp(index, 0, static_cast<int>(filters.size()) - 1)));
  }
  if (m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt) dialog.setDefaultSuffix(QString::fromStdU16String(m_ofn.lpstrDefExt));
  std::u16string initial(m_ofn.lpstrFile ? m_ofn.lpstrFile : u"");
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) dialog.setDirectory(WindowsToNative(m_ofn.lpstrInitialDir));
  // Set after lpstrInitialDir, so a folder in the proposed name wins. The backslash is kept in the
  // folder part, so "C:\a.txt" gives the root "C:\" and not "C:".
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
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [this] { OnFolderChange(); });
  auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // textEdited reports the user's editing and not setText, so text the program puts in with
  // setText does not come back through this connection.
  if (box) QObject::connect(box, &QLineEdit::textEdited, &dialog, [this] { OnFileNameChange(); });
  auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));

  pl::ToolkitDialogSetup setup;
  setup.owner = AfxDialogOwner(m_pParentWnd);
  setup.title = title.GetString();
  const pl::ToolkitDialogItem nameText = pl::TextItem(
      kFileDialogNameBox, [box] { return box ? box->text().toStdU16String() : std::u16string(); },
      [box](const std::u16string& text) {
        if (box) box->setText(QString::fromStdU16String(text));
      });
  setup.items.push_back(nameText);
  setup.items.push_back(
      {kFileDialogNameEdit, [box, nameText](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
         // Messages other than WM_CHAR share the handler of the other name box id, so both ids
         // read and write the same text.
         if (message != WM_CHAR) return nameText.handle(message, wParam, lParam, result);
         // The end of the path that starts in NameBoxKeys: insert replaces a selection and
         // otherwise puts the character at the cursor.
         if (box) box->insert(QString(QChar(static_cast<char16_t>(wParam))));
         result = 0;
         return true;
       }});
  setup.items.push_back(
      {kFileDialogTypeList, [this, list, box, &dialog](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
         if (!list) return false;
         const int index = static_cast<int>(wParam);
         switch (message) {
           case CB_GETCURSEL: result = list->currentIndex(); return true;
           case CB_GETCOUNT: result = list->count(); return true;
           case CB_SETCURSEL:
             // The index is checked as a signed number, so -1 is answered with CB_ERR and leaves
             // the selection as it was.
             if (index < 0 || index >= list->count()) {
               result = CB_ERR;
               return true;
             }
             {
               // The toolkit renames the proposal after the
               // pattern; "*.*" would make "name.*".
               const QString proposal = box ? box->text() : QString();
               dialog.selectNameFilter(dialog.nameFilters().value(index));
               if (box && box->text().endsWith(QStringLiteral(".*"))) box->setText(proposal);
             }
             // The record follows the list, as the selected type is what
             // the dialog answers with.
             m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
             result = index;
             return true;
           default: return false;
         }
       }});
  for (const int id : {kFileDialogTypeLabel, kFileDialogNameLabel, kFileDialogLookIn, static_cast<int>(IDOK)}) {
    setup.items.push_back(pl::TextItem(
        id,
        [this, id] {
          // The confirming button is not a QLabel, so its text is read through the dialog's label
          // interface; SetControlText makes the same distinction.
          if (id == IDOK) return dialog_->labelText(QFileDialog::Accept).toStdU16String();
          auto* label = qobject_cast<QLabel*>(Control(id));
          return label ? label->text().toStdU16String() : std::u16string();
        },
        [this, id](const std::u16string& text) { SetControlText(id, text.c_str()); }));
  }
  // Uses the driver's accept, so a confirmation sent by the program passes the same name checks as
  // the button.
  setup.confirm = [&dialog] { dialog.accept(); };
  // This object's window sits inside the dialog window, as the framework's does.
  setup.shown = [this, box](HWND frame) {
    // The order matters: message boxes use frame_ as their owner, and the object's window must
    // exist before OnInitDone, where the program may work with it and its template controls.
    frame_ = frame;
    if (box) new NameBoxKeys(box, ::GetDlgItem(frame, kFileDialogNameEdit));
    MakeOwnWindow(frame);
    OnInitDone();
  };
  setup.finished = [this] {
    // A template window is destroyed through the object; the plain Static window was merely
    // attached, so it is detached first and then destroyed by its handle.
    if (fromTemplate_) {
      DestroyWindow();
    } else {
      ::DestroyWindow(Detach());
    }
    frame_ = nullptr;
  };
  pl::RegisterStandardControls();
  const INT_PTR result = pl::RunToolkitDialog(dialog, std::move(setup));
  dialog_ = nullptr;
  return result;
}

void CFileDialog::MakeOwnWindow(HWND frame) {
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName) {
    m_templateId = pl::ResourceIdOf(m_ofn.lpTemplateName);
    // Remembered for the clean-up when the dialog finishes. If creation fails, control falls
    // through to the hidden window below.
    fromTemplate_ = CreateFromTemplate(FindTemplate(), frame) != FALSE;
    if (fromTemplate_) {
      ::ShowWindow(m_hWnd, SW_SHOWNA);
      if (QWidget* panel = pl::WidgetOf(m_hWnd)) new ChildTemplateRoom(*dialog_, panel);
      return;
    }
  }
  // Created without WS_VISIBLE and with no size, this window is there so that the object has a
  // handle whose GetParent() is the dialog window.
  Attach(CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr));
}

std::u16string CFileDialog::Chosen() const {
  // Stops at the first zero, so for several files this is the folder alone; GetPathName handles
  // that layout separately.
  return m_ofn.lpstrFile ? std::u16string(m_ofn.lpstrFile) : std::u16string();
}

CString CFileDialog::GetSelectedPath() const {
  if (!IsShowing()) return GetPathName();
  const QStringList files = dialog_->selectedFiles();
  // With nothing selected the toolkit may answer with the folder itself, which is not a file
  // choice.
  if (files.isEmpty() || QFileInfo(files.front()).isDir()) return CString();
  return CString(NativeToWindows(files.front()).c_str());
}

CString CFileDialog::GetCurrentFolder() const {
  return dialog_ ? CString(NativeToWindows(dialog_->directory().absolutePath()).c_str()) : CString();
}

// Maps the Windows ids to the toolkit's object names. IDOK has no entry, so HideControl does
// nothing for it.
QWidget* CFileDialog::Control(int id) const {
  if (!dialog_) return nullptr;
  const char* name = nullptr;
  switch (id) {
    case kFileDialogTypeList: name = "fileTypeCombo"; break;
    case kFileDialogNameBox:
    case kFileDialogNameEdit: name = "fileNameEdit"; break;
    case kFileDialogTypeLabel: name = "fileTypeLabel"; break;
    case kFileDialogNameLabel: name = "fileNameLabel"; break;
    case kFileDialogLookIn: name = "lookInLabel"; break;
    default: return nullptr;
  }
  return dialog_->findChild<QWidget*>(QString::fromLatin1(name));
}

void CFileDialog::SetControlText(int id, LPCTSTR text) {
  if (!dialog_) return;
  const QString value = QString::fromStdU16String(text ? text : u"");
  if (id == IDOK) {
    // A label set this way stays as the selection changes.
    dialog_->setLabelText(QFileDialog::Accept, value);
  } else if (auto* label = qobject_cast<QLabel*>(Control(id))) {
    label->setText(value);
  }
}

void CFileDialog::HideControl(int id) {
  if (QWidget* control = Control(id)) control->hide();
}

CString CFileDialog::GetPathName() const {
  // What stands before the name tells the layouts apart: with offset 8, position 7 holds a zero
  // after the folder "C:\docs" in a list, but a backslash in the single path "C:\docs\a.txt".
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
  // Without a backslash ReverseFind gives -1, so Mid(0) returns the whole path.
  return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  // The last dot counts, here and in GetFileTitle: "a.tar.gz" has extension "gz" and title
  // "a.tar".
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
  // The separator is left off, so "C:\docs\a.txt" gives "C:\docs".
  return slash < 0 ? CString() : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const {
  // A position is a plain pointer into lpstrFile, so it holds as long as that buffer is neither
  // replaced nor rewritten.
  return m_ofn.lpstrFile && *m_ofn.lpstrFile ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  auto* at = reinterpret_cast<LPCWSTR>(pos);
  if (!at) return CString();
  const std::u16string first(m_ofn.lpstrFile);
  // Several files means a non-empty string follows the first one; with a single choice the second
  // closing zero stands there.
  const bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile[first.size() + 1] != u'\0';
  if (!several) {
    pos = nullptr;
    return CString(first.c_str());
  }
  if (at == m_ofn.lpstrFile) at += first.size() + 1;  // past the folder
  const std::u16string name(at);
  // For "C:\docs\0a.txt\0b.txt\0\0" the first call moves from 0 to 8, returns "C:\docs\a.txt" and
  // leaves pos at 14; the second returns "C:\docs\b.txt", finds the zero at 20 and sets pos to
  // null, ending the walk.
  const LPCWSTR next = at + name.size() + 1;
  pos = *next ? reinterpret_cast<POSITION>(const_cast<LPWSTR>(next)) : nullptr;
  std::u16string path = first;
  // A root folder such as "C:\" already ends in a backslash and must not get a second.
  if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
  return CString((path + name).c_str());
}
