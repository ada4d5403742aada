// The new-page page of the link dialog: a page made on the spot from a
// starter page by the new-page core, linked once made.
#pragma once

#include <memory>

#include "dialogs/links/link_dialog_neighbours.h"
#include "dialogs/links/link_property_view.h"

class CZLinkNewDocumentView : public CZLinkPropertyView {
 public:
  static constexpr UINT kPageId = 14021;
  static constexpr UINT kTreeSlot = 10940;
  static constexpr UINT kTitleBox = 10945;

  explicit CZLinkNewDocumentView(const LinkPreviewControls& preview);
  ~CZLinkNewDocumentView() override;

  BOOL InitPage() override;
  bool Activate() override;
  bool Validate() override;
  CString GetLinkAddress() override;
  // An existing link is never one of a page still to be made.
  bool TakeAddress(const CString&) override { return false; }
  bool FocusMain() override;
  bool EnablesOK() override { return usable_; }
  bool EnablesAddress() override { return false; }
  bool EnablesAnchor() override { return false; }
  void RefreshPreview() override { RereadSelection(); }
  CWnd* GetFirstControl() override;
  CWnd* GetLastControl() override { return GetDlgItem(kTitleBox); }

  // The core re-reads its chosen entry; OK follows whether it is usable.
  void RereadSelection();
  // The page made by the first successful OK, kept for any later OK.
  bool HasMadePage() const { return !madeAddress_.IsEmpty(); }

 protected:
  void OnTitleChanged();
  // The tree tells its owner of a new choice and of clicks on an entry's
  // box (or double clicks) through WM_COMMAND.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDescriptionLink(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<LinkNewPageCore> core_;
  bool usable_ = true;
  CString madeAddress_;
};
