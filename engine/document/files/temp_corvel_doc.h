// TempCorvelDoc: a page document without views, made by code that needs the
// run tree of a file (site updates, configuration lists, checks) and freed
// by it. Load and save failures are not shown: they are kept as an error
// code and told to an optional observer. DocumentForPath finds the open
// document of a path or opens one for the length of a scope.
#pragma once

#include "engine/document/core/cz_corvel_doc.h"

class CException;
class HTMLParserContext;
class TempCorvelDoc;

class TempDocumentObserver {
 public:
  virtual ~TempDocumentObserver() = default;
  // Not called by the temporary document.
  virtual void OnDocumentEvent(TempCorvelDoc*) {}
  virtual void OnLoadSaveError(LPCTSTR path, CException* e, BOOL saving, UINT defaultMessageId,
                               TempCorvelDoc* document) = 0;
  virtual void OnParsed(int result, HTMLParserContext* parser) = 0;
};

// The error codes of a temporary document.
enum TempDocError : int {
  kTempDocNoError = 0,
  kTempDocAccessDeniedSaving = 4,
  kTempDocFailed = 5,
  kTempDocNotFound = 6,
  kTempDocAccessDeniedLoading = 7,
};

class TempCorvelDoc : public CZCorvelDoc {
  DECLARE_DYNCREATE(TempCorvelDoc)

 public:
  TempCorvelDoc() : TempCorvelDoc(nullptr, 1) {}
  TempCorvelDoc(TempDocumentObserver* observer, DWORD parseFlags);
  ~TempCorvelDoc() override;

  DWORD GetDefaultParseFlags() const override { return parseFlags_; }
  void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) override;
  // Parses with no fix-ups and no document behind the parser; the locked
  // regions, structure cache and document type are left to the caller.
  int ParseFromSource(TLFileWrapper* source, DWORD flags) override;
  int ParseHTMLText(const char16_t* text, int length, DWORD flags) override;
  bool ParsesFromProlog(std::u16string_view prolog, bool whole) override;
  int ParseHTMLStream(PageTextStream& stream, DWORD flags) override;

  BOOL OpenWithErrorCode(LPCTSTR path, int* error);
  BOOL SaveWithErrorCode(LPCTSTR path, int* error);
  int GetErrorCode() const { return errorCode_; }
  // While set, markup is parsed as written: interface-string elements stay
  // elements instead of becoming the texts they name.
  void SetPlainParse(bool plain) { plainParse_ = plain; }

 private:
  DWORD XmlParseFlags() const { return (parseFlags_ & 4) ? 7 : 3; }
  // The markup parse with no fix-ups; parse runs it on the context with the
  // flags.
  template <class Parse>
  int ParseMarkup(DWORD flags, Parse&& parse);

  TempDocumentObserver* observer_;
  int errorCode_ = kTempDocNoError;
  DWORD parseFlags_;
  bool plainParse_ = false;
};

// The open document of a path, else one opened here and closed when the
// object goes.
class DocumentForPath {
 public:
  DocumentForPath() = default;
  DocumentForPath(const CString& path, bool lookupLoad);
  ~DocumentForPath();
  DocumentForPath(const DocumentForPath&) = delete;
  DocumentForPath& operator=(const DocumentForPath&) = delete;

  // Nonzero when a document is available.
  int Open(const CString& path);
  CorvelDoc* GetDocument() const { return document_; }
  bool OpenedHere() const { return opened_; }

 private:
  CorvelDoc* document_ = nullptr;
  bool lookupLoad_ = false;
  bool opened_ = false;
};

// Walks the open page documents.
struct OpenDocumentIterator {
  int position = 0;
};
// 0 at the end.
int GetNextDocument(OpenDocumentIterator& iterator, CorvelDoc** document);
// Every open document's reformatter reloads its settings.
void RefreshAllReformatters();
