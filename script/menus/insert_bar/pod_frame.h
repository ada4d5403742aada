// The insert bar panel: builds the bar from the objects folder, lets the
// user choose the category shown (from its picker, or from the container's
// tabs in tab mode), keeps the buttons' states in step with the editor and
// remembers its settings.
#pragma once

#include <memory>

#include "engine/model/history/edit_listener.h"
#include "platform/base/collections/afxcoll.h"
#include "shell/controls/panels/floater_frame.h"

class CorvelDoc;
class CPodDoc;
class CPopupTrack;
class CPodView;
class PodMainView;
struct EditListenerNode;

constexpr int kInsertBarPanelId = 1;
constexpr UINT kToggleTabsCommand = 23500;
constexpr UINT kFirstPickerCommand = 23501;
constexpr UINT kPickerCommandLimit = 23599;
constexpr UINT kScrollBackCommand = 10474;
constexpr UINT kScrollForwardCommand = 10471;
constexpr UINT kReloadExtensionsCommand = 32052;
constexpr UINT kFirstInsertBarCommand = 22000;
constexpr UINT kLastInsertBarCommand = 22999;
constexpr const char16_t* kInsertPanelDefaults = u"Insert Panel Defaults";
constexpr int kInsertBarDefaultWidth = 640;
constexpr int kInsertBarDefaultHeight = 34;
constexpr DWORD kInsertBarHelpContext = 131659;

class CPodFrame : public CFloaterFrame, public EditListener {
 public:
  CPodFrame();
  ~CPodFrame() override;

  // The insert bar in the objects folder; commands from the first id.
  void RebuildInsertBar(const CString& objectsFolder, UINT firstCommandId);
  void ReloadInsertBar();
  void SelectCategory(const CString& displayName);
  void SelectCategoryByFolderName(const CString& folderName);
  void ShowActiveCategory(const CString& displayName);
  void UpdateInsertBarConditions();
  void FillCategoryPicker();
  void LayoutInsertBarFrame();

  // For the panel's container.
  void AddShowAsMenuItem(CMenu* menu);
  void EnableShowAsMenuItem(CMenu* menu);
  SIZE GetInsertBarDefaultSize();

  // Whether drawing-tool modes may be left now (not inside a selection
  // notification).
  bool MayCancelTracking() const { return cancelTrackingAllowed_; }
  bool UsesTabs() const { return useTabs_; }
  CPodDoc* Doc() const { return podDoc_.get(); }
  CPodView* ButtonView() const { return buttonView_; }
  CPopupTrack* Picker() const { return picker_; }
  const CString& ActiveName() const { return activeName_; }
  int ChangedBits() const { return changedBits_; }
  UINT NextPickerId() const { return nextPickerId_; }
  CorvelDoc* WatchedDoc() const { return watchedDoc_; }

  // CFloaterFrame
  int GetPanelId() override { return kInsertBarPanelId; }
  CString GetTitle() override;
  void OnHelp() override;
  void AdjustSize(SIZE& out, SIZE proposed) override;
  void SetDisabledState(int disable, int overlayValue, int byDocument, int forced, int byBrowser) override;
  bool OnCreateContent(CREATESTRUCTW* cs, CCreateContext* context) override;
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // EditListener: an edit of the watched document changes the facts the
  // conditions read.
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange&, int) override;
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  LRESULT OnMouseActivate(WPARAM, LPARAM);
  LRESULT OnShowPanel(WPARAM shown, LPARAM status);
  LRESULT OnNonClientSize(WPARAM, LPARAM);
  void OnToggleTabs();
  void OnPickerCommand(UINT id);
  // A button's command id, as the document windows hand on its shortcut.
  void OnInsertBarCommand(UINT id);
  void OnScrollBack();
  void OnScrollForward();
  void OnReloadExtensions();
  DECLARE_MESSAGE_MAP()

 private:
  void Scroll(bool forward);
  void CancelViewPress();
  void LeaveDrawingTool();
  void WatchDocument(CorvelDoc* document);
  // The standard disabled step stands unless an editing frame shows an
  // editable page and does not disable panels.
  bool KeepsEnabledForActiveFrame();

  std::unique_ptr<CPodDoc> podDoc_;
  CPodView* buttonView_ = nullptr;
  PodMainView* mainView_ = nullptr;
  CPopupTrack* picker_ = nullptr;
  RECT pickerRect_{0, 0, 0, 0};
  CString activeName_;
  CString panelTitle_;
  bool useTabs_ = false;
  UINT toggleId_ = kToggleTabsCommand;
  UINT nextPickerId_ = kFirstPickerCommand;
  int showIfFlags_ = 0;
  int changedBits_ = 0;
  bool cancelTrackingAllowed_ = true;
  CorvelDoc* watchedDoc_ = nullptr;
  EditListenerNode* editListenerId_ = nullptr;
};

// The panel that shows the insert bar; null when there is none.
CPodFrame* GetInsertBarFrame();

// What a script's reload requests do to the insert bar; false when there is
// none, so a requested reload stays pending until there is.
bool ReloadInsertBarExtensionsOfScripts();
bool RebuildInsertBarObjectsOfScripts();
