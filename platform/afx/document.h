// CDocument: the framework document. It keeps the title, the path name, the
// modified flag and the views that show it; opening and saving go through
// the virtual operations a document class overrides. Commands reach it from
// its views and go on to its template.
#pragma once

#include <vector>

#include "platform/afx/cmd_target.h"
#include "platform/base/strings/cstring.h"

class CArchive;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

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
  // Destroys the frames of its views, empties the document and, for a
  // document its template made and m_bAutoDelete, deletes it.
  virtual void OnCloseDocument();
  // Whether the frame may close: asks SaveModified unless another frame
  // still shows the document.
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  // TRUE when the document may be discarded; the program's documents ask
  // the user in their own override.
  virtual BOOL SaveModified() { return TRUE; }
  virtual void PreCloseFrame(CFrameWnd*) {}
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  // The document first, then its template.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  virtual void DeleteContents() {}
  // A document its template made closes when its last view goes (when
  // m_bAutoDelete); others only hear of the change.
  virtual void OnChangedViewList();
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
  friend class CDocTemplate;
  std::vector<CView*> m_views;
  CDocTemplate* m_pDocTemplate = nullptr;
};
