// The editor's one document template: a page opened normally replaces the
// page of the active frame (after that page's save question); a new frame
// is made only when there is no usable active frame. It also makes the
// frameless pages of framesets and tells which files it opens.
#pragma once

#include "platform/afx/doc_template.h"

class CorvelFrame;
class CorvelFrameManager;

inline constexpr UINT kDocTemplateResource = 434;
inline constexpr UINT kDocTemplateStrings = 433;
inline constexpr UINT kDocumentCreationFailedText = 61700;

class CorvelDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CorvelDocTemplate)

 public:
  // How sure the template is that it opens a file.
  enum Confidence {
    noAttempt = 0,
    maybeAttemptForeign = 1,
    maybeAttemptNative = 2,
    yesAttemptForeign = 3,
    yesAttemptNative = 4,
    yesAlreadyOpen = 5
  };

  using CMultiDocTemplate::CMultiDocTemplate;

  void SetFrameManager(CorvelFrameManager* manager) { manager_ = manager; }
  // The template's document strings become the numbered text.
  void LoadTemplate();
  BOOL GetDocString(CString& rString, DocStringIndex index) const override;
  const CString& DocStrings() const { return docStrings_; }
  void SetDocStrings(const CString& strings) { docStrings_ = strings; }
  // Replaces one 0-based field of the document strings.
  void SetDocStringField(int index, const CString& value, char16_t separator);

  // A file this template opens: already open, a page, or any file whose
  // first 1024 bytes hold no zero byte; an unreadable file is no match.
  Confidence MatchDocType(LPCTSTR path, CDocument*& match);
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  // Null path: a new page of the named type. Null when nothing opened;
  // a cancelled save question or failed load leaves the active frame as it was.
  virtual CDocument* OpenDocumentOfType(LPCTSTR path, const CString& typeName, BOOL makeVisible, BOOL reserved);
  // A page that belongs to no frame (shown inside a frameset).
  virtual CDocument* CreateFrameDocument(LPCTSTR path, BOOL reserved1, BOOL reserved2, BOOL frameset);
  virtual void SetDefaultTitle(CDocument* document);

  // The type a running File New command asks for; empty otherwise.
  CString pendingTypeName;
  // The page is one of the program's document extensions.
  virtual bool IsDocumentExtension(const CString& extension) const;

 private:
  CString docStrings_;
  CorvelFrameManager* manager_ = nullptr;
  int untitledFrameCount_ = 0;
  int untitledFramesetCount_ = 0;
};

class CZCorvelDocTemplate : public CorvelDocTemplate {
  DECLARE_DYNAMIC(CZCorvelDocTemplate)

 public:
  using CorvelDocTemplate::CorvelDocTemplate;
};

// The path a caller names, without surrounding double quotes, made full; a
// full POSIX path is kept as it is, however long.
CString NormaliseOpenPath(const CString& path);
// Field `index` of separator-separated strings replaced by value; the text
// unchanged when there are fewer fields.
CString ReplaceDocStringField(const CString& strings, int index, const CString& value, char16_t separator);
// The framework's untitled text, "-" and a running number.
CString MakeUntitledName();
