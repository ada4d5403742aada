/*
 * Runs the insert bar panel's window: it builds a CPodDoc from the objects folder, shows one
 * category of it in a CPodView and offers the others in a picker. RebuildInsertBar replaces the
 * document and both views together, since the button view points into the document. A choice from
 * the picker goes through SelectCategory, which updates document, view, picker and profile, while
 * ShowActiveCategory refreshes the button states that changed. Layout comes after a rebuild,
 * because the new views need their places and the title depends on the button view's width.
 */
#include "script/menus/insert_bar/pod_frame.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/menu.h"
#include "platform/afx/window_dc.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_panel_services.h"
#include "script/menus/insert_bar/pod_view.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "shell/controls/buttons/popup_track.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_theme.h"

namespace {

constexpr UINT kNonClientSize = 0x0083;  // WM_NCCALCSIZE
constexpr UINT kFirstKeyMessage = 0x0100;
constexpr UINT kLastKeyMessage = 0x0109;
// The category shown when the remembered one is not available.
constexpr int kDefaultCategoryText = 8808;
constexpr int kPickerLeft = 8;
constexpr int kPickerGap = 6;
constexpr int kScrollButtonsWidth = 12;
constexpr int kBottomMargin = 5;
constexpr int kTitleColumns = 3;
constexpr int kIconButtonWidth = 27;

// The one panel that scripts can reach. OnCreate sets it; OnDestroy and the destructor clear it
// only if it still names that same panel, so a newer panel is not lost when an older one goes.
CPodFrame*& LiveFrame() {
  static CPodFrame* frame = nullptr;
  return frame;
}

CString PanelText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

CString DefaultCategoryName() {
  const char16_t* text = LookupNumberedString(kDefaultCategoryText);
  return text ? CString(text) : CString();
}

}  // namespace

CPodFrame* GetInsertBarFrame() { return LiveFrame(); }

bool ReloadInsertBarExtensionsOfScripts() {
  CPodFrame* frame = LiveFrame();
  if (!frame || !frame->GetSafeHwnd()) return false;
  // SendMessage returns only after OnReloadExtensions has run, so the reload is finished when true
  // is returned.
  frame->SendMessage(WM_COMMAND, kReloadExtensionsCommand);
  return true;
}

bool RebuildInsertBarObjectsOfScripts() {
  CPodFrame* frame = LiveFrame();
  if (!frame || !frame->GetSafeHwnd()) return false;
  frame->ReloadInsertBar();
  return true;
}

// The picker's limit is exclusive, hence the minus one: its commands run from 23501 to 23598. The
// insert bar's last id is inclusive.
BEGIN_MESSAGE_MAP(CPodFrame, CFloaterFrame)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
ON_MESSAGE(WM_SHOWWINDOW, OnShowPanel)
ON_MESSAGE(kNonClientSize, OnNonClientSize)
ON_COMMAND(kToggleTabsCommand, OnToggleTabs)
ON_COMMAND_RANGE(kFirstPickerCommand, kPickerCommandLimit - 1, OnPickerCommand)
ON_COMMAND(kScrollBackCommand, OnScrollBack)
ON_COMMAND(kScrollForwardCommand, OnScrollForward)
ON_COMMAND(kReloadExtensionsCommand, OnReloadExtensions)
ON_COMMAND_RANGE(kFirstInsertBarCommand, kLastInsertBarCommand, OnInsertBarCommand)
END_MESSAGE_MAP()

CPodFrame::CPodFrame() { useTabs_ = pl::AppProfile().GetProfileBool(kInsertPanelDefaults, u"Use Tabs", false); }

CPodFrame::~CPodFrame() {
  WatchDocument(nullptr);
  pl::AppProfile().WriteProfileBool(kInsertPanelDefaults, u"Use Tabs", useTabs_);
  if (LiveFrame() == this) LiveFrame() = nullptr;
}

int CPodFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFloaterFrame::OnCreate(cs) == -1) return -1;
  LiveFrame() = this;
  return 0;
}

bool CPodFrame::OnCreateContent(CREATESTRUCTW*, CCreateContext*) {
  RebuildInsertBar(GetObjectsFolder(), kFirstInsertBarCommand);
  // -1 has every bit set, so all conditions count as changed for a newly built bar.
  changedBits_ = -1;
  return true;
}

void CPodFrame::OnDestroy() {
  WatchDocument(nullptr);
  // The child windows go with the panel; their objects delete themselves.
  buttonView_ = nullptr;
  mainView_ = nullptr;
  // The picker is not among the windows that delete themselves, so it is destroyed and deleted
  // here by hand.
  if (picker_) {
    picker_->DestroyWindow();
    delete picker_;
    picker_ = nullptr;
  }
  if (LiveFrame() == this) LiveFrame() = nullptr;
  CFloaterFrame::OnDestroy();
}

// Safe to call with or without an earlier bar. Afterwards the document and the button view either
// both exist or are both null, because a view that cannot be created takes the document with it.
void CPodFrame::RebuildInsertBar(const CString& objectsFolder, UINT firstCommandId) {
  if (buttonView_) buttonView_->DestroyWindow();
  buttonView_ = nullptr;
  // The name must be read before the old document is replaced. It is kept by name because a
  // reloaded file may order its categories differently.
  CString remembered;
  if (podDoc_) {
    if (CPodList* active = podDoc_->ActiveCategory()) remembered = active->DisplayName();
  }
  if (mainView_) mainView_->DestroyWindow();
  mainView_ = nullptr;

  podDoc_ = std::make_unique<CPodDoc>(ProgramMenuManager());
  // Set before loading, so that ids handed out from then on count from the caller's first id.
  podDoc_->SetNextCommandId(firstCommandId);
  podDoc_->LoadInsertBarFile(objectsFolder);
  showIfFlags_ = 0;
  for (int i = 0; i < podDoc_->CategoryCount(); ++i) showIfFlags_ |= podDoc_->Category(i)->viewFlags;

  // The saved tab is used only when no earlier bar had a named active category. SelectCategory
  // runs here while the button view is null, so it sets the choice but draws nothing.
  if (remembered.IsEmpty()) {
    const CString active = pl::AppProfile().GetProfileString(kInsertPanelDefaults, u"Active Tab", u"");
    if (!active.IsEmpty()) SelectCategory(active);
  } else {
    podDoc_->SelectCategoryByName(remembered);
  }

  RECT client;
  GetClientRect(&client);
  auto* view = new CPodView(podDoc_.get(), this);
  if (!view->CreateView(this, client)) {
    delete view;
    podDoc_.reset();
  } else {
    buttonView_ = view;
    auto* main = new PodMainView;
    // The main view gets no height: its top and bottom are both the client's bottom edge.
    if (main->CreateView(this, RECT{0, client.bottom, client.right, client.bottom})) {
      mainView_ = main;
    } else {
      delete main;
    }
  }
  if (buttonView_) {
    // The picker outlives a rebuild; later rebuilds only refill it.
    if (!picker_) {
      picker_ = new CPopupTrack;
      const POINT at = useTabs_ ? POINT{0, 0} : POINT{2, 2};
      if (!picker_->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{at.x, at.y, at.x, at.y}, this, 0, nullptr)) {
        delete picker_;
        picker_ = nullptr;
      } else if (!activeName_.IsEmpty()) {
        // A category chosen before the picker existed stays the current one.
        picker_->currentText = activeName_;
      }
    }
    FillCategoryPicker();
  }
  panelTitle_ = PanelText(u"insertPanel/insert");
  SetTitle(GetTitle().GetString());
}

// The new views are laid out first, then every condition is marked as changed before the update.
void CPodFrame::ReloadInsertBar() {
  RebuildInsertBar(GetObjectsFolder(), kFirstInsertBarCommand);
  LayoutInsertBarFrame();
  changedBits_ = -1;
  UpdateInsertBarConditions();
}

void CPodFrame::FillCategoryPicker() {
  if (!podDoc_ || !picker_) return;
  picker_->RemoveAllItems();
  CStringArray names;
  std::vector<bool> enabled;
  podDoc_->ListCategories(names, enabled);
  UINT id = kFirstPickerCommand;
  bool found = false;
  for (int i = 0; i < names.GetSize() && id < kPickerCommandLimit; ++i, ++id) {
    // A nonzero result from AddItem makes that category the document's active one. Without one,
    // the default category is chosen below.
    if (picker_->AddItem(names[i], id, enabled[static_cast<size_t>(i)] ? TRUE : FALSE)) {
      podDoc_->SelectCategoryByName(names[i]);
      found = true;
    }
  }
  // One past the last id used: twelve categories take 23501 to 23512 and leave 23513 here.
  // OnPickerCommand turns away ids from this one on.
  nextPickerId_ = id;
  toggleId_ = kToggleTabsCommand;
  picker_->AddSeparator();
  picker_->AddItem(PanelText(u"insertPanel/showAsTabs"), toggleId_, TRUE);
  if (!found) {
    const CString fallback = DefaultCategoryName();
    // Neither activeName_ nor the profile is written, so falling back does not overwrite the
    // user's remembered category.
    picker_->currentText = fallback;
    podDoc_->SelectCategoryByName(fallback);
  }
}

void CPodFrame::SelectCategory(const CString& displayName) {
  if (!podDoc_ || !podDoc_->SelectCategoryByName(displayName)) return;
  // activeName_ still holds the old category at this point, so the new name is passed along. A
  // name that no category has returns above and changes nothing.
  ShowActiveCategory(displayName);
  if (picker_) picker_->SelectByText(displayName);
  activeName_ = displayName;
  pl::AppProfile().WriteProfileString(kInsertPanelDefaults, u"Active Tab", displayName.GetString());
}

void CPodFrame::SelectCategoryByFolderName(const CString& folderName) {
  if (!podDoc_) return;
  const CString name = podDoc_->DisplayNameOfFolder(folderName);
  if (!name.IsEmpty()) SelectCategory(name);
}

void CPodFrame::LeaveDrawingTool() {
  if (cancelTrackingAllowed_) SetTrackingMode(kTrackNone, RECT{0, 0, 0, 0}, nullptr, nullptr);
}

void CPodFrame::CancelViewPress() {
  if (buttonView_) buttonView_->CancelButtonPress();
}

// An empty name means a refresh of the current category: rows and tooltips are then reset only if
// a button's condition changed. A given name always resets them.
void CPodFrame::ShowActiveCategory(const CString& displayName) {
  LeaveDrawingTool();
  CancelViewPress();
  if (!podDoc_) return;
  const CString& name = displayName.IsEmpty() ? activeName_ : displayName;
  CPodList* category = nullptr;
  for (int i = 0; i < podDoc_->CategoryCount() && !category; ++i) {
    if (podDoc_->Category(i)->DisplayName() == name) category = podDoc_->Category(i);
  }
  bool changed = false;
  // With changed flags 5 and button flags 2 the overlap is 0 and the category is skipped. Its
  // changed flags then stay set, so a button made later that depends on them is still updated on a
  // later call.
  if (category && (category->changedFlags & category->buttonFlags)) {
    RefreshConditionState();
    for (int i = 0; i < category->ButtonCount(); ++i) {
      CPod* button = category->Button(i);
      if (!(button->viewFlags & category->changedFlags)) continue;
      changed |= button->UpdateButtonConditions(false);
      // Check and radio buttons are repainted whatever UpdateButtonConditions returned.
      if ((button->IsCheckButton() || button->IsRadioButton()) && buttonView_) buttonView_->RepaintButton(button);
    }
    InvalidateConditionState();
    category->changedFlags = 0;
  }
  if (!buttonView_) return;
  if (changed || !displayName.IsEmpty()) {
    buttonView_->ResetRows();
    buttonView_->Invalidate(FALSE);
    buttonView_->MarkTooltipsStale();
  }
  buttonView_->LayoutButtons();
}

void CPodFrame::OnToggleTabs() {
  useTabs_ = !useTabs_;
  pl::AppProfile().WriteProfileBool(kInsertPanelDefaults, u"Use Tabs", useTabs_);
  // The container is rebuilt before the layout, which then shows or hides the picker for the new
  // mode.
  if (auto rebuild = GetPodPanelServices().rebuildContainer) rebuild(this);
  LayoutInsertBarFrame();
}

void CPodFrame::OnInsertBarCommand(UINT id) {
  if (podDoc_) podDoc_->RunCommandId(id);
}

void CPodFrame::OnPickerCommand(UINT id) {
  // GetMenuState gives -1 for an id the menu does not contain, so only items really in the picker
  // are selected.
  if (id >= nextPickerId_ || !picker_ || picker_->menu.GetMenuState(id, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
  SelectCategory(picker_->SelectById(id));
}

void CPodFrame::Scroll(bool forward) {
  LeaveDrawingTool();
  CancelViewPress();
  if (!buttonView_) return;
  // Layout and repaint are skipped when the view reports that no row was stepped.
  if (forward ? buttonView_->StepRowsForward() : buttonView_->StepRowsBack()) {
    buttonView_->LayoutButtons();
    buttonView_->Invalidate(FALSE);
  }
}

void CPodFrame::OnScrollBack() { Scroll(false); }
void CPodFrame::OnScrollForward() { Scroll(true); }

void CPodFrame::OnReloadExtensions() {
  const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  const PodPanelServices& services = GetPodPanelServices();
  // A bound service takes the place of the direct reload. The menus come before the insert bar
  // because new buttons ask the menu manager for their objects' names.
  if (services.reloadMenus) {
    services.reloadMenus();
  } else if (JSMenuManager* menus = ProgramMenuManager()) {
    menus->Reload();
  }
  if (services.reloadToolbars) {
    services.reloadToolbars();
  } else if (JSToolbarManager* toolbars = ProgramToolbarManager()) {
    toolbars->ReloadToolbars();
  }
  ReloadInsertBar();
  if (services.reloadExtensionDialogs) {
    services.reloadExtensionDialogs();
  } else {
    NoteEmptySlot("PodPanelServices.reloadExtensionDialogs");
  }
  ::SetCursor(previous);
}

void CPodFrame::LayoutInsertBarFrame() {
  RECT client;
  GetClientRect(&client);
  // An empty client area keeps the previous layout.
  if (client.right <= client.left || client.bottom <= client.top) return;
  RECT buttons = client;
  pickerRect_ = RECT{0, 0, 0, 0};
  if (!useTabs_ && picker_) {
    const SIZE size = CPopupTrack::GetIdealSizeOf(picker_);
    const int top = (client.bottom - client.top - size.cy) / 2;
    pickerRect_ = RECT{kPickerLeft, top, kPickerLeft + size.cx, top + size.cy};
    picker_->MoveWindow(pickerRect_.left, pickerRect_.top, size.cx, size.cy);
    picker_->ShowWindow(SW_SHOW);
    buttons.left = pickerRect_.right + kPickerGap;
  } else if (picker_) {
    picker_->ShowWindow(SW_HIDE);
  }
  if (mainView_) mainView_->MoveWindow(0, client.bottom, client.right, 0);
  if (buttonView_) {
    // For a 640 by 34 client and a picker 100 wide, the picker spans 8 to 108 and the buttons
    // start at 114. That leaves 640 - 12 - 114 = 514 for the width and 34 - 5 = 29 for the height.
    // Negative results become 0.
    const int width = client.right - kScrollButtonsWidth - buttons.left;
    const int height = client.bottom - kBottomMargin - buttons.top;
    buttonView_->MoveWindow(buttons.left, buttons.top, width > 0 ? width : 0, height > 0 ? height : 0);
  }
  SetTitle(GetTitle().GetString());
}

CString CPodFrame::GetTitle() {
  if (!buttonView_ || !buttonView_->m_hWnd) return CString();
  RECT view;
  buttonView_->GetClientRect(&view);
  // The title needs a view at least 3 * 27 = 81 wide; at 80 it is empty. The layout therefore sets
  // the title after moving the view.
  return view.right - view.left >= kTitleColumns * kIconButtonWidth ? panelTitle_ : CString();
}

void CPodFrame::OnSize(UINT type, int cx, int cy) {
  CFloaterFrame::OnSize(type, cx, cy);
  LayoutInsertBarFrame();
}

void CPodFrame::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  if (IsXPThemeActive()) {
    FillRectWithColor(&dc, &client, 0, GetAppColor(0));
  } else if (auto paint = GetPodPanelServices().paintPanelBackground) {
    paint(&dc, client, useTabs_);
  } else {
    ThemeFillPanelBackground(&dc, client, POINT{0, 0});
  }
}

LRESULT CPodFrame::OnMouseActivate(WPARAM, LPARAM) {
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The panel is raised, but a click on it does not activate it, so the window the user was
  // working in stays active.
  return MA_NOACTIVATE;
}

// Runs for hiding as well as showing, so no drawing tool or held press carries over either change.
LRESULT CPodFrame::OnShowPanel(WPARAM shown, LPARAM status) {
  LeaveDrawingTool();
  CancelViewPress();
  return OnShowWindow(shown, status);
}

LRESULT CPodFrame::OnNonClientSize(WPARAM, LPARAM) {
  if (buttonView_) buttonView_->ResetRows();
  return Default();
}

void CPodFrame::OnHelp() {
  if (auto help = GetPanelServices().showHelp) help(kInsertBarHelpContext, 0);
}

// Tab mode adds the container's tab height only while its strip is not shown: 34 with a tab height
// of 20 gives 54. Without a container nothing is added.
SIZE CPodFrame::GetInsertBarDefaultSize() {
  SIZE size{kInsertBarDefaultWidth, kInsertBarDefaultHeight};
  if (!useTabs_) return size;
  auto* container = dynamic_cast<CFloaterContainer*>(GetParent());
  if (!container || !container->IsTabStripShown()) size.cy += container ? container->GetTabHeight() : 0;
  return size;
}

// Once the button view exists the proposed size is ignored.
void CPodFrame::AdjustSize(SIZE& out, SIZE proposed) { out = buttonView_ ? GetInsertBarDefaultSize() : proposed; }

void CPodFrame::AddShowAsMenuItem(CMenu* menu) {
  if (!menu) return;
  menu->AppendMenu(MF_STRING, kToggleTabsCommand, PanelText(u"insertPanel/showAsMenu").GetString());
  menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
  EnableShowAsMenuItem(menu);
}

void CPodFrame::EnableShowAsMenuItem(CMenu* menu) {
  if (menu) ::EnableMenuItem(menu->m_hMenu, kToggleTabsCommand, MF_BYCOMMAND | MF_ENABLED);
}

BOOL CPodFrame::PreTranslateMessage(MSG* msg) {
  // A key ends a press the button view holds the mouse for.
  if (msg->message >= kFirstKeyMessage && msg->message <= kLastKeyMessage && buttonView_ && buttonView_->m_hWnd &&
      ::GetCapture() == buttonView_->m_hWnd) {
    ::ReleaseCapture();
  }
  return CFloaterFrame::PreTranslateMessage(msg);
}
