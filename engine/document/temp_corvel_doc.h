// TempCorvelDoc: a page document without views, made by code that needs the
// run tree of a file (site updates, configuration lists, checks) and freed
// by it. Load and save failures are not shown: they are kept as an error
// code and told to an optional observer.
#pragma once

#include "engine/document/cz_corvel_doc.h"

class CException;
class TempCorvelDoc;

class TempDocumentObserver {
 public:
  virtual ~TempDocumentObserver() = default;
  virtual void OnLoadSaveError(LPCTSTR path, CException* e, BOOL saving, UINT defaultMessageId,
                               TempCorvelDoc* document) = 0;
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

  BOOL OpenWithErrorCode(LPCTSTR path, int* error);
  BOOL SaveWithErrorCode(LPCTSTR path, int* error);
  int GetErrorCode() const { return errorCode_; }

 private:
  TempDocumentObserver* observer_;
  int errorCode_ = kTempDocNoError;
  DWORD parseFlags_;
};
