// The site window's ear on transfers: while the window lives, every site
// operation's events turn into changes of its local file tree's rows (lock
// owners, the checked-out-by-me mark and picture) and into the answers the
// operation reads back, a page's dependent files among them. The server
// tree holds no rows, so its lookups change nothing.
#pragma once

#include "SiteFTP/transfer/dependents_listener.h"

class CSiteFileView;

class SiteListener : public DependentsListener {
 public:
  SiteListener() = default;
  ~SiteListener() override;
  SiteListener(const SiteListener&) = delete;
  SiteListener& operator=(const SiteListener&) = delete;

 protected:
  int Handle(TransferManager& manager, TransferEvent event) override;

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
};
