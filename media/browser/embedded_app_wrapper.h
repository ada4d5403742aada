// The wrappers of an Office document shown in the page browser's view: one
// lives for one command of the browse pane (cut, copy, paste, select all,
// undo, redo, find, clear) or of the workspace (save, numbered temporary
// copies, protect, whether it changed), and drives the document through its
// automation object, its file interface or the application's shortcut keys.
#pragma once

#include <memory>

#include "media/browser/office_document.h"
#include "platform/base/strings/cstring.h"

class AutomationObject;
class TLBrowserViewIEWin;

// Process-wide: whether anything was copied (or cut) in a Word or an Excel
// document during this run, and the numbers of the next temporary copies.
struct OfficeWrapperState {
  bool wordCopied = false;
  bool excelCopied = false;
  int wordCounter = 0;
  int excelCounter = 0;
};
OfficeWrapperState& GetOfficeWrapperState();

class EmbeddedAppWrapper {
 public:
  explicit EmbeddedAppWrapper(TLBrowserViewIEWin* view);
  virtual ~EmbeddedAppWrapper() = default;
  EmbeddedAppWrapper(const EmbeddedAppWrapper&) = delete;
  EmbeddedAppWrapper& operator=(const EmbeddedAppWrapper&) = delete;

  // The answers are 0 for done, a negative value or an error code otherwise,
  // except where said.
  virtual int SaveAndCopy() = 0;
  // Null: the document's own file.
  virtual int Save(const CString* path) = 0;
  virtual int SaveTempCopy() = 0;
  virtual int Copy() { return SendShortcut(u'C'); }
  virtual int Paste() { return SendShortcut(u'V'); }
  virtual int Cut() { return SendShortcut(u'X'); }
  virtual int SelectAll() { return SendShortcut(u'A'); }
  virtual int NoOperation() = 0;
  virtual int Undo() { return SendShortcut(u'Z'); }
  virtual int Redo() { return SendShortcut(u'Y'); }
  virtual int Clear() = 0;
  virtual int Find() { return SendShortcut(u'F'); }
  virtual int SaveCopyTo(const CString& path) = 0;
  // 1 when something is selected.
  virtual int HasSelection() = 0;
  // 1 when paste may run.
  virtual int CanPaste() = 0;
  // 1 when changed since saved, or when the document cannot tell.
  virtual int IsDirty();
  virtual int HideToolbars();
  virtual int Protect() = 0;
  virtual int PrepareFields() { return 0; }
  virtual int GetName(CString& text) = 0;

  // Ctrl plus the letter to the focused window: 0, or -1 when a key could
  // not be sent or the letter is no A to Z.
  static int SendShortcut(char16_t letter);

 protected:
  AutomationObject* DocumentDriver() const;
  OfficeDocumentFile* DocumentFile() const;
  // Deletes a file of that path when there is one.
  static void DeleteIfThere(const CString& path);
  // The per-user folder of Office copies, made when missing; "temp" and the
  // number with the extension in it.
  static CString TempCopyPath(int number, const char16_t* extension);

  TLBrowserViewIEWin* view_;
  std::shared_ptr<HostedOfficeDocument> document_;
};

class EmbeddedMSWord : public EmbeddedAppWrapper {
 public:
  using EmbeddedAppWrapper::EmbeddedAppWrapper;

  int SaveAndCopy() override;
  int Save(const CString* path) override;
  int SaveTempCopy() override;
  int Copy() override;
  int Paste() override;
  int Cut() override;
  int SelectAll() override;
  int NoOperation() override { return 0; }
  int Undo() override;
  int Redo() override;
  int Clear() override;
  int Find() override { return 0; }
  int SaveCopyTo(const CString& path) override;
  int HasSelection() override;
  int CanPaste() override { return GetOfficeWrapperState().wordCopied ? 1 : 0; }
  int Protect() override;
  int PrepareFields() override;
  int GetName(CString& text) override;

 private:
  // The document's selection through its application; null when either is
  // missing.
  std::unique_ptr<AutomationObject> Selection();
  CString OwnPath();

  std::unique_ptr<AutomationObject> applicationDriver_;
};

class EmbeddedMSExcel : public EmbeddedAppWrapper {
 public:
  using EmbeddedAppWrapper::EmbeddedAppWrapper;

  int SaveAndCopy() override;
  int Save(const CString* path) override;
  int SaveTempCopy() override;
  int Copy() override;
  int NoOperation() override { return 0; }
  int Clear() override { return 0; }
  int SaveCopyTo(const CString& path) override;
  int HasSelection() override { return 1; }
  int CanPaste() override { return GetOfficeWrapperState().excelCopied ? 1 : 0; }
  int Protect() override;
  int GetName(CString& text) override;

 private:
  std::unique_ptr<AutomationObject> applicationDriver_;
};
