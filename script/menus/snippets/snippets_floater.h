// The snippets panel as the panel manager hosts it: the tree list over the
// Snippets folder, with the panel's buttons in a row beneath it.
#pragma once

#include <memory>
#include <vector>

#include "shell/controls/panels/floater_frame.h"

class CButton;
class SnippetTreeView;
class SnippetsPanel;

inline constexpr int kSnippetsPanelId = 17;

class SnippetsFloater : public CFloaterFrame {
 public:
  SnippetsFloater();
  ~SnippetsFloater() override;

  // Null until the panel's window is made.
  SnippetTreeView* TreeView() const { return view_; }
  SnippetsPanel* Panel() const { return panel_.get(); }
  // The button of a command id; null when there is none.
  CButton* Button(UINT commandId) const;

  int GetPanelId() override { return kSnippetsPanelId; }
  bool OnCreateContent(CREATESTRUCTW* cs, CCreateContext* context) override;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void Layout(int cx, int cy);
  // Insert follows the panel's Insert state; Rename and Remove need a
  // selection.
  void UpdateButtons();

  SnippetTreeView* view_ = nullptr;  // a child window; deletes itself
  std::unique_ptr<SnippetsPanel> panel_;
  std::vector<std::unique_ptr<CButton>> buttons_;
};

// The ids of the panel's buttons.
inline constexpr UINT kSnippetInsertCommand = 1001;
inline constexpr UINT kSnippetNewSnippetCommand = 1002;
inline constexpr UINT kSnippetNewFolderCommand = 1003;
inline constexpr UINT kSnippetRenameCommand = 1004;
inline constexpr UINT kSnippetRemoveCommand = 1005;
