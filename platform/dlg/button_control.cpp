// "Button": push buttons (QPushButton), check boxes (QCheckBox), radio
// buttons (QRadioButton), group boxes (QGroupBox) and owner-drawn buttons.
// Clicking sends BN_CLICKED; only the automatic kinds change their own
// check state, as the system's buttons do.
#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "platform/dlg/control_host.h"
#include "platform/dlg/control_kinds.h"
#include "platform/dlg/owner_draw.h"
#include "platform/gdi/icons.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_state.h"

namespace pl {
namespace {

// The ampersand marks the access key in both systems' texts, so "&Open" passes through unchanged
// and still underlines the O.
QString Mnemonic(const std::u16string& text) { return QString::fromStdU16String(text); }

// Mouse input reaches an owner-drawn button's window as messages first, as
// keys do, so that a program's button class can take or refuse a press; what
// the window passes on to default handling comes back into the widget.
class OwnerDrawnButton : public QPushButton {
 public:
  // The HWND is where mouse input is sent and the Control supplies the font for painting. The text
  // is not handed to the widget here, since the owner draws the face.
  OwnerDrawnButton(HWND hwnd, Control& control, QWidget* parent) : QPushButton(parent), hwnd_(hwnd), control_(control) {
    setMouseTracking(true);  // moves without a button reach the window too, for hover
  }

  // Default handling of a mouse message: the toolkit's own press and release.
  // A release clicks only after a press the default handling saw, not after
  // a look pushed with BM_SETSTATE alone.
  void Replay(UINT message, WPARAM keys, LPARAM lParam) {
    // GET_X_LPARAM restores the sign that Route's packing keeps in 16 bits: a drag to x = -3
    // travels as 0xFFFD and comes back as -3, so the toolkit can tell that the pointer has left
    // the button.
    const QPointF at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const Qt::MouseButtons held = (keys & MK_LBUTTON) ? Qt::LeftButton : Qt::NoButton;
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        pressSeen_ = true;
        // The toolkit expects the pressed button among the held ones on a press, hence the OR even
        // if the message's keys lack MK_LBUTTON. A double click is replayed as a plain press, so
        // the second click of a fast pair counts as a click too.
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, held | Qt::LeftButton,
                          Qt::NoModifier);
        // The call names QPushButton explicitly. Through the virtual function it would land in the
        // override below, which sends the message again, and the two would call each other without
        // end.
        QPushButton::mousePressEvent(&press);
        break;
      }
      case WM_LBUTTONUP: {
        if (!pressSeen_) break;
        // Cleared before the toolkit's release runs, because that release can emit clicked and so
        // reach the program's BN_CLICKED handler, which may send this button further messages.
        pressSeen_ = false;
        QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QPushButton::mouseReleaseEvent(&release);
        break;
      }
      default: {
        QMouseEvent move(QEvent::MouseMove, at, mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QPushButton::mouseMoveEvent(&move);
        break;
      }
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Describes the button to its owner in the system's record. The state bits combine: pressed
    // (0x1) with the focus (0x10) gives 0x11. isDown also covers a look set with BM_SETSTATE, so
    // such a button is drawn pressed without a mouse press.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetWindowLongPtrW(hwnd_, GWLP_ID));
    item.itemAction = ODA_DRAWENTIRE;
    if (isDown()) item.itemState |= ODS_SELECTED;
    if (!isEnabled()) item.itemState |= ODS_DISABLED;
    if (hasFocus()) item.itemState |= ODS_FOCUS;
    item.rcItem = RECT{0, 0, width(), height()};
    DrawThroughOwner(painter, hwnd_, control_.Font(), item);
  }
  void mousePressEvent(QMouseEvent* e) override { Route(e, WM_LBUTTONDOWN, true); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Route(e, WM_LBUTTONDBLCLK, true); }
  void mouseReleaseEvent(QMouseEvent* e) override { Route(e, WM_LBUTTONUP, false); }
  void mouseMoveEvent(QMouseEvent* e) override { Route(e, WM_MOUSEMOVE, false); }

 private:
  // First half of the mouse path: the widget's event becomes a window message. If the window
  // leaves it to default handling, ButtonControl::Message hands it to Replay, which performs the
  // toolkit's press or release. A window procedure that swallows the message therefore stops the
  // click.
  void Route(QMouseEvent* e, UINT message, bool down) {
    if (message != WM_MOUSEMOVE) {
      // Presses and releases of other buttons end here. Moves skip this test because a move event
      // carries no button of its own.
      if (e->button() != Qt::LeftButton) return;
      // Noted before the message is sent, so that the recorded key state already matches the press
      // or release while the window handles it.
      NoteKey(VK_LBUTTON, down);
    }
    const QPoint at = e->position().toPoint();
    // On a release the toolkit no longer counts the released button as held, so WM_LBUTTONUP goes
    // out with keys 0, while a drag carries MK_LBUTTON.
    const WPARAM keys = (e->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0;
    SendMessageW(hwnd_, message, keys, MAKELPARAM(at.x(), at.y()));
  }

  HWND hwnd_;
  Control& control_;
  bool pressSeen_ = false;
};

// One control class serves the whole "Button" window class. MakeWidget picks the widget from the
// style at creation, while later decisions read the current style through Kind(). The check state
// lives in the widget; the pressed signal saves it in before_, and Clicked works out the final
// state from that instead of from the toolkit's own toggle.
class ButtonControl : public Control {
 public:
  using Control::Control;

 protected:
  // The kinds are numbers within the mask, not flags: BS_AUTOCHECKBOX is 3, which contains the
  // bits of BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2). Compare them for equality; testing single
  // bits would mix them up.
  DWORD Kind() const { return Style() & BS_TYPEMASK; }
  bool IsCheck() const {
    const DWORD k = Kind();
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
  }
  bool IsRadio() const { return Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON; }
  bool IsAuto() const {
    const DWORD k = Kind();
    return k == BS_AUTOCHECKBOX || k == BS_AUTO3STATE || k == BS_AUTORADIOBUTTON;
  }

  QWidget* MakeWidget(QWidget* parent, const CREATESTRUCTW& create) override {
    const QString text = Mnemonic(create.lpszName ? create.lpszName : u"");
    const DWORD style = static_cast<DWORD>(create.style);
    switch (style & BS_TYPEMASK) {
      case BS_GROUPBOX: {
        auto* box = new QGroupBox(text, parent);
        // A group box lies around other controls, so mouse events have to pass through it to what
        // is beneath.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
      }
      case BS_OWNERDRAW: {
        auto* button = new OwnerDrawnButton(Handle(), *this, parent);
        Connect(button);
        return button;
      }
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: {
        auto* box = new QCheckBox(text, parent);
        box->setTristate((style & BS_TYPEMASK) == BS_3STATE || (style & BS_TYPEMASK) == BS_AUTO3STATE);
        box->setMouseTracking(true);  // moves without a button reach the window too, for hover
        RouteFocus(box);
        Connect(box);
        return box;
      }
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false);  // groups are the dialog's, by WS_GROUP
        Connect(radio);
        return radio;
      }
      default: {
        auto* button = new QPushButton(text, parent);
        // The default button follows the style here and later in BM_SETSTYLE. Auto-default is
        // turned off below because the toolkit would otherwise move the default to whichever
        // button has the focus, behind the dialog manager's back.
        button->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        button->setAutoDefault(false);
        Connect(button);
        return button;
      }
    }
  }

  void Connect(QAbstractButton* button) {
    button->setFocusPolicy(Qt::StrongFocus);
    // The check state before the toolkit toggles it, so that a kind that
    // does not toggle itself can put it back.
    QObject::connect(button, &QAbstractButton::pressed, this, [this] { before_ = Check(); });
    // Having this as the context object ends both connections when the control is destroyed, so a
    // late signal cannot call into a dead control.
    QObject::connect(button, &QAbstractButton::clicked, this, [this] { Clicked(); });
  }

  // Runs after the toolkit has already toggled a checkable widget, and overwrites that result. A
  // plain BS_CHECKBOX gets before_ back and leaves the change to the program. A BS_AUTOCHECKBOX
  // that was checked (1) becomes unchecked (0).
  void Clicked() {
    if (Quiet()) return;
    if (IsCheck() || IsRadio()) {
      if (!IsAuto()) {
        SetCheck(before_);
      } else if (IsRadio()) {
        // Without auto-exclusion the toolkit unchecks a radio button that is clicked while
        // checked; setting it again keeps the choice in place.
        SetCheck(BST_CHECKED);
        UncheckGroupSiblings();
      } else if (Kind() == BS_AUTO3STATE) {
        // Cycles unchecked (0), checked (1), indeterminate (2) and back: from 2, (2 + 1) % 3 gives
        // 0.
        SetCheck((before_ + 1) % 3);
      } else {
        SetCheck(before_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      }
    }
    // Sent last, so that a handler asking for BM_GETCHECK finds the settled state of this button
    // and of its group.
    Notify(BN_CLICKED);
  }

  // The other automatic radio buttons of the group lose their check.
  void UncheckGroupSiblings() {
    const HWND owner = Owner();
    for (HWND other : GroupOf(owner, Handle())) {
      if (other == Handle()) continue;
      Control* control = ControlOf(other);
      // The sibling's style is read afresh and compared by kind, so push buttons, check boxes and
      // BS_RADIOBUTTON siblings in the group keep their state. BM_SETCHECK goes through SetCheck
      // and so sends no BN_CLICKED.
      if (control && (GetWindowLongPtrW(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
        SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
    }
  }

  // Translates the widget's state into the BST_ codes. Widgets without a check, such as push
  // buttons and group boxes, report BST_UNCHECKED.
  WPARAM Check() const {
    if (auto* box = qobject_cast<QCheckBox*>(Widget())) {
      switch (box->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        default: return BST_UNCHECKED;
      }
    }
    if (auto* radio = qobject_cast<QRadioButton*>(Widget())) return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
  }

  void SetCheck(WPARAM state) {
    // Marks the change as the program's own, so that Clicked would return at its first line if it
    // were reached from here.
    QuietScope quiet(*this);
    if (auto* box = qobject_cast<QCheckBox*>(Widget())) {
      // The isTristate test matters because setting PartiallyChecked makes a QCheckBox tristate by
      // itself; a two-state box would then gain a third state.
      box->setCheckState(state == BST_CHECKED                              ? Qt::Checked
                         : state == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                                                                           : Qt::Unchecked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(Widget())) {
      radio->setChecked(state == BST_CHECKED);
    }
  }

  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* button = qobject_cast<QAbstractButton*>(Widget());
    switch (message) {
      case BM_GETCHECK: result = static_cast<LRESULT>(Check()); return true;
      case BM_SETCHECK:
        SetCheck(wParam);
        result = 0;
        return true;
      case BM_GETSTATE:
        // The low bits hold the check and the others are added on top: a checked button with the
        // focus gives 1 | 8 = 9, and 13 while it is also pushed (4).
        result = static_cast<LRESULT>(Check()) | (button && button->isDown() ? BST_PUSHED : 0) |
                 (GetFocus() == Handle() ? BST_FOCUS : 0);
        return true;
      case BM_SETSTATE:
        // setDown changes the look without emitting pressed, so before_ stays as it was and no
        // click follows from this message.
        if (button) button->setDown(wParam != 0);
        result = 0;
        return true;
      case BM_SETSTYLE: {
        // Replaces the low 16 bits, which hold the button styles, and keeps the window styles
        // above them: 0x50010000 with wParam 1 becomes 0x50010001. Kind() sees the new value at
        // once, but the widget made at creation stays.
        const DWORD style = (Style() & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFF);
        SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(style));
        if (auto* push = qobject_cast<QPushButton*>(Widget()))
          push->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        result = 0;
        return true;
      }
      case BM_CLICK:
        if (button && IsWindowEnabled(Handle())) {
          // No pressed signal comes with this message, so the steps of a real click are done by
          // hand: save the state, toggle, then settle it in Clicked. A disabled button ignores the
          // message.
          before_ = Check();
          if (button->isCheckable()) {
            // The inner block ends the quiet scope before Clicked is called; were it still active,
            // Clicked would return early and no BN_CLICKED would be sent.
            QuietScope quiet(*this);
            button->toggle();
          }
          Clicked();
        }
        result = 0;
        return true;
      case BM_SETIMAGE:
        // The previous handle is returned and nothing here destroys either one, so the handles
        // remain the caller's to manage. Other image types are stored for BM_GETIMAGE but do not
        // change the face.
        result = reinterpret_cast<LRESULT>(image_);
        image_ = reinterpret_cast<HANDLE>(lParam);
        if (button && wParam == IMAGE_ICON) ShowIcon(*button, reinterpret_cast<HICON>(lParam));
        return true;
      case BM_GETIMAGE: result = reinterpret_cast<LRESULT>(image_); return true;
      case BCM_GETIDEALSIZE: {
        auto* size = reinterpret_cast<SIZE*>(lParam);
        if (!button || !size) return false;
        const QSize ideal = IdealSize(*button);
        *size = SIZE{ideal.width(), ideal.height()};
        result = TRUE;
        return true;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
        // The return leg of Route. The cast is a dynamic_cast because OwnerDrawnButton has no
        // Q_OBJECT for qobject_cast to recognise. Other widgets return false and leave the message
        // unhandled here.
        if (auto* drawn = dynamic_cast<OwnerDrawnButton*>(Widget())) {
          drawn->Replay(message, wParam, lParam);
          result = 0;
          return true;
        }
        return false;
      default: return false;
    }
  }

  // A push button's text and picture with the style's margins and frame,
  // without the least width the style gives buttons of dialogs' rows.
  static QSize IdealSize(QAbstractButton& button) {
    auto* push = qobject_cast<QPushButton*>(&button);
    if (!push) return button.sizeHint();
    const QFontMetrics metrics(push->font());
    QSize content = metrics.size(Qt::TextShowMnemonic, push->text());
    if (!push->icon().isNull()) {
      // The 4 pixels separate picture and text, so they are left out when there is no text. A 16
      // by 16 icon beside a text of 40 by 15 gives 16 + 4 + 40 = 60 wide and 16 high.
      content.rwidth() += push->iconSize().width() + (push->text().isEmpty() ? 0 : 4);
      content.setHeight(std::max(content.height(), push->iconSize().height()));
    }
    const QStyle* style = push->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    return content + QSize(margin, margin);
  }

  // The icon takes the button's face; the text stays beside it unless the
  // button shows only its picture (BS_ICON).
  void ShowIcon(QAbstractButton& button, HICON icon) {
    const QImage image = gdi::IconImage(icon);
    button.setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    // Without this the icon would be scaled down to the style's default icon size.
    if (!image.isNull()) button.setIconSize(image.size());
    if (Style() & BS_ICON) button.setText(QString());
  }

  bool RoutesMouse(const QObject* part) const override { return IsCheck() && part == Widget(); }

  // Tells the dialog manager how to treat the button: which one is the default for Enter, which
  // are radio buttons for the arrow keys, and that a group box is mere decoration.
  LRESULT DialogCode() const override {
    switch (Kind()) {
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON:
      case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_GROUPBOX: return DLGC_STATIC;
      default: return DLGC_BUTTON;
    }
  }

  UINT ColorMessage() const override {
    return Kind() == BS_PUSHBUTTON || Kind() == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
  }
  bool FillsBackground() const override { return Kind() != BS_PUSHBUTTON && Kind() != BS_DEFPUSHBUTTON; }

  void TextSet(const std::u16string& text) override {
    if (auto* button = qobject_cast<QAbstractButton*>(Widget())) button->setText(Mnemonic(text));
    if (auto* box = qobject_cast<QGroupBox*>(Widget())) box->setTitle(Mnemonic(text));
  }

 private:
  // The check state at the last press or BM_CLICK, in BST_ codes; valid input for Clicked once one
  // of those has happened.
  WPARAM before_ = BST_UNCHECKED;
  HANDLE image_ = nullptr;
};

}  // namespace

WNDPROC ButtonProcedure() { return &Control::Procedure<ButtonControl>; }

}  // namespace pl
