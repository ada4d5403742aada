// The new pages a draft links to, shown before the draft is published or
// sent: each is proposed at an address in the site (its own, or a free one
// made from its title beside the draft), may be renamed, and on OK is
// moved to its address. The caller decides whether to show it and gathers
// the draft's files again when anything moved.
#pragma once

#include <memory>
#include <vector>

#include "SiteManager/drafts/draft_dependents.h"
#include "shell/dialogs/editors/helped_dialog.h"
#include "workflow/dialogs/fsm_op.h"

// A new page the draft links to (not a file used inside it): what the
// dialog lists.
bool IsOfferedDependent(const DependentFile& record);
bool HasOfferedDependents(const DependentFileList& records);

class CButtonBitmapMasked;
class CStaticHyperlink;
class ThumbnailBrowserView;

class AuxFilesPublishDialog : public CorvelHelpedDialog {
 public:
  static constexpr UINT kTemplate = 14019;
  static constexpr int kTopDescription = 11127;
  static constexpr int kList = 11136;
  static constexpr int kNameBox = 10963;
  static constexpr int kAddress = 14069;
  static constexpr int kAddressPlace = 11133;
  static constexpr int kAddressLabel = 10969;
  static constexpr int kFileNameLabel = 10968;
  static constexpr int kPagesLabel = 10970;
  static constexpr int kPreviewLabel = 11134;
  static constexpr int kPreviewFrame = 11125;
  static constexpr int kShownNameLength = 25;
  // The workflow's step runner: reports failures, answers 0 on success.
  using StepRunner = int (*)(FSMOp& op, UINT boxFlags);
  // The friendly form of an address for display.
  using AddressDisplay = CString (*)(const CString& address);
  // A folder of the site chosen, starting at the address; false when the
  // user chose none.
  using FolderChooser = bool (*)(const CString& start, CString& chosen);
  static constexpr int kFolderButton = 11128;

  AuxFilesPublishDialog(const CString& pageTitle, DependentFileList* records, CWnd* parent, bool sendMode,
                        const CString& pageExtension, StepRunner runStep, AddressDisplay display,
                        FolderChooser chooseFolder);
  ~AuxFilesPublishDialog() override;

  void SetPageURL(const CString& address) { pageURL_ = address; }
  bool HasFilesToPublish() const;
  // Send mode: new pages of other sites than the draft's are dropped once
  // the user agrees; false when the user declined (nothing changed).
  bool KeepSendableRecords();
  bool WasChanged() const { return changed_; }

  // The rows' addresses where the files lie and where they will go.
  const std::vector<CString>& SourceAddresses() const { return sourceAddresses_; }
  const std::vector<CString>& ProposedAddresses() const { return proposedAddresses_; }
  // What the preview shows; empty without one.
  CString PreviewedAddress() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* message) override;
  void OnSelectionChange();
  void OnNameChange();
  void OnChooseFolder();

  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  void AddRow(CString address);
  bool ValidateNameEdit();
  void PutNameBack(const CString& name);
  CString NameBoxText() const;
  void SelectRow(int row);
  void CreatePreview();
  bool ShowPreview(const CString& address);

  CString pageTitle_;
  CString pageExtension_;
  DependentFileList* records_;
  bool hasRows_ = false;
  int currentRow_ = -1;
  int previousRow_ = -1;
  bool changed_ = false;
  bool nameDirty_ = false;
  CString currentFolder_;
  CString pageURL_;
  bool initialised_ = false;
  std::vector<int> relocated_;
  // A folder was picked for the row and its name not checked there yet.
  bool folderChosen_ = false;
  std::vector<CString> sourceAddresses_;
  std::vector<CString> proposedAddresses_;
  bool sendMode_;
  StepRunner runStep_;
  AddressDisplay display_;
  FolderChooser chooseFolder_;
  std::unique_ptr<ThumbnailBrowserView> preview_;
  std::unique_ptr<CButtonBitmapMasked> folderButton_;
  std::unique_ptr<CStaticHyperlink> addressLink_;
};
