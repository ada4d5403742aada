// CDocument: the framework document. It keeps the title, the path name, the
// modified flag and the views that show it; opening and saving go through
// the virtual operations a document class overrides.
#pragma once

#include <vector>

#include "platform/afx/cmd_target.h"
#include "platform/base/cstring.h"

class CArchive;
class CDocument;
class CException;

// The framework view: only what a document needs to keep its view list.
class CView : public CCmdTarget {
  DECLARE_DYNAMIC(CView)

 public:
  CDocument* GetDocument() const { return m_pDocument; }
  // Told by UpdateAllViews; a view repaints what the hint names.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // The title becomes the file name of the path.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  void AddView(CView* pView);
  void RemoveView(CView* pView);
  const std::vector<CView*>& GetViews() const { return m_views; }
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

  virtual BOOL OnNewDocument();
  // Reads the file through Serialize; FALSE (content deleted, error
  // reported) when it cannot be opened or read.
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  // Writes the file through Serialize; FALSE when it cannot be written.
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual void OnChangedViewList() {}
  // Keeps the text of the last failed open or save for the caller to show.
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving);

  const CString& GetLastError() const { return m_strLastError; }

  BOOL m_bAutoDelete = TRUE;

 protected:
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  CString m_strLastError;

 private:
  std::vector<CView*> m_views;
};
