// The attach style sheet dialog: the address of an existing sheet file (the
// site's recently attached sheets offered), attached to the page by a LINK
// element or by an @import rule, with a preview of the page with the sheet
// attached before OK.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelDoc;
class CSiteInfo;
class StyleFolder;

// The most recently attached sheets a site keeps.
inline constexpr std::size_t kRecentStyleSheetLimit = 15;

// The address list of the dialog from a site's recent entries: web
// addresses as they are, local entries as links relative to the page
// (file addresses when the page has none); an entry that a listed one
// begins with (case ignored) is left out.
std::vector<CString> StyleAttachAddressList(const std::vector<CString>& recent, const CString& documentURL,
                                            const CString& siteRootURL);
// Moves the entry to the top of the recent list, at most 15 kept.
void RememberAttachedStyleSheet(std::vector<CString>& recent, const CString& entry);
// An unsaved page cannot take a document-relative address.
bool IsAttachAddressAccepted(const CString& address, bool documentHasURL);
// Import mode only: the folder's page is a sheet, or it is a ".css" file.
bool StyleAttachImportOnly(StyleFolder& folder);

// The sample style sheets dialog the attach dialog's link opens, installed
// by the application: for the folder that takes the sheet and the attach
// mode (import set: @import), the local path of the sample copied into the
// site; false on Cancel.
// The site's file view fetches a sheet of the site (a local path inside its
// root folder) before it is attached, for sites that send changed files
// to the server.
struct StyleAttachNeighbours {
  bool (*chooseSampleSheet)(CWnd* parent, StyleFolder& folder, bool import, CString& path) = nullptr;
  void (*fetchSiteSheet)(CSiteInfo& site, const CString& path) = nullptr;
};
StyleAttachNeighbours& GetStyleAttachNeighbours();

struct StyleAttachChoice {
  CString address;
  int mode = 0;  // 0 link, 1 import
};

class StyleAddImportDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 574;
  static constexpr int kLinkButton = 10338;
  static constexpr int kImportButton = 10339;
  static constexpr int kAddressBox = 10421;
  static constexpr int kBrowseButton = 10050;
  static constexpr int kPreviewButton = 10573;
  static constexpr int kSampleSheetsLink = 11122;

  StyleAddImportDialog(CWnd* parent, StyleFolder& folder);
  ~StyleAddImportDialog() override;

  // Cancel at once for a linked sheet whose file cannot be opened.
  INT_PTR DoModal() override;

  const CString& GetAddress() const { return address_; }
  int GetMode() const { return mode_; }
  // Whether the Preview and OK buttons are enabled for the current text.
  bool CanPreview();
  bool CanAccept();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString AbsoluteAddress(const CString& address) const;
  CString LocalPathOf(const CString& address) const;
  StyleFolder* ReceivingFolder() const;
  bool AlreadyAttached(const CString& path);
  void Preview();
  void UndoPreview();
  void Browse();
  void ChooseSampleSheet();
  void UpdateButtonStates();
  CSiteInfo* Site() const;
  // The page's view mode: 0 design, 1 browse; -1 without a frame.
  int ViewMode() const;
  void SetViewMode(int mode);

  StyleFolder& folder_;
  CorvelDoc* document_ = nullptr;
  CString address_;
  int mode_ = -1;
  int previewMode_ = 2;
  CString previewedAddress_;
  bool previewing_ = false;
  int savedViewMode_ = -1;
  CComboBox addressBox_;
};

// Runs the dialog for the panel's attach command; false on Cancel.
bool RunAttachStyleSheetDialog(CWnd* parent, StyleFolder& folder, StyleAttachChoice& choice);
