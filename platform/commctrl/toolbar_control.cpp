/*
 * Runs a toolbar by keeping one record per button, in order, and showing each record on Qt objects
 * in a QToolBar. Messages change the record and then call Apply, which copies its picture, text,
 * style and states to the widget; queries about state read the record, not the widget. A click
 * travels the other way: the action's signal reaches Clicked, which updates the record before it
 * sends the command. Drop-downs and tips start in the button widget, which knows its record only
 * by index, so Renumber must follow each insertion or removal.
 */
#include "platform/commctrl/toolbar_control.h"

#include <QActionGroup>
#include <QHelpEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/commctrl/tooltip.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"

namespace pl {

namespace {

class ToolbarControl;

// One button: the drop-down arrow reports TBN_DROPDOWN instead of a click.
class ToolbarButton : public QToolButton {
 public:
  // The index is only a position in the control's list and goes stale when buttons are inserted or
  // removed before it; Renumber then sets it again.
  ToolbarButton(ToolbarControl* owner, int index, QWidget* parent)
      : QToolButton(parent), owner_(owner), index_(index) {}
  void SetIndex(int index) { index_ = index; }
  bool OnArrow(QPoint at) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* e) override;

 private:
  ToolbarControl* owner_;
  int index_;
};

class ToolbarControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  ~ToolbarControl() override {
    // Only a list this control created for TB_ADDBITMAP is destroyed; one given by TB_SETIMAGELIST
    // stays the program's.
    if (images_ && ownImages_) ImageList_Destroy(images_);
    if (tips_) DestroyWindow(tips_);
  }
  void Created() override;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  // From the buttons.
  bool DropDown(int index);
  bool WantsArrowOnly(int index) const;
  bool IsDropDown(int index) const;
  void ShowTip(int index, QPoint screen);

 private:
  // data is what counts for styles and states; the Qt objects only show it. All three pointers are
  // null without a bar, and a separator has just a slot.
  struct Button {
    TBBUTTON data{};
    std::u16string text;
    QAction* action = nullptr;  // the button's action (null for separators)
    QAction* slot = nullptr;    // its place in the toolbar
    ToolbarButton* widget = nullptr;
  };
  int Count() const { return static_cast<int>(buttons_.size()); }
  int IndexOf(int command) const;
  std::u16string ButtonText(const TBBUTTON& button) const;
  bool Insert(int index, const TBBUTTON& button);
  void Remove(int index);
  void Apply(int index);
  void Renumber();
  QRect ButtonRect(int index) const;
  int AddBitmap(int count, const TBADDBITMAP& bitmap);
  QIcon IconFor(int image) const;
  void Clicked(int index, bool checked);
  LRESULT SetState(int command, BYTE bits, bool on);

  std::vector<Button> buttons_;
  // Texts from TB_ADDSTRINGW, to which a button's iString may refer by index.
  std::vector<std::u16string> strings_;
  HIMAGELIST images_ = nullptr;
  bool ownImages_ = false;
  HIMAGELIST disabledImages_ = nullptr;
  HIMAGELIST hotImages_ = nullptr;
  SIZE bitmapSize_{16, 15};
  SIZE buttonSize_{23, 22};
  DWORD exStyle_ = 0;
  HWND tips_ = nullptr;
  QToolBar* bar_ = nullptr;
  // One Qt group per run of neighbouring check-group buttons, keyed by the index of the run's
  // first button. The bar is the groups' parent and deletes them.
  std::map<int, QActionGroup*> groups_;
};

// Asks the style where it draws the arrow for the button's present look, so the test follows the
// theme and the popup mode set in Apply.
bool ToolbarButton::OnArrow(QPoint at) const {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
  return arrow.isValid() && arrow.contains(at);
}

void ToolbarButton::mousePressEvent(QMouseEvent* event) {
  // IsDropDown comes first because it checks the index, which WantsArrowOnly uses unchecked. Where
  // no separate arrow is wanted, a press anywhere on the button drops down.
  if (event->button() == Qt::LeftButton && owner_->IsDropDown(index_) &&
      (!owner_->WantsArrowOnly(index_) || OnArrow(event->position().toPoint()))) {
    // The button looks pressed while the owner handles the notification, which is typically where
    // it runs its menu. Returning without the base handler keeps the press from also becoming a
    // click and a command.
    setDown(true);
    owner_->DropDown(index_);
    setDown(false);
    return;
  }
  QToolButton::mousePressEvent(event);
}

bool ToolbarButton::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    // Taken before the base class, which would show the action's own text as the tip; the owner is
    // asked for the text instead.
    owner_->ShowTip(index_, static_cast<QHelpEvent*>(e)->globalPos());
    return true;
  }
  return QToolButton::event(e);
}

void ToolbarControl::Created() {
  // Made before the host is looked at, so that TB_GETTOOLTIPS has an answer even without a toolbar
  // widget.
  if (Style() & TBSTYLE_TOOLTIPS) {
    tips_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, Hwnd(), nullptr, nullptr, nullptr);
  }
  QWidget* host = Host();
  if (!host) return;
  bar_ = new QToolBar(host);
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setOrientation((Style() & CCS_VERT) ? Qt::Vertical : Qt::Horizontal);
  bar_->setToolButtonStyle((Style() & TBSTYLE_LIST) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  bar_->setIconSize(QSize(bitmapSize_.cx, bitmapSize_.cy));
  Embed(bar_);
}

// Returns the first match, so of two buttons with one command id only the first can be reached by
// id; -1 when there is none.
int ToolbarControl::IndexOf(int command) const {
  for (int i = 0; i < Count(); ++i) {
    if (buttons_[static_cast<size_t>(i)].data.idCommand == command) return i;
  }
  return -1;
}

std::u16string ToolbarControl::ButtonText(const TBBUTTON& button) const {
  // iString is either an index into strings_ or a text pointer. With three strings, 2 gives the
  // third, 7 gives an empty text, and a value above 0xFFFF is read as a pointer, since valid
  // addresses do not lie below that.
  if (button.iString >= 0 && button.iString < static_cast<INT_PTR>(strings_.size()))
    return strings_[static_cast<size_t>(button.iString)];
  if (button.iString > 0xFFFF) return TextOf(reinterpret_cast<LPCWSTR>(button.iString));
  return {};
}

QIcon ToolbarControl::IconFor(int image) const {
  if (!images_ || image < 0) return {};
  QIcon icon(ImageListPixmap(images_, image));
  // Where there is no disabled or hot list, Qt derives those looks from the normal picture.
  if (disabledImages_) icon.addPixmap(ImageListPixmap(disabledImages_, image), QIcon::Disabled);
  if (hotImages_) icon.addPixmap(ImageListPixmap(hotImages_, image), QIcon::Active);
  return icon;
}

// The Qt objects are made first, while indexes still match the old order; then the record goes in,
// the widgets are renumbered, and Apply can look at the button and its neighbours. Without a bar
// only the record is kept.
bool ToolbarControl::Insert(int index, const TBBUTTON& data) {
  index = std::clamp(index, 0, Count());
  Button button;
  button.data = data;
  button.text = ButtonText(data);
  if (bar_) {
    // Qt inserts before an existing action, so inserting at 2 needs the slot of the present button
    // 2; null appends.
    QAction* before = index < Count() ? buttons_[static_cast<size_t>(index)].slot : nullptr;
    if (data.fsStyle & TBSTYLE_SEP) {
      button.slot = bar_->insertSeparator(before);
    } else {
      button.action = new QAction(bar_);
      button.widget = new ToolbarButton(this, index, bar_);
      button.widget->setDefaultAction(button.action);
      button.widget->setAutoRaise(true);
      // Qt wraps the widget in an action of its own. That one is the place in the bar, used for
      // showing, hiding and removing, while button.action carries picture, text and check.
      button.slot = bar_->insertWidget(before, button.widget);
      QAction* action = button.action;
      // Catches the action, not the index, because the index changes as buttons come and go; the
      // record is looked up at each click. Count() is read again on each turn, as the owner may
      // change the buttons during Clicked.
      QObject::connect(action, &QAction::triggered, action, [this, action](bool checked) {
        for (int i = 0; i < Count(); ++i) {
          if (buttons_[static_cast<size_t>(i)].action == action) Clicked(i, checked);
        }
      });
    }
  }
  buttons_.insert(buttons_.begin() + index, std::move(button));
  Renumber();
  Apply(index);
  return true;
}

// The index must be valid; TB_DELETEBUTTON checks it. The Qt objects go before the record, since
// button refers into the vector and is dead after erase.
void ToolbarControl::Remove(int index) {
  Button& button = buttons_[static_cast<size_t>(index)];
  if (bar_) {
    if (button.slot) bar_->removeAction(button.slot);
    delete button.widget;
    delete button.action;
  }
  buttons_.erase(buttons_.begin() + index);
  Renumber();
}

void ToolbarControl::Renumber() {
  for (int i = 0; i < Count(); ++i) {
    // Separators have no widget and need no index.
    if (ToolbarButton* widget = buttons_[static_cast<size_t>(i)].widget) widget->SetIndex(i);
  }
}

// Shows the button's data on its widget: picture, text, check style and
// group, states.
void ToolbarControl::Apply(int index) {
  Button& button = buttons_[static_cast<size_t>(index)];
  if (!bar_) return;
  const TBBUTTON& data = button.data;
  // Comes before the test for an action so that separators can be hidden too. It must be the slot:
  // a widget in a toolbar is shown and hidden through its place there.
  if (button.slot) button.slot->setVisible(!(data.fsState & TBSTATE_HIDDEN));
  if (!button.action) return;
  QAction* action = button.action;
  action->setIcon(IconFor(data.iBitmap));
  action->setIconText(QString::fromStdU16String(button.text));
  action->setText(QString::fromStdU16String(button.text));
  action->setCheckable((data.fsStyle & TBSTYLE_CHECK) != 0);
  // Qt raises triggered only for the user's action, not for setChecked, so a check set by a
  // message does not send a command.
  action->setChecked((data.fsState & TBSTATE_CHECKED) != 0);
  action->setEnabled((data.fsState & TBSTATE_ENABLED) != 0);
  button.widget->setDown((data.fsState & TBSTATE_PRESSED) != 0);
  const bool dropDown = (data.fsStyle & TBSTYLE_DROPDOWN) || (data.fsStyle & BTNS_WHOLEDROPDOWN);
  // Only this mode gives the button an arrow part of its own; it needs the extended style and a
  // button that is not a whole drop-down.
  button.widget->setPopupMode(dropDown && (exStyle_ & TBSTYLE_EX_DRAWDDARROWS) && !(data.fsStyle & BTNS_WHOLEDROPDOWN)
                                  ? QToolButton::MenuButtonPopup
                                  : QToolButton::DelayedPopup);
  // Made once, as Apply runs again at each change. Nothing is put into it: a left press that
  // should drop down is taken in mousePressEvent before Qt could open it.
  if (dropDown && !button.widget->menu()) button.widget->setMenu(new QMenu(button.widget));
  // Text goes beside the picture if the button or the toolbar asks for it. Otherwise a button
  // shows its picture alone, and its text alone only when it has a text and the toolbar has no
  // image list.
  button.widget->setToolButtonStyle((data.fsStyle & BTNS_SHOWTEXT) || (Style() & TBSTYLE_LIST)
                                        ? Qt::ToolButtonTextBesideIcon
                                    : button.text.empty() || images_ ? Qt::ToolButtonIconOnly
                                                                     : Qt::ToolButtonTextOnly);
  button.widget->setFixedHeight(buttonSize_.cy);
  // Only a lower limit, so a wide text can still stretch the button; self-sizing buttons are left
  // without it.
  if (!(data.fsStyle & (TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT))) button.widget->setMinimumWidth(buttonSize_.cx);
  // A check group is the run of check-group buttons around this one.
  if ((data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
    // Walks back to the start of the run so that all its buttons find the same group: with
    // check-group buttons at 3, 4 and 5, Apply(5) ends at 3 and uses groups_[3].
    int first = index;
    while (first > 0 &&
           (buttons_[static_cast<size_t>(first - 1)].data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
      --first;
    QActionGroup*& group = groups_[first];
    if (!group) group = new QActionGroup(bar_);
    // Lets a whole group be unchecked, which a program can ask for with TB_CHECKBUTTON.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    group->addAction(action);
  }
}

// In window coordinates, as the bar's own position is added. The rectangle is null for a bad
// index, a hidden button or a control without a bar; callers take that as failure.
QRect ToolbarControl::ButtonRect(int index) const {
  if (!bar_ || index < 0 || index >= Count()) return {};
  // The toolbar lays its buttons out lazily; a place asked for is the one shown.
  if (QLayout* layout = bar_->layout()) layout->activate();
  const Button& button = buttons_[static_cast<size_t>(index)];
  // A separator's widget belongs to the toolbar and is found through its slot.
  QWidget* widget = button.widget ? static_cast<QWidget*>(button.widget) : bar_->widgetForAction(button.slot);
  if (!widget || !widget->isVisibleTo(bar_)) return {};
  return widget->geometry().translated(bar_->pos());
}

// Brings the record in line with the check Qt has already changed, then sends the command, so an
// owner that asks TB_ISBUTTONCHECKED in its handler sees the new state.
void ToolbarControl::Clicked(int index, bool checked) {
  Button& button = buttons_[static_cast<size_t>(index)];
  if (button.data.fsStyle & TBSTYLE_CHECK) {
    button.data.fsState =
        static_cast<BYTE>(checked ? (button.data.fsState | TBSTATE_CHECKED) : (button.data.fsState & ~TBSTATE_CHECKED));
    // The others of a check group lose their check.
    if (checked && (button.data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
      // Goes outwards from the clicked button and stops at the first one outside the group: a
      // click on 4 in a run of 3 to 5 clears 3 and 5. Only the records need it here.
      for (int i = index - 1;
           i >= 0 && (buttons_[static_cast<size_t>(i)].data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP; --i) {
        buttons_[static_cast<size_t>(i)].data.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
      }
      for (int i = index + 1;
           i < Count() && (buttons_[static_cast<size_t>(i)].data.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
           ++i) {
        buttons_[static_cast<size_t>(i)].data.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
      }
    }
  }
  // Comes last because the owner may add or remove buttons while it handles the command, after
  // which button may no longer refer to anything.
  Command(static_cast<UINT>(button.data.idCommand), 0);
}

bool ToolbarControl::IsDropDown(int index) const {
  if (index < 0 || index >= Count()) return false;
  const BYTE style = buttons_[static_cast<size_t>(index)].data.fsStyle;
  return (style & TBSTYLE_DROPDOWN) || (style & BTNS_WHOLEDROPDOWN);
}

// Does not check the index; call it only after IsDropDown has said yes.
bool ToolbarControl::WantsArrowOnly(int index) const {
  return (exStyle_ & TBSTYLE_EX_DRAWDDARROWS) &&
         !(buttons_[static_cast<size_t>(index)].data.fsStyle & BTNS_WHOLEDROPDOWN);
}

// The owner gets a copy of the record and the button's place in the toolbar window's coordinates.
// False means it answered TBDDRET_NODEFAULT.
bool ToolbarControl::DropDown(int index) {
  const Button& button = buttons_[static_cast<size_t>(index)];
  NMTOOLBARW info{};
  info.iItem = button.data.idCommand;
  info.tbButton = button.data;
  info.rcButton = ToRect(ButtonRect(index));
  return Notify(info.hdr, TBN_DROPDOWN) != TBDDRET_NODEFAULT;
}

// Asks the notify window for the text as a tooltip would, with the command id as the sender's id,
// and shows the answer with Qt's own tip.
void ToolbarControl::ShowTip(int index, QPoint screen) {
  if (!(Style() & TBSTYLE_TOOLTIPS) || index < 0 || index >= Count()) return;
  const Button& button = buttons_[static_cast<size_t>(index)];
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = tips_ ? tips_ : Hwnd();
  info.hdr.idFrom = static_cast<UINT_PTR>(button.data.idCommand);
  info.hdr.code = TTN_NEEDTEXTW;
  if (const HWND to = NotifyWindow()) SendMessageW(to, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  std::u16string text;
  // The owner may point lpszText at its text or fill szText. A value up to 0xFFFF is not a
  // pointer, so szText is used then; as the structure starts zeroed, an owner that does not answer
  // leaves an empty text and the tip is hidden.
  if (info.lpszText && reinterpret_cast<ULONG_PTR>(info.lpszText) > 0xFFFF)
    text = TextOf(info.lpszText);
  else {
    // Closes the 80-character buffer even if the owner filled it to the end.
    info.szText[79] = 0;
    text = info.szText;
  }
  if (text.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(screen, QString::fromStdU16String(text), button.widget);
}

// Answers the index of the first added picture, which is the value buttons use as iBitmap.
int ToolbarControl::AddBitmap(int count, const TBADDBITMAP& bitmap) {
  if (bitmap.hInst || !bitmap.nID) return -1;  // pictures come as bitmaps or image lists
  if (!images_) {
    // The list is made on first use with the bitmap size known then, so TB_SETBITMAPSIZE has to
    // come earlier to count for it.
    images_ = ImageList_Create(bitmapSize_.cx, bitmapSize_.cy, ILC_COLOR32 | ILC_MASK, count, 4);
    ownImages_ = true;
  }
  // Light grey (the classic button face) marks the transparent parts.
  const int first = ImageList_AddMasked(images_, reinterpret_cast<HBITMAP>(bitmap.nID), RGB(192, 192, 192));
  // Buttons may have been added before their pictures, so all of them look theirs up again.
  for (int i = 0; i < Count(); ++i) Apply(i);
  return first;
}

// Touches only the given bits: checking an enabled button leaves it enabled. An unknown command id
// answers FALSE.
LRESULT ToolbarControl::SetState(int command, BYTE bits, bool on) {
  const int index = IndexOf(command);
  if (index < 0) return FALSE;
  BYTE& state = buttons_[static_cast<size_t>(index)].data.fsState;
  state = static_cast<BYTE>(on ? (state | bits) : (state & ~bits));
  Apply(index);
  return TRUE;
}

LRESULT ToolbarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Holds a command id for some messages and a button index or a count for others; each case reads
  // it in its own way.
  const int command = static_cast<int>(wParam);
  switch (message) {
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONSW: {
      const auto* list = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!list) return FALSE;
      // Count() grows with each insertion, so the buttons are appended in the order of the list.
      for (UINT i = 0; i < wParam; ++i) Insert(Count(), list[i]);
      return TRUE;
    }
    case TB_INSERTBUTTONW: {
      const auto* button = reinterpret_cast<const TBBUTTON*>(lParam);
      return button ? Insert(command, *button) : FALSE;
    }
    case TB_DELETEBUTTON:
      if (command < 0 || command >= Count()) return FALSE;
      Remove(command);
      return TRUE;
    case TB_BUTTONCOUNT: return Count();
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      if (!out || command < 0 || command >= Count()) return FALSE;
      *out = buttons_[static_cast<size_t>(command)].data;
      return TRUE;
    }
    case TB_COMMANDTOINDEX: return IndexOf(command);
    case TB_ENABLEBUTTON: return SetState(command, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON: return SetState(command, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON: return SetState(command, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    // As with the other state messages a non-zero word sets the bit, which here means that TRUE
    // hides the button.
    case TB_HIDEBUTTON: return SetState(command, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE: return SetState(command, TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
      const int index = IndexOf(command);
      if (index < 0) return -1;
      // Indexed by the distance from TB_ISBUTTONENABLED, so the order must match the five message
      // numbers, which must follow one another.
      static const BYTE kBits[] = {TBSTATE_ENABLED, TBSTATE_CHECKED, TBSTATE_PRESSED, TBSTATE_HIDDEN,
                                   TBSTATE_INDETERMINATE};
      return (buttons_[static_cast<size_t>(index)].data.fsState & kBits[message - TB_ISBUTTONENABLED]) ? TRUE : FALSE;
    }
    case TB_SETSTATE: {
      const int index = IndexOf(command);
      if (index < 0) return FALSE;
      // Replaces all state bits at once, unlike SetState: a value without TBSTATE_ENABLED also
      // disables the button.
      buttons_[static_cast<size_t>(index)].data.fsState = static_cast<BYTE>(LOWORD(lParam));
      Apply(index);
      return TRUE;
    }
    case TB_GETSTATE: {
      const int index = IndexOf(command);
      return index < 0 ? -1 : buttons_[static_cast<size_t>(index)].data.fsState;
    }
    case TB_ADDBITMAP: {
      const auto* bitmap = reinterpret_cast<const TBADDBITMAP*>(lParam);
      return bitmap ? AddBitmap(command, *bitmap) : -1;
    }
    case TB_CHANGEBITMAP: {
      const int index = IndexOf(command);
      if (index < 0) return FALSE;
      buttons_[static_cast<size_t>(index)].data.iBitmap = static_cast<int>(lParam);
      Apply(index);
      return TRUE;
    }
    case TB_GETBITMAP: {
      const int index = IndexOf(command);
      // An unknown command answers 0, which is also a valid picture index.
      return index < 0 ? 0 : buttons_[static_cast<size_t>(index)].data.iBitmap;
    }
    case TB_SETCMDID:
      if (command < 0 || command >= Count()) return FALSE;
      // No Apply is needed, as the id is not shown and clicks read it from the record.
      buttons_[static_cast<size_t>(command)].data.idCommand = static_cast<int>(lParam);
      return TRUE;
    case TB_GETITEMRECT:
    case TB_GETRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // TB_GETRECT names the button by command id, TB_GETITEMRECT by index.
      const int index = message == TB_GETRECT ? IndexOf(command) : command;
      const QRect r = ButtonRect(index);
      if (!rect || r.isNull()) return FALSE;
      *rect = ToRect(r);
      return TRUE;
    }
    case TB_HITTEST: {
      const auto* at = reinterpret_cast<const POINT*>(lParam);
      if (!at) return -1;
      // A button answers its index, and a separator a negative number from which its index can be
      // told: the one at 2 gives -3. Outside all of them, five buttons give -6, one beyond what a
      // separator could answer.
      for (int i = 0; i < Count(); ++i) {
        if (ButtonRect(i).contains(at->x, at->y))
          return (buttons_[static_cast<size_t>(i)].data.fsStyle & TBSTYLE_SEP) ? -i - 1 : i;
      }
      return -1 - Count();
    }
    case TB_SETBUTTONSIZE:
      // Width in the low word, height in the high one; Apply then hands the new size to each
      // widget.
      buttonSize_ = SIZE{LOWORD(lParam), HIWORD(lParam)};
      for (int i = 0; i < Count(); ++i) Apply(i);
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELRESULT(buttonSize_.cx, buttonSize_.cy);
    case TB_SETBITMAPSIZE:
      bitmapSize_ = SIZE{LOWORD(lParam), HIWORD(lParam)};
      if (bar_) bar_->setIconSize(QSize(bitmapSize_.cx, bitmapSize_.cy));
      return TRUE;
    case TB_AUTOSIZE:
      if (bar_) bar_->adjustSize();
      return 0;
    case TB_GETMAXSIZE: {
      auto* size = reinterpret_cast<SIZE*>(lParam);
      if (!size) return FALSE;
      // Hidden buttons add a null rectangle, which changes nothing. QRect's right and bottom are
      // the last pixel inside, hence the + 1: buttons over 0 to 22 and 23 to 45 give a width of
      // 46, and a toolbar without buttons gives 0 by 0.
      QRect all;
      for (int i = 0; i < Count(); ++i) all = all.united(ButtonRect(i));
      *size = SIZE{all.right() + 1, all.bottom() + 1};
      return TRUE;
    }
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(tips_);
    case TB_SETTOOLTIPS: tips_ = reinterpret_cast<HWND>(wParam); return 0;
    case TB_SETPARENT: {
      const HWND old = NotifyWindow();
      SetNotifyWindow(reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_SETIMAGELIST:
    case TB_SETDISABLEDIMAGELIST:
    case TB_SETHOTIMAGELIST: {
      // A reference to the member the message means, so the exchange below is written once for the
      // three lists.
      HIMAGELIST& slot = message == TB_SETIMAGELIST           ? images_
                         : message == TB_SETDISABLEDIMAGELIST ? disabledImages_
                                                              : hotImages_;
      HIMAGELIST old = slot;
      // The control's own list dies here, and null is returned in its place because the caller
      // must not get a handle that is already destroyed.
      if (message == TB_SETIMAGELIST && ownImages_) {
        ImageList_Destroy(images_);
        old = nullptr;
        ownImages_ = false;
      }
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      int cx = 0, cy = 0;
      // Only the normal list sets the picture size; disabled and hot lists are expected to follow
      // it.
      if (message == TB_SETIMAGELIST && slot && ImageList_GetIconSize(slot, &cx, &cy)) {
        bitmapSize_ = SIZE{cx, cy};
        if (bar_) bar_->setIconSize(QSize(cx, cy));
      }
      for (int i = 0; i < Count(); ++i) Apply(i);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    case TB_GETSTYLE: return Style();
    case TB_SETSTYLE: SetWindowLongPtrW(Hwnd(), GWL_STYLE, lParam); return 0;
    case TB_GETEXTENDEDSTYLE: return exStyle_;
    case TB_SETEXTENDEDSTYLE: {
      const DWORD old = exStyle_;
      exStyle_ = static_cast<DWORD>(lParam);
      // The arrow style decides the popup mode of drop-down buttons, which Apply sets.
      for (int i = 0; i < Count(); ++i) Apply(i);
      return old;
    }
    case TB_ADDSTRINGW: {
      if (wParam) return -1;  // strings come as text here, not resources
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (!text) return -1;
      const int first = static_cast<int>(strings_.size());
      // The texts follow one another, each closed by a zero, and an empty one ends the list. With
      // three strings stored, "Open", "Save" and the end mark become 3 and 4, and the answer is 3.
      // Buttons copy their text when inserted, so strings must be added before the buttons that
      // use them.
      while (*text) {
        const std::u16string one(text);
        strings_.push_back(one);
        text += one.size() + 1;
      }
      return first;
    }
    case TB_GETBUTTONTEXTW: {
      const int index = IndexOf(command);
      if (index < 0) return -1;
      const std::u16string& text = buttons_[static_cast<size_t>(index)].text;
      // The size passed is the text's own, as the message brings none: the caller must have room
      // for the text and its zero, and can ask for the length first with a null buffer.
      if (lParam) CopyText(text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(text.size()) + 1);
      return static_cast<LRESULT>(text.size());
    }
    case TB_GETBUTTONINFOW:
    case TB_SETBUTTONINFOW: {
      auto* info = reinterpret_cast<TBBUTTONINFOW*>(lParam);
      if (!info) return -1;
      // With TBIF_BYINDEX wParam is a position, otherwise a command id; the range check below
      // covers both, including the -1 for an unknown id.
      const int index = (info->dwMask & TBIF_BYINDEX) ? command : IndexOf(command);
      if (index < 0 || index >= Count()) return -1;
      Button& button = buttons_[static_cast<size_t>(index)];
      if (message == TB_GETBUTTONINFOW) {
        if (info->dwMask & TBIF_COMMAND) info->idCommand = button.data.idCommand;
        if (info->dwMask & TBIF_IMAGE) info->iImage = button.data.iBitmap;
        if (info->dwMask & TBIF_STATE) info->fsState = button.data.fsState;
        if (info->dwMask & TBIF_STYLE) info->fsStyle = button.data.fsStyle;
        if (info->dwMask & TBIF_LPARAM) info->lParam = button.data.dwData;
        // The width as laid out now, so a hidden button gives 0.
        if (info->dwMask & TBIF_SIZE) info->cx = static_cast<WORD>(ButtonRect(index).width());
        if (info->dwMask & TBIF_TEXT) CopyText(button.text, info->pszText, info->cchText);
        return index;
      }
      // Only fields named in dwMask are taken over; the rest of the record stays, and Apply then
      // shows the result.
      if (info->dwMask & TBIF_COMMAND) button.data.idCommand = info->idCommand;
      if (info->dwMask & TBIF_IMAGE) button.data.iBitmap = info->iImage;
      if (info->dwMask & TBIF_STATE) button.data.fsState = info->fsState;
      if (info->dwMask & TBIF_STYLE) button.data.fsStyle = info->fsStyle;
      if (info->dwMask & TBIF_LPARAM) button.data.dwData = info->lParam;
      if (info->dwMask & TBIF_TEXT) button.text = TextOf(info->pszText);
      if ((info->dwMask & TBIF_SIZE) && button.widget) button.widget->setFixedWidth(info->cx);
      Apply(index);
      return TRUE;
    }
    default: return CommonControl::Handle(message, wParam, lParam);
  }
}

}  // namespace

// Where no button covers it, a toolbar shows the button face.
void RegisterToolbarClass() {
  // A window class takes a system colour as its index plus one, so that index 0 is not mistaken
  // for no brush.
  RegisterControlClass(TOOLBARCLASSNAMEW, &MakeControl<ToolbarControl>, 0,
                       reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1)));
}

}  // namespace pl
