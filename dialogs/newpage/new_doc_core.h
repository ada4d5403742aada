// The engine of every place a new page is made: the new-page dialog and the
// link dialog's new-page mode. It owns no dialog: the host hands it
// placeholder controls, over which it shows the tree of everything a page
// can be made from (per site, and for files outside every site), the chosen
// entry's description and preview, and it makes the page through the
// page-state machine, relative to the page the host was opened over.
#pragma once

#include <list>
#include <memory>

#include "dialogs/links/link_dialog_neighbours.h"
#include "dialogs/newpage/new_page_items.h"
#include "platform/afx/wnd.h"

class CorvelDoc;
class CSiteInfo;
class CSftTree;

class NewCZDocCore : public LinkNewPageCore {
 public:
  static constexpr UINT kTreeId = 100;

  NewCZDocCore();
  ~NewCZDocCore() override;
  NewCZDocCore(const NewCZDocCore&) = delete;
  NewCZDocCore& operator=(const NewCZDocCore&) = delete;

  // The description and preview made over their slots and owned here;
  // false when a slot is missing.
  bool CreateControls(CWnd* host, UINT templateId, const CString& basePage, CWnd* treeSlot, CWnd* previewSlot,
                      CWnd* descriptionSlot, CWnd* noPreviewText);
  void AttachControls(CWnd* host, unsigned hostId, CWnd* treeSlot, ThumbnailBrowserView* preview,
                      CStaticHyperlink* description, CWnd* noPreviewText, CWnd* previewFrame,
                      const CString& basePage) override;
  // The tree made afresh from the site list (after templates changed).
  void Rebuild();

  bool OnItemSelected() override {
    bool titleEditable = true;
    return OnItemSelected(titleEditable);
  }
  // Shows the chosen entry; whether a page can be made from it and whether
  // its title may be typed.
  bool OnItemSelected(bool& titleEditable);
  void OnToggleItem() override;
  // The site of the row's top heading; -1 for the files outside every site.
  int GetItemSiteIndex(int row) const;
  bool CanCreate(const NewPageItem& item, int siteIndex, int& reason, bool checkFrameset);
  // True when the page was made; settingsChanged when the role changed
  // under the dialog and the host should close.
  bool CreatePage(const CString& title, bool& settingsChanged) override;
  void FollowLink(const CString& address) override;
  // The chosen row is where the next tree opens.
  void SaveSelection();
  CString CreatedAddress() const override { return created_; }
  CWnd* Tree() override;

  int RowCount() const;
  NewPageItem* ItemAt(int row) const;
  int SelectedRow() const;
  void SelectRow(int row);
  bool RowUsable(int row) const;
  // The process-wide last choice, -1 before any.
  static int LastSelection();

 private:
  struct Row {
    NewPageItem* item = nullptr;
    bool usable = false;
  };

  void FillTree(const std::vector<NewPageItem*>& items, int insertAt, bool selectPreferred, int siteIndex);
  void ExpandCurrentSite();
  void RestoreSelection();
  Row* RowRecord(int row) const;
  int BaseSiteIndex() const;
  bool IsBaseSite(int siteIndex) const;
  void ShowNoPreview(const char16_t* key);
  void ShowPreview(const NewPageItem& item);
  bool CreateSelected(const NewPageItem& item, int siteIndex, const CString& title, bool titleEditable,
                      bool& settingsChanged);
  bool ChooseSiteAddress(const NewPageItem& item, int siteIndex, CSiteInfo& site, const CString& title,
                         CString& address, bool& settingsChanged);
  bool CreateOutsideFile(const NewPageItem& item, const CString& title, bool titleEditable);
  bool ChooseOutsideFile(const NewPageItem& item, const CString& title, CString& path);

  CWnd* host_ = nullptr;
  std::unique_ptr<CSftTree> tree_;
  CWnd* treeSlot_ = nullptr;
  ThumbnailBrowserView* preview_ = nullptr;
  std::unique_ptr<ThumbnailBrowserView> ownPreview_;
  CStaticHyperlink* description_ = nullptr;
  std::unique_ptr<CStaticHyperlink> ownDescription_;
  CWnd* noPreviewText_ = nullptr;
  CWnd* previewFrame_ = nullptr;
  NewPageItemList items_;
  std::list<Row> rows_;
  CorvelDoc* scriptDocument_ = nullptr;
  CString basePage_;
  CString created_;
  RECT previewArea_{};
  RECT treeArea_{};
};

// A link clicked in a dialog's description, handed to the main window's
// workspace.
void FollowLinkInMainWindow(const CString& address);
