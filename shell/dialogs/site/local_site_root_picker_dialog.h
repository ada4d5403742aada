// The question which folder is the root of a local page's site: the page's
// folders shown as a tree, the proposed root selected.
#pragma once

#include <memory>

#include "SiteFTP/definitions/local_sites/site_root_picker.h"
#include "shell/controls/trees/hierarchical_tree_control.h"
#include "shell/controls/trees/tree_pictures.h"
#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kLocalSiteRootPickerTemplate = 14042;
constexpr int kLocalSiteRootPlaceholderId = 11221;
constexpr int kLocalSiteRootTreeId = 100;
constexpr int kLocalSiteRootFolderPicture = 6203;
constexpr DWORD kLocalSiteRootHelpTopic = 145114;

class LocalSiteRootPickerDialog : public CorvelDialog {
 public:
  explicit LocalSiteRootPickerDialog(CWnd* parent);
  ~LocalSiteRootPickerDialog() override;

  BOOL OnInitDialog() override;
  // The folders from the top down to the selected one, each with its
  // backslash; a path without a drive is a network path ("\\" first).
  // Nothing happens without a selection.
  void OnOK() override;

  HierarchicalTreeControl* GetTree() const { return tree_.get(); }

  // Set by the caller.
  CString fullPath;
  CString proposedRoot;
  // The result after OK.
  CString chosenRoot;
  // The tree level of the proposed root.
  int proposedLevel = -1;

 protected:
  void OnTreeSelectionChanged();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void FillTree();
  void SelectLastItem();

  std::unique_ptr<HierarchicalTreeControl> tree_;
  TreePictures pictures_;
};

// Asks with the dialog over the active window, for as long as it lives.
class LocalSiteRootDialogPicker : public LocalSiteRootPicker {
 public:
  LocalSiteRootDialogPicker() : former_(GetLocalSiteRootPicker()) { SetLocalSiteRootPicker(this); }
  ~LocalSiteRootDialogPicker() override { SetLocalSiteRootPicker(former_); }
  LocalSiteRootDialogPicker(const LocalSiteRootDialogPicker&) = delete;
  LocalSiteRootDialogPicker& operator=(const LocalSiteRootDialogPicker&) = delete;

  bool PickRoot(const CString& fullPath, const CString& proposedRoot, CString& chosenRoot) override;

 private:
  LocalSiteRootPicker* former_;
};
