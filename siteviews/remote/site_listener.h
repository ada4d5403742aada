// The site window's ear on transfers: while the window lives, every site
// operation's events turn into changes of its local file tree's rows (lock
// owners, the checked-out-by-me mark and picture, dates, new rows), of the
// window (status text, redrawing, active view) and of the pages open on the
// files, and into the answers the operation reads back, a page's dependent
// files among them. The server tree holds no rows, so its lookups change
// nothing.
#pragma once

#include "SiteFTP/transfer/dependents_listener.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CFileView;
class CSiteFileView;
class CView;
class CWnd;

class SiteListener : public DependentsListener {
 public:
  SiteListener() = default;
  ~SiteListener() override;
  SiteListener(const SiteListener&) = delete;
  SiteListener& operator=(const SiteListener&) = delete;

 protected:
  int Handle(TransferManager& manager, TransferEvent event) override;

 public:
  // The row's date as that text (its cached file time forgotten), shown
  // where the view has its modified column.
  static void SetRowModifiedText(CFileView& view, int row, const CString& text);

 private:
  // How a check-out event writes a row: the flag's source, whether both
  // key forms are written, and the picture.
  enum class Mark { kByOwner, kSet, kCleared };
  struct CheckOutWrite {
    Mark mark;
    bool clear;
    bool bothForms;
    bool prefixedFallback;
    bool picture;
  };
  void WriteCheckOut(TransferManager& manager, const CheckOutWrite& how);
  void WriteRow(CSiteFileView& view, int row, const TransferManager& manager, const CheckOutWrite& how);
  void AnswerCheckedOutByMe(TransferManager& manager);
  void AnswerFolderListed(TransferManager& manager);
  void TakeOverOwnLocks(TransferManager& manager);
  // A server configuration's new item as a row under its listed folder.
  void AddPutServerRow(TransferManager& manager);
  // A got file's row: its new date, or a new row under its listed folder
  // marked when the get checked it out.
  void ShowGotFile(TransferManager& manager, bool toFolder);
  // Server items and folders just made, as rows of a server configuration.
  void AddNamedServerRow(TransferManager& manager);
  void AddServerFolderRow(TransferManager& manager);
  // A local file or folder just made, as a row under its listed folder.
  void AddLocalItemRow(TransferManager& manager, bool bySite);
  void ShowFileTimes(TransferManager& manager);
  void ShowDateText(TransferManager& manager);
  void RefreshChangedPictures();
  // The window's side: status text, redrawing, active view, connection.
  bool HandleWindowEvent(TransferManager& manager, int event);
  bool HandleDocumentEvent(TransferManager& manager, int event);
  void KeepActiveView(TransferManager& manager);
  void GiveActiveViewBack(TransferManager& manager);
  void EditSiteAfterFailedConnect();
  void ConnectionLost(TransferManager& manager);

  CString savedStatusText_;
  CorvelDoc* document_ = nullptr;
  bool savedLocalRedraw_ = true;
  bool savedRemoteRedraw_ = true;
  CView* savedActiveView_ = nullptr;
  CWnd* savedFocusWindow_ = nullptr;
};
