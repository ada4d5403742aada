// The HTML styles panel (floating panel 11, "html styles"): the list of the
// two clearing entries and the styles of the styles file, an auto-apply box
// and an Apply button. A style is applied to the selection of the active
// page; the list is edited through the style dialog and its changes are
// written back to the file at once.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/common_ctrls.h"
#include "platform/dlg/afx_controls.h"
#include "platform/image/image_list.h"
#include "shell/controls/panels/floater_frame.h"
#include "styles-ui/htmlstyles/html_style.h"
#include "styles-ui/htmlstyles/html_style_store.h"

class HStylePaletteView;

inline constexpr int kHStylePanelId = 11;

enum HStylePanelCommand : UINT {
  kHStyleEditCommand = 32400,
  kHStyleDuplicateCommand = 32401,
  kHStyleDeleteCommand = 32402,
  kHStyleApplyCommand = 32403,
  kHStyleNewCommand = 32404,
  kHStyleReloadCommand = 32405,
  // The context menu's new and delete items.
  kHStyleNewMenuCommand = 57672,
  kHStyleDeleteMenuCommand = 57674,
  kHStyleAutoApplyBox = 1018,
  kHStyleList = 1040,
  kHStyleApplyButton = 1042,
};

// The pictures of the list's entries.
enum HStyleImage : int {
  kHStyleSelectionReplaces = 0,
  kHStyleParagraphReplaces = 1,
  kHStyleClearSelection = 2,
  kHStyleClearParagraph = 3,
  kHStyleSelectionAdds = 4,
  kHStyleParagraphAdds = 5,
};

class HStylePaletteFrame : public CFloaterFrame {
 public:
  HStylePaletteFrame();
  ~HStylePaletteFrame() override;

  int GetPanelId() override { return kHStylePanelId; }
  CString GetMenuName() override { return u"TLHtmlStyleContext"; }
  bool OnCreateContent(CREATESTRUCTW* cs, CCreateContext* context) override;
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;

  // The root of the current site as a file URL (empty: no site): the styles
  // are the site's from then on, read again when it changed.
  void SetSiteURL(const CString& siteURL);
  const CString& SiteFolder() const { return siteFolder_; }
  // Null until the panel's window is made.
  HStylePaletteView* View() const { return view_; }
  void ForgetView() { view_ = nullptr; }

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The active page's site, and a styles file changed on disk.
  void FollowActivePage();

  HStylePaletteView* view_ = nullptr;  // a child window; deleted with it
  CString siteURL_;
  CString siteFolder_;
};

class HStylePaletteView : public CWnd {
 public:
  explicit HStylePaletteView(HStylePaletteFrame& frame);
  ~HStylePaletteView() override;

  BOOL Create(CWnd* parent, const RECT& rect);

  // The list's entries: the two clearing ones, then the file's styles.
  int EntryCount() const { return static_cast<int>(styles_.size()) + kBuiltInCount; }
  HStyle Entry(int entry) const;
  static bool IsBuiltIn(int entry) { return entry >= 0 && entry < kBuiltInCount; }
  int EntryImage(int entry) const;
  int Selected() const;
  void Select(int entry);
  bool AutoApply() const;
  // The file the list was last read from or written to.
  const CString& FilePath() const { return store_.Path(); }

  // The list from the file again; only when the file is newer with
  // onlyWhenStale.
  void Reload(bool onlyWhenStale);

  // The panel's actions on the selected entry.
  void EditSelected();
  void DuplicateSelected();
  void DeleteSelected();
  void ApplySelected();
  void NewFromSelection();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kBuiltInCount = 2;

  void Fill(int selected);
  void UpdateButtons();
  void Layout(int cx, int cy);
  void ShowContextMenu(POINT screen);
  // The styles file may be written: a read-only one only when the user
  // lets it be made writable.
  bool MayWriteFile();
  // The styles written back and read again, the entry selected; the user
  // is told when the site folder or the file failed.
  void WriteAndReload(const std::vector<HStyle>& styles, int selected);
  // The style edited in the dialog; false on Cancel.
  bool RunDialog(HStyle& style);
  CString NextNewName() const;

  HStylePaletteFrame& frame_;
  CListCtrl list_;
  CButton autoApply_;
  CButton apply_;
  CImageList images_;
  HStyleStore store_;
  std::vector<HStyle> styles_;
};

// The panel when it is made; null before.
HStylePaletteFrame* GetHStylePaletteFrame();
// The panel class and the Window menu's entry to it.
void InstallHStylePanel();
void RemoveHStylePanel();
