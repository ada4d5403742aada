// "Static": text (QLabel, with the system's alignment and "&" prefixes),
// icons and bitmaps (a QLabel showing the picture), rectangles, frames and
// etched lines (QFrame), and owner-drawn statics. SS_NOTIFY statics send
// STN_CLICKED and STN_DBLCLK.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "platform/dlg/control_host.h"
#include "platform/dlg/control_kinds.h"
#include "platform/dlg/owner_draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/top_down_dib.h"
#include "platform/win/paint/non_client.h"

namespace pl {
namespace {

// A COLORREF keeps red in its lowest byte, so the parts are taken out one by one rather than
// passed on as one packed number, which would swap red and blue.
QColor SysColor(int index) {
  const COLORREF c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The picture of a bitmap handle, read through its DIB bits.
QPixmap PixmapOf(HBITMAP bitmap) {
  BITMAP info{};
  // The tests run left to right: a null handle never reaches GetObjectW, and the sizes are read
  // only once it has filled info. A null, failed or empty bitmap gives a null pixmap.
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return {};
  // At 32 bits a pixel a row is exactly width * 4 bytes, with no padding in either format, so
  // GetDIBits can write straight into the image's own memory.
  QImage image(info.bmWidth, info.bmHeight, QImage::Format_RGB32);
  // QImage keeps its top row first, so the header has to describe a top-down bitmap or the picture
  // would stand on its head.
  BITMAPINFO header = TopDownRgb32Info(info.bmWidth, info.bmHeight);
  const HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), image.bits(), &header, DIB_RGB_COLORS);
  DeleteDC(dc);
  // GetDIBits returns the number of lines copied. On 0 the image still holds uninitialised memory
  // and must not be shown.
  return lines > 0 ? QPixmap::fromImage(image) : QPixmap();
}

// Turns each paint into one draw request to the owner window. It keeps a reference to its control,
// so the control must outlive the widget's last paint.
class OwnerDrawnStatic : public QWidget {
 public:
  OwnerDrawnStatic(HWND hwnd, Control& control, QWidget* parent) : QWidget(parent), hwnd_(hwnd), control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(GetWindowLongPtrW(hwnd_, GWLP_ID));
    item.itemAction = ODA_DRAWENTIRE;
    if (!isEnabled()) item.itemState |= ODS_DISABLED;
    // The rectangle is in the widget's own coordinates, with right and bottom exclusive: a widget
    // of 100 by 20 gives {0, 0, 100, 20}.
    item.rcItem = RECT{0, 0, width(), height()};
    DrawThroughOwner(painter, hwnd_, control_.Font(), item);
  }

 private:
  HWND hwnd_;
  Control& control_;
};

class StaticControl : public Control {
 public:
  using Control::Control;

 protected:
  // The type bits hold a number, not flags, so kinds are compared whole: SS_ICON is 3, which has
  // the bits of both SS_CENTER (1) and SS_RIGHT (2).
  DWORD Kind() const { return Style() & SS_TYPEMASK; }

  // Picks the widget from the creation style. Owner-drawn statics, rectangles, frames and etched
  // lines return early; the alignment, wrapping and text steps below are for labels alone.
  QWidget* MakeWidget(QWidget* parent, const CREATESTRUCTW& create) override {
    const auto style = static_cast<DWORD>(create.style);
    // A window may be made without a name, and building a string from a null pointer is undefined.
    const std::u16string text = create.lpszName ? create.lpszName : u"";
    switch (style & SS_TYPEMASK) {
      case SS_OWNERDRAW: return new OwnerDrawnStatic(Handle(), *this, parent);
      case SS_BLACKRECT:
      case SS_GRAYRECT:
      case SS_WHITERECT:
      case SS_BLACKFRAME:
      case SS_GRAYFRAME:
      case SS_WHITEFRAME:
      case SS_ETCHEDHORZ:
      case SS_ETCHEDVERT:
      case SS_ETCHEDFRAME: return MakeFrame(parent, style & SS_TYPEMASK);
      default: break;
    }
    auto* label = new QLabel(parent);
    // By default a QLabel guesses whether its text is markup; a caption such as "<b>" has to
    // appear as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks reach the window
    Qt::Alignment alignment = Qt::AlignTop;
    switch (style & SS_TYPEMASK) {
      case SS_CENTER: alignment |= Qt::AlignHCenter; break;
      case SS_RIGHT: alignment |= Qt::AlignRight; break;
      default: alignment |= Qt::AlignLeft; break;
    }
    // Only the vertical part is exchanged: SS_RIGHT with SS_CENTERIMAGE ends as AlignRight |
    // AlignVCenter.
    if (style & SS_CENTERIMAGE) alignment = (alignment & ~Qt::AlignTop) | Qt::AlignVCenter;
    label->setAlignment(alignment);
    const DWORD kind = style & SS_TYPEMASK;
    // The other text kinds, such as SS_LEFTNOWORDWRAP and SS_SIMPLE, stay unwrapped.
    label->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    if (style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // For a picture static the name is no caption, so it is stored but not put on the label.
    if (kind != SS_ICON && kind != SS_BITMAP) ShowText(label, text);
    StoreText(text);
    return label;
  }

  QWidget* MakeFrame(QWidget* parent, DWORD kind) {
    auto* frame = new QFrame(parent);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = frame->palette();
    // The etched kinds also fall through to the highlight colour here, but only the rectangle and
    // frame cases below use it.
    const int color = kind == SS_BLACKRECT || kind == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                      : kind == SS_GRAYRECT || kind == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                                                    : COLOR_BTNHIGHLIGHT;
    switch (kind) {
      case SS_BLACKRECT:
      case SS_GRAYRECT:
      case SS_WHITERECT:
        palette.setColor(QPalette::Window, SysColor(color));
        // Without this a child widget does not paint its Window colour, and the rectangle would
        // stay invisible.
        frame->setAutoFillBackground(true);
        break;
      case SS_BLACKFRAME:
      case SS_GRAYFRAME:
      case SS_WHITEFRAME:
        // A plain box is drawn in the WindowText colour, so that role colours the frame while its
        // inside is left alone.
        palette.setColor(QPalette::WindowText, SysColor(color));
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
      case SS_ETCHEDHORZ: frame->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
      case SS_ETCHEDVERT: frame->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
      default: frame->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
    }
    // The palette changed above is a copy; it takes effect only once it is set back.
    frame->setPalette(palette);
    return frame;
  }

  void ShowText(QLabel* label, const std::u16string& text) {
    label->setText(QString::fromStdU16String((Style() & SS_NOPREFIX) ? text : WithoutPrefix(text)));
  }

  // The cast gives null for frames and owner-drawn statics, so new text changes only what a text
  // label shows.
  void TextSet(const std::u16string& text) override {
    if (auto* label = qobject_cast<QLabel*>(Widget()); label && Kind() != SS_ICON && Kind() != SS_BITMAP) {
      ShowText(label, text);
    }
  }

  void ShowIcon(HICON icon) {
    auto* label = qobject_cast<QLabel*>(Widget());
    if (!label || Kind() != SS_ICON) return;
    const QImage image = gdi::IconImage(icon);
    if (image.isNull()) {
      label->clear();
    } else {
      label->setPixmap(QPixmap::fromImage(image));
    }
  }

  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case STM_SETICON:
        // The old handle is read before it is replaced, as the sender gets it back. This class
        // destroys neither handle.
        result = reinterpret_cast<LRESULT>(image_);
        image_ = reinterpret_cast<HANDLE>(wParam);
        ShowIcon(reinterpret_cast<HICON>(wParam));
        return true;
      case STM_GETICON: result = reinterpret_cast<LRESULT>(image_); return true;
      case STM_SETIMAGE:
        result = reinterpret_cast<LRESULT>(image_);
        image_ = reinterpret_cast<HANDLE>(lParam);
        if (auto* label = qobject_cast<QLabel*>(Widget()); label && wParam == IMAGE_BITMAP) {
          // The label gets a copy of the pixels: later drawing into the bitmap shows only after
          // another STM_SETIMAGE.
          label->setPixmap(PixmapOf(reinterpret_cast<HBITMAP>(lParam)));
        }
        if (wParam == IMAGE_ICON) ShowIcon(reinterpret_cast<HICON>(lParam));
        return true;
      case STM_GETIMAGE: result = reinterpret_cast<LRESULT>(image_); return true;
      // Only a static that tells of clicks takes the mouse; any other lets
      // it through to what lies beneath, as the system's statics do.
      case WM_NCHITTEST:
        if (Style() & SS_NOTIFY) return false;
        result = HTTRANSPARENT;
        return true;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // A double click arrives as a button press and then a WM_LBUTTONDBLCLK, so the parent gets
        // STN_CLICKED first and STN_DBLCLK after it.
        if (Style() & SS_NOTIFY) Notify(message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
        result = 0;
        return true;
      default: return false;
    }
  }

  LRESULT DialogCode() const override { return DLGC_STATIC; }
  bool FillsBackground() const override { return Kind() != SS_ETCHEDHORZ && Kind() != SS_ETCHEDVERT; }

 private:
  // One slot for the last icon or bitmap set, through either message; both getters answer from it.
  HANDLE image_ = nullptr;
};

}  // namespace

// Drops each "&" that has a character after it and keeps that character: "&File" gives "File",
// "a&&b" gives "a&b". A lone "&" at the end stays, since nothing follows it.
std::u16string WithoutPrefix(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

WNDPROC StaticProcedure() { return &Control::Procedure<StaticControl>; }

}  // namespace pl
