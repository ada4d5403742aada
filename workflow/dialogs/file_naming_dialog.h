// The name and folder of a page that is not on the server yet, asked
// before it is published or sent: a name is proposed (from the title when
// the title changed since the page was named), the address the page will
// get is shown, the title may be edited, and on OK the page's draft moves
// to the chosen address.
#pragma once

#include "shell/dialogs/editors/helped_dialog.h"
#include "workflow/dialogs/aux_files_publish_dialog.h"

#include <functional>
#include <memory>
#include <utility>

class CButtonBitmapMasked;
class CStaticHyperlink;
class FileStateManager;

class CFileNamingDialog : public CorvelHelpedDialog {
 public:
  static constexpr UINT kTemplate = 14049;
  static constexpr int kMainText = 10964;
  static constexpr int kNameBox = 10963;
  static constexpr int kFileNameLabel = 10968;
  static constexpr int kAddressLabel = 10969;
  static constexpr int kAddress = 14099;
  static constexpr int kAddressPlace = 10965;
  static constexpr int kTitleLabel = 10970;
  static constexpr int kTitleText = 11135;
  static constexpr int kTitleBox = 10966;
  static constexpr int kShownNameLength = 25;
  static constexpr int kFolderButton = 11128;

  // machine: the window's page-state machine, which follows the page to its
  // new address.
  CFileNamingDialog(CWnd* parent, const CString& pageURL, bool hasNextStep, bool askTitle, const CString& titleKey,
                    bool sendMode, const CString& defaultExtension, FileStateManager* machine,
                    AuxFilesPublishDialog::StepRunner runStep, AuxFilesPublishDialog::AddressDisplay display,
                    AuxFilesPublishDialog::FolderChooser chooseFolder);
  ~CFileNamingDialog() override;

  // Only a page new in its site, placed or not, or one taken along as a
  // dependency, is named here; an empty address stands for the active
  // window's page.
  static bool IsNotNewPage(const CString& address);

  // Shown once instead of the standard text.
  void SetMainText(const CString& text) { mainText_ = text; }
  // Brings the page's editor forward before its draft moves, so that the
  // move acts on the window showing it.
  void SetEditorActivation(std::function<void()> activate) { activateEditor_ = std::move(activate); }
  // The address the page got; empty unless OK.
  const CString& FinalURL() const { return finalURL_; }
  const CString& ProposedURL() const { return pageURL_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnNameChange();
  void OnChooseFolder();

  DECLARE_MESSAGE_MAP()

 private:
  CString ControlText(int id) const;
  // A page from a local file goes straight to the server: false when the
  // name is taken there by a locked file or the server could not be asked.
  bool SettleServerName(CString& newURL, bool& replace);

  CString mainText_;
  bool hasNextStep_;
  bool askTitle_;
  CString startTitle_;
  CString titleKey_;
  CString defaultExtension_;
  CString pageURL_;
  CString pageDraftURL_;
  bool titleModified_ = false;
  CString folder_;
  CString fileName_;
  CString finalURL_;
  bool sendMode_;
  bool ready_ = false;
  FileStateManager* machine_;
  AuxFilesPublishDialog::StepRunner runStep_;
  AuxFilesPublishDialog::AddressDisplay display_;
  AuxFilesPublishDialog::FolderChooser chooseFolder_;
  std::function<void()> activateEditor_;
  std::unique_ptr<CButtonBitmapMasked> folderButton_;
  std::unique_ptr<CStaticHyperlink> addressLink_;
};
