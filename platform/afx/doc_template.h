// Document templates: each joins a document class to the frame and view
// classes that show it, makes the three together and keeps the documents it
// made. A single-document template reuses its one document; a
// multiple-document template makes a new document and frame each time.
#pragma once

#include <vector>

#include "platform/afx/cmd_target.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  ~CDocTemplate() override;

  // Null path: a new untitled document. Null when the document cannot be
  // opened (nothing of it is left) or the frame cannot be made.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual CDocument* CreateNewDocument();
  // A frame holding a new view of the document; null on failure.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  // Brings a document's first frame forward.
  virtual void ActivateDocument(CDocument* pDoc);

  void AddDocument(CDocument* pDoc);
  void RemoveDocument(CDocument* pDoc);
  const std::vector<CDocument*>& GetDocuments() const { return documents_; }
  void CloseAllDocuments(BOOL bEndSession);

  UINT GetResourceId() const { return m_nIDResource; }
  // The parts of the template's resource string, separated by line feeds.
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  // False, with the text empty, when the string or that part is missing.
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
  // Untitled documents are named by this plus a number (the docName part of
  // the resource string when it has one).
  CString m_strDocName = u"Untitled";

 protected:
  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  int m_nUntitledCount = 0;
  CString UntitledName() const;
  // Drops a document that failed to open, with its frame.
  void Discard(CDocument* doc, CFrameWnd* frame);

 private:
  std::vector<CDocument*> documents_;
};

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  using CDocTemplate::CDocTemplate;
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  using CDocTemplate::CDocTemplate;
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};
