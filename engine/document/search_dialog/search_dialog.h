// SearchDialog: the modeless find/replace window. It holds no search logic:
// the search context hands it a query (condition runs and a replace record),
// reads its boxes and texts, and hears every button as a numbered
// notification. The dialog turns the condition runs into rows of controls
// and back, and keeps its size and place in the settings.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/document/search/search_context.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/afx_dialog.h"

struct Run;
class RunFactory;
namespace pl {
class Profile;
}

constexpr UINT kSearchDialogTemplate = 21006;
// Posted so that the rows are rebuilt after the current notification.
constexpr UINT kRebuildRowsMessage = 0x17B1;

// Multi-line edit boxes of the dialog: Shift+Enter puts a line break at the
// caret instead of pressing the default button.
class CSearchDialogEdit : public CEdit {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// One row of the query: up to four controls left to right, and the run.
struct QueryRow {
  CWnd* controls[4] = {};
  int ids[4] = {};
  Run* run = nullptr;
  int LastColumn() const;
};

// A control that is hidden while the window's height changes.
struct CtlInfo {
  CWnd* control = nullptr;
  bool visibleBefore = false;
  int top = 0;
};

using SearchNotifyFn = void (*)(int code, void* context);

// What the application lends the dialog: its folder chooser (owner, title,
// start folder; false when cancelled) and its help operation (topic,
// command). Either may be empty, and the button then does nothing.
struct SearchDialogServices {
  std::function<bool(HWND owner, const CString& title, const CString& start, CString* chosen)> chooseFolder;
  std::function<void(DWORD topic, UINT command)> showHelp;
  static SearchDialogServices& Get();
};

class SearchDialog : public CDialog, public ISearchDialog {
 public:
  SearchDialog();
  ~SearchDialog() override;

  // Where the window's size and place are kept; set before Create.
  void SetSettings(const pl::Profile* settings) { settings_ = settings; }
  BOOL Create(SearchNotifyFn notify, void* context, bool findOnly, bool restrictFirst, int word1, bool restrictSecond,
              int word2, const CString& folder, RunFactory* factory, Run* queryRoot, ReplaceRecord* replace, bool show);

  // A notification function that hands the code to a SearchContext.
  static void NotifySearchContext(int code, void* context);

  // Escape anywhere in the window closes it.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- read by the search context ----
  bool GetMatchCase();
  bool GetIgnoreWhitespace();
  bool GetUseRegExp();
  bool GetWholeWord();
  void GetFolderPath(CString& out);
  void UpdateWholeWordBox();
  void UpdateIgnoreWhitespaceBox();
  void OnRegExpClicked();
  void EndWholeWordOverride();
  void StoreRowsToQuery(bool* changed = nullptr);
  void AddConditionRow();
  void RemoveConditionRow();

  // ---- ISearchDialog ----
  bool IsVisible() override { return m_hWnd && IsWindowVisible(); }
  bool IsBusy() override { return busy_; }
  void BringToTop() override;
  void Activate() override;
  void Destroy() override { DestroyWindow(); }
  void RaiseNotice() override {}
  void OnQueryLoaded() override {}
  SearchOptions GetOptions() override;
  void ShowOptions(const SearchOptions& options) override;
  void RebuildRows() override;
  void FocusFirstField() override;
  void ClearReplaceText() override;
  CString SetFindText(const CString& text) override;
  CString WrapWholeWord(const CString& text) override;
  void BeginWholeWordOverride() override;
  void SetStatusText(const CString& text) override;
  void SetScopeLabel(const CString& text) override;
  void EnableButtons(int findNext, int replace, int replaceAll) override;
  void BeginBusy() override;
  void EndBusy() override;
  int AddResultItem(const CString&, const CString&, int, int, int, int, bool) override { return -1; }
  CString GetResultItemText(int) override { return CString(); }
  void Repaint() override { Invalidate(); }
  void MarkSetUpByScript() override { setUpByScript_ = true; }

  // ---- scripts ----
  bool IsSetUpByScript() const { return setUpByScript_; }
  // The selection pick-up: a searcher of the context reads the active
  // editing view's selected text into text, and the dialog keeps the
  // searcher's range. False without a view or when the text is empty.
  bool PickUpSelection(SearchContext& context, ISearchView* view, CString* text);
  // Where the last pick-up found the selection (no range before one).
  const RunRange& PickedRange() const { return pickedRange_; }
  // The search callback: a notification function whose commands the
  // context runs recorded, as a script's are.
  static void RecordedSearchCallback(int code, void* context);

  // ---- state the tests read ----
  const std::vector<QueryRow>& Rows() const { return rows_; }
  CWnd* ActionList() const { return actionList_.get(); }
  CWnd* ActionParameter(int id) const;
  int CurrentHeight() const { return currentHeight_; }
  int MinimumHeight() const { return minHeight_; }
  int MinimumWidth() const { return minWidth_; }
  static void PlaceByPercent(CWnd* control, int x0, int x1, int p, int q);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnClose(); }
  void OnClose() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnRebuildMessage(WPARAM, LPARAM);
  LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);

  void OnFindNext() { RunAction(kSearchFindNext); }
  void OnReplace() { RunAction(kSearchReplace); }
  void OnReplaceAll();
  void OnFindAll();
  void OnSaveQuery();
  void OnLoadQuery() { Notify(kSearchLoadQueryFile); }
  void OnHelp();
  void OnCloseButton() { SendMessage(WM_CLOSE); }
  void OnBrowse();
  void OnSearchInChanged();
  void OnSettingTextChanged() { Notify(kSearchSettingChanged); }
  void OnSearchInFocus() { ForgetFocus(); }
  void OnRegExpBox() { OnRegExpClicked(); }
  void OnRowControlChanged(UINT id);
  void OnRowControlFocus(UINT id);
  void OnRowControlKillFocus(UINT id);
  void OnActionChanged();
  void OnActionAttributeChanged();
  void OnReplaceTextChanged();

 private:
  void Notify(int code);
  void RunAction(int code);
  void ReadBoxes() { UpdateData(TRUE); }
  void EnableControls(bool enable);
  void ForgetFocus();
  void FindOnlyRearrangement();
  CString FirstRowText() const;
  bool FirstRowHasCombo() const;
  void NoteCheckStates();

  // rows
  void DestroyRowControls();
  void BuildRowsFrom(Run* run, bool* stop);
  void AddTextRow(Run* run, int kind, const CString& text, bool negate, bool convertedLineEnds);
  void AddTagRow(Run* run, const CString& name, bool inside, bool negate);
  void AddAttributeRow(Run* run, bool absent, int op, const CString& name, const CString* value);
  CComboBox* CreateRowCombo(bool dropDownList, int x, int width, int dropHeight, int y);
  CSearchDialogEdit* CreateRowEdit(int x, int y, int height);
  CComboBox* AddConditionList(int selected, bool insideOnly, int* x);
  CComboBox* AddKindList(bool all, int* x, int y);
  void AppendRow(QueryRow row, bool textFirst);
  int RowOf(int id, int* column) const;
  bool ChangeRunToText(QueryRow& row, bool firstRow);
  void RefreshRowLists(int row, int column);
  CString TagNameAbove(Run* run) const;
  void FillTagNameList(CComboBox* list, const CString& text);
  void FillAttributeNameList(CComboBox* list, const CString& tag, const CString& text);
  void FillAttributeValueList(CComboBox* list, const CString& tag, const CString& attr, const CString& text);

  // action row
  void CreateActionRow();
  void FillActionList(const CString& tagName);
  void SelectAction(int value, const CString& tagName);
  int GetActionValue() const;
  void ShowActionRow(bool show);
  void PlaceParameter(CWnd* control, int* x, bool label);

  // layout
  void MeasureGeometry();
  void Relayout();
  void LayoutRows(int x0, int x1);
  void LayoutActionRow(int x0, int x1);
  void ApplyHeight();
  int FirstRowExtra() const;
  void RestorePlacement();
  void SavePlacement();
  void AlignRight(CWnd* control, int x);
  void StretchRight(CWnd* control, int x);
  void MoveUp(CWnd* control, int distance);
  RECT ItemRect(CWnd* control) const;

  CString LoadText(int id) const;

  SearchNotifyFn notify_ = nullptr;
  void* context_ = nullptr;
  bool findOnly_ = false;
  bool restrictFirst_ = false;
  bool restrictSecond_ = false;
  int word1_ = 0;
  int word2_ = 0;
  RunFactory* factory_ = nullptr;
  Run* queryRoot_ = nullptr;
  ReplaceRecord* replace_ = nullptr;
  bool show_ = false;
  const pl::Profile* settings_ = nullptr;

  CString folder_;
  CString placeholderText_;
  int matchCase_ = 0;
  int ignoreWhitespace_ = 1;
  int useRegExp_ = 0;
  int wholeWord_ = 0;

  CButton close_, replaceAllButton_, replaceButton_, findNextButton_, findAllButton_, help_;
  CButton browse_, saveQuery_, loadQuery_, addRow_, removeRow_;
  CButton matchCaseBox_, ignoreWhitespaceBox_, regExpBox_, wholeWordBox_;
  CStatic replaceLabel_, status_, findLabel_, scopeDetail_;
  CSearchDialogEdit replacePlaceholder_, rowPlaceholder_, folderBox_;
  CComboBox searchIn_;
  CWnd progress_;
  std::unique_ptr<CSearchDialogEdit> replaceText_;
  std::unique_ptr<CStatic> actionLabel_, parameterLabel_;
  std::unique_ptr<CComboBox> actionList_, nameList_, valueList_;
  std::unique_ptr<CSearchDialogEdit> actionText_;
  HFONT boldFont_ = nullptr;

  std::vector<QueryRow> rows_;
  std::vector<CtlInfo> layoutList_;
  int nextId_ = 50000;
  int rowLeft_ = 0, rowTop_ = 0, rowRight_ = 0, rowCursor_ = 0;
  CWnd* rememberedKindList_ = nullptr;

  bool busy_ = false;
  bool setUpByScript_ = false;
  RunRange pickedRange_;
  bool closing_ = false;
  bool firstChange_ = true;
  bool overrideSet_ = false;
  int savedIgnoreWhitespace_ = 0;
  int savedRegExp_ = 0;
  int focusRow_ = -1, focusColumn_ = -1;
  bool rowRemoved_ = false;
  bool rebuilding_ = false;
  bool destroyingRows_ = false;
  bool initialised_ = false;
  bool minimised_ = false;
  RECT restoredRect_{};

  int buttonMargin_ = 0, rowMargin_ = 0, minWidth_ = 0, currentHeight_ = 0, minHeight_ = 0;

  DECLARE_MESSAGE_MAP()
};
