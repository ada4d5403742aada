// The CSS styles panel (floating panel 3, "css styles"): a frame that
// follows the active editing view and keeps the index of the class and id
// names its page's sheets define, and a view with the rule tree, the class
// rows (never shown; scripts and the class menus read them) and the attach,
// new, edit and delete buttons. Applying a class or an id to the page's
// selection goes through the panel.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/positions/run_pos.h"
#include "engine/view/commands/editing_command_services.h"
#include "script/api/panels/style_panel.h"
#include "shell/controls/panels/floater_frame.h"
#include "styles-ui/panel/style_class_index.h"

class CButton;
class CImageList;
class CListCtrl;
class CButtonBitmapMasked;
class Rule;
class CAutoToolTipCtrl;
class CorvelDoc;
class CorvelHeaderView;
class CorvelView;
class StyleFolder;
class StyleListView;
class StylePaletteView;

inline constexpr int kStylePanelId = 3;
inline constexpr DWORD kStylePanelHelpTopic = 131353;

// Commands of the panel, its context menu and its buttons.
enum StylePanelCommand : UINT {
  kStyleDuplicateCommand = 32022,
  kStyleDeleteCommand = 32023,
  kStyleNewCommand = 32024,
  kStyleEditCommand = 32025,
  kStyleOpenSheetCommand = 32026,
  kStyleApplyCommand = 32028,
  kStyleAttachButton = 10798,
  kStyleNewButton = 10796,
  kStyleEditButton = 10465,
  kStyleDeleteButton = 10797,
  kStyleApplierModeButton = 10573,
  kStyleEditorModeButton = 10574,
  kStyleClassList = 10463,
  kStyleClassListPartner = 10269,
};

class StylePaletteFrame : public CFloaterFrame {
 public:
  StylePaletteFrame();
  ~StylePaletteFrame() override;

  int GetPanelId() override { return kStylePanelId; }
  CString GetMenuName() override { return u"TLStyleContext"; }
  void OnHelp() override;
  bool OnCreateContent(CREATESTRUCTW* cs, CCreateContext* context) override;
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;
  void OnDocumentClosing(CDocument* document) override;
  // The panel stays usable over a page shown as source; a style sheet's own
  // window has no page sheets to list.
  bool NeedsDesignView(CorvelDoc*) override { return false; }
  bool NeedsDesignViewFor(CorvelDoc* document) override;
  // The index follows the page even while the panel is hidden, so the
  // class menus and scripts read the active page's classes.
  bool ListensWhileVisibleOnly() override { return false; }

  StylePaletteView* View() const { return view_; }
  // The view's window is going.
  void ForgetView() { view_ = nullptr; }
  StyleFolder* GetRootFolder() const { return rootFolder_.get(); }
  CorvelDoc* GetDocument() const { return document_; }
  const StyleClassIndex& Index() const { return index_; }
  // Follows the view's page: its root folder, made again when its sheets
  // changed; the index is rebuilt when the folder differs.
  void SetActiveView(CorvelView* view);
  // The same for the head view of a page's frame.
  void SetActiveHeadView(CorvelHeaderView* view);
  // Refills the index, the class rows and the tree, unless a batch of
  // style changes holds the rebuild.
  void RebuildIndex();
  void LockRebuild() { ++rebuildLock_; }
  void UnlockRebuild();

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ForgetDocument();
  void Follow(CWnd* view, CorvelDoc* document);
  // A library item holds no sheets of its own and a frame for reading only
  // takes no edits: the panel is covered while one is shown and uncovered
  // for the next page, whatever the other panels' state.
  void FollowFrameState(CWnd* view, CorvelDoc* document);
  void Cover(bool covered, bool libraryItem);

  StylePaletteView* view_ = nullptr;  // a child window; deleted with it
  std::shared_ptr<StyleFolder> rootFolder_;
  CorvelDoc* document_ = nullptr;
  CWnd* activeView_ = nullptr;  // compared by identity only
  StyleClassIndex index_;
  int rebuildLock_ = 0;
  bool covered_ = false;
};

class StylePaletteView : public CWnd, public IStylePanel, public IStylesPanelCommands {
 public:
  explicit StylePaletteView(StylePaletteFrame& frame);
  ~StylePaletteView() override;

  BOOL Create(CWnd* parent, const RECT& rect);
  StyleListView* Tree() const { return tree_; }
  int GetMode() const { return mode_; }
  // The tip a button shows; empty without tips.
  CString GetToolTip(UINT buttonId) const;

  StyleFolder* GetRootFolder() const { return frame_.GetRootFolder(); }
  int GetIdCount() const { return static_cast<int>(frame_.Index().IdNames().size()); }
  CString GetIdName(int index) const;
  int GetClassRowCount() const;
  CString GetClassRowText(int row) const;
  int GetClassRowImage(int row) const;
  int GetSelectedClassRow() const;
  void SelectClassRow(int row);
  // The page's selection notices take the class list and its partner
  // control in or out of use.
  void EnableClassList(bool enable);
  CString GetSelectedRuleSelector();

  // Applies attribute = value to the page's selection (see style_apply.h);
  // the class rows follow the selection afterwards.
  void ApplyStyle(int attributeId, const CString& value, bool newSpan);
  // The CSS form of bold (24) and italic (144) taken off the selection.
  void ApplyStyleAttribute(int attributeId, const CString& value);
  void ApplyIdByIndex(int n);
  void ApplyClassByIndex(int n);

  // The class rows again (when the class names changed) and the tree.
  void Refill();
  void RefreshClassList();
  void SyncClassListSelection();
  // The page's selection moved: the class rows follow it and the tree's
  // choice of sheet is let go.
  void OnDocumentSelection(const RunRange& range, DWORD changes);
  void UpdateButtons() override;
  bool IsButtonEnabled(UINT id);

  // The panel's commands.
  void CreateNewStyle();
  void DuplicateSelected();
  void DeleteSelected();
  void EditSelected();
  void OpenSelectedSheet();
  void ApplySelected();

  // IStylePanel
  int ClassNameCount() override { return static_cast<int>(frame_.Index().ClassNames().size()); }
  CString ClassName(int index) override;
  int RowCount() override { return GetClassRowCount(); }
  CString RowText(int row) override { return GetClassRowText(row); }
  int SelectedRow() override { return GetSelectedClassRow(); }
  CString SelectedClassName() override;
  StyleFolder* Folder() override { return GetRootFolder(); }
  CWnd* View() override { return this; }
  bool IsEditButtonEnabled() override;
  bool IsDeleteButtonEnabled() override;
  bool CanRename(const CString& className) override;
  bool CanDuplicate() override;
  bool CanApply() override;
  void RenameSelectedStyle(const CString& className, CorvelDoc* page, int flag) override;
  void AttachStyleSheet() override;

  // IStylesPanelCommands
  int ClassCount() override { return ClassNameCount(); }
  void SelectClass(int index) override { SelectClassRow(index); }
  void ApplyCurrentClass() override;
  int IdNameCount() override { return GetIdCount(); }
  CString IdName(int index) override { return GetIdName(index); }
  bool HasCurrentElement() override { return false; }
  void SetCurrentElementId(const CString& name, bool shift) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  // The view goes with its window, as the tree does.
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()

 private:
  bool CreateClassList();
  void LayoutControls(int cx, int cy);
  void UpdateModeButtons();
  void AddToolTips();
  // The Edit button names what it edits: a sheet or a style.
  void SetEditToolTip(const CString& text);
  // The selected entry is a rule: its plain class or id name.
  bool GetSelectedRuleName(CString& name, bool& isClass);
  Rule* SelectedRule(StyleFolder*& folder);
  // The sheet file chosen in the tree (the sheet holding the chosen rule),
  // or null for nothing chosen, the page itself or a sheet inside it.
  StyleFolder* SelectedSheetFile();
  static bool ShiftHeld();

  StylePaletteFrame& frame_;
  StyleListView* tree_ = nullptr;  // a child window; deletes itself
  std::vector<std::unique_ptr<CButtonBitmapMasked>> buttons_;
  std::vector<std::unique_ptr<CButton>> modeButtons_;
  std::unique_ptr<CAutoToolTipCtrl> toolTips_;
  // Never shown: the class rows scripts and the class menus read.
  std::unique_ptr<CListCtrl> classList_;
  std::unique_ptr<CImageList> classPictures_;
  std::unique_ptr<CWnd> classListPartner_;
  int mode_ = 1;
  RunRange storedRange_;
};

// The panel when it is made; null before.
StylePaletteFrame* GetStylePaletteFrame();
StylePaletteView* GetStylePaletteView();
// Rebuilds the panel's index when it shows the folder or a folder inside
// it.
void RefreshStylePaletteForFolder(StyleFolder* folder);
// The panel class, the script and editing-command slots it answers.
void InstallStylePanel();
void RemoveStylePanel();
