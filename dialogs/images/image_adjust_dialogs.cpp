/*
 * Builds and runs the two modal picture dialogs. Signals from the controls go into a state object,
 * which decides when to call back with values to preview; the callback hands them to the image
 * manipulator and repaints. After a change, the local show lambda copies the state back into the
 * controls, so slider and field agree. Once exec returns, Close puts the starting values back, and
 * the output parameters are written only when the dialog was accepted.
 */
#include "dialogs/images/image_adjust_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>

#include "dialogs/images/image_adjust_state.h"
#include "foundation/strings/string_tables.h"
#include "images/edit/manipulator/image_manipulator.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/afx_dialog.h"
#include "script/api/images/image_editor.h"
#include "script/nodes/js_view_lookups.h"

namespace {

constexpr int kWorkAreaMargin = 10;

// The sharpen dialog's preview setting is remembered for the run.
bool gSharpenPreviewOn = true;

// An empty translation counts as missing, so a control is not left without a label.
QString AdjustText(const char16_t* key, const char* fallback) {
  const char16_t* text = LookupLocalizedString(key);
  return text && *text ? QString::fromStdU16String(text) : QString::fromUtf8(fallback);
}

// Does nothing when no view is found or the refresh hook is not set.
void RepaintPicture(CorvelDoc* page) {
  CView* view = FindFirstDocOfKind(page, false);
  if (view && GetImageViewNeighbours().refreshSelectedPicture)
    GetImageViewNeighbours().refreshSelectedPicture(view, true);
}

// A dialog that reports a released mouse button anywhere inside it, as the
// preview waits for the slider to be let go.
class ImageAdjustmentDialog : public QDialog {
 public:
  explicit ImageAdjustmentDialog(const QString& title) {
    setWindowTitle(title);
    setModal(true);
  }
  std::function<void()> mouseReleased;
  // A slider accepts its own mouse events, so a release over it would not reach the dialog's
  // mouseReleaseEvent. Filtering the slider's events closes that gap.
  void WatchReleases(QWidget* widget) { widget->installEventFilter(this); }

 protected:
  // The release is only observed: the base class result is returned, so the slider still handles
  // the event and ends its drag.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && mouseReleased) mouseReleased();
    return QDialog::eventFilter(watched, event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (mouseReleased) mouseReleased();
    QDialog::mouseReleaseEvent(event);
  }
};

QSlider* AdjustSlider(int minimum, int maximum, int tick, int page) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(minimum, maximum);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(tick);
  slider->setPageStep(page);
  return slider;
}

QLineEdit* AdjustField(int minimum, int maximum) {
  auto* field = new QLineEdit;
  // The validator allows ten times the real range, because a line edit does not emit
  // editingFinished for text its validator rejects. A brightness of 250 thus passes and is clamped
  // to 100 by the state. The field owns the validator.
  field->setValidator(new QIntValidator(minimum * 10, maximum * 10, field));
  field->setMaximumWidth(60);
  return field;
}

void PlaceAdjustDialog(QDialog& dialog, QPoint at) {
  // The size must be settled first, since the work area check below uses it.
  dialog.adjustSize();
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) at = KeepDialogInWorkArea(at, dialog.size(), screen->availableGeometry());
  // A zero in either coordinate leaves the placement to Qt.
  if (at.x() != 0 && at.y() != 0) dialog.move(at);
}

QDialogButtonBox* AdjustButtons(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// The edges are computed as origin plus extent because QRect::bottom() and right() are one less. A
// dialog that exactly touches an edge stays put. In an area 700 high, a dialog 200 high asked for
// at y 600 would end at 800, so it moves to 700 - 200 - 10 = 490.
QPoint KeepDialogInWorkArea(QPoint at, QSize size, const QRect& workArea) {
  const int bottom = workArea.y() + workArea.height();
  const int right = workArea.x() + workArea.width();
  if (at.y() + size.height() > bottom) at.setY(bottom - size.height() - kWorkAreaMargin);
  if (at.x() + size.width() > right) at.setX(right - size.width() - kWorkAreaMargin);
  return at;
}

int RunSharpenDialog(CorvelDoc* page, const CString& src, int& amount) {
  ImageManipulator& manipulator = GetImageManipulator();
  // Declared before the dialog so that it outlives the dialog and the handlers that refer to it.
  SharpenDialogState state(manipulator.GetSharpen(page, src, 0), gSharpenPreviewOn, [&](int value) {
    manipulator.SetSharpen(page, src, value);
    RepaintPicture(page);
  });
  ImageAdjustmentDialog dialog(AdjustText(u"imageToolbar/sharpenTitle", "Sharpen"));
  auto* slider = AdjustSlider(0, kSharpenMaximum, 1, 1);
  auto* field = AdjustField(0, kSharpenMaximum);
  auto* preview = new QCheckBox(AdjustText(u"imageToolbar/preview", "&Preview"));
  auto show = [&] {
    // setValue emits valueChanged, which would send a value set by the program back through
    // SliderMoved as if the user had dragged. The field needs no such guard, as setText does not
    // emit editingFinished.
    slider->blockSignals(true);
    slider->setValue(state.Slider());
    slider->blockSignals(false);
    field->setText(QString::number(state.Field()));
  };
  // Set before toggled is connected, so showing the remembered setting does not trigger a preview.
  preview->setChecked(state.PreviewOn());
  QObject::connect(slider, &QSlider::valueChanged, &dialog, [&](int value) {
    state.SliderMoved(value);
    show();
  });
  QObject::connect(field, &QLineEdit::editingFinished, &dialog, [&] {
    state.FieldLeft(field->text().toInt());
    show();
  });
  QObject::connect(preview, &QCheckBox::toggled, &dialog, [&](bool on) {
    // Stored at the toggle and not at OK, so the setting is kept even when the dialog is
    // cancelled.
    gSharpenPreviewOn = on;
    state.PreviewChanged(on);
  });
  dialog.mouseReleased = [&] { state.MouseReleased(); };
  dialog.WatchReleases(slider);
  // The controls were created without a parent; adding them to this layout makes the dialog their
  // owner, and they are deleted with it.
  auto* layout = new QGridLayout(&dialog);
  layout->addWidget(new QLabel(AdjustText(u"imageToolbar/sharpenLabel", "&Sharpen:")), 0, 0);
  layout->addWidget(slider, 0, 1);
  layout->addWidget(field, 0, 2);
  layout->addWidget(preview, 1, 0, 1, 3);
  layout->addWidget(AdjustButtons(dialog), 2, 0, 1, 3);
  show();
  dialog.adjustSize();
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Takes in text the field has not yet reported through editingFinished. An empty field reads as
  // 0.
  if (accepted) state.FieldLeft(field->text().toInt());
  // Close changes the picture but not the state's values, so the chosen amount can still be read
  // below.
  state.Close();
  RepaintPicture(page);
  if (!accepted) return IDCANCEL;
  amount = state.Slider();
  return IDOK;
}

int RunBrightnessContrastDialog(CorvelDoc* page, const CString& src, POINT at, int& brightness, int& contrast) {
  ImageManipulator& manipulator = GetImageManipulator();
  int startContrast = 0, startBrightness = 0;
  // Mind the argument order: the manipulator and the preview callback take contrast first, while
  // the state's constructor takes brightness first.
  manipulator.GetContrastBrightness(page, src, startContrast, startBrightness);
  BrightnessContrastDialogState state(startBrightness, startContrast, [&](int c, int b) {
    manipulator.SetContrastAndBrightness(page, src, c, b);
    RepaintPicture(page);
  });
  ImageAdjustmentDialog dialog(AdjustText(u"imageToolbar/brightnessContrastTitle", "Brightness/Contrast"));
  auto* brightnessSlider = AdjustSlider(0, 2 * kAdjustmentLimit, 20, 10);
  auto* contrastSlider = AdjustSlider(0, 2 * kAdjustmentLimit, 20, 10);
  auto* brightnessField = AdjustField(-kAdjustmentLimit, kAdjustmentLimit);
  auto* contrastField = AdjustField(-kAdjustmentLimit, kAdjustmentLimit);
  auto* preview = new QCheckBox(AdjustText(u"imageToolbar/preview", "&Preview"));
  // Matches the state's initial previewOn_. Unlike the sharpen dialog, this one starts with the
  // preview on at each opening.
  preview->setChecked(true);
  auto show = [&] {
    for (QSlider* s : {brightnessSlider, contrastSlider}) s->blockSignals(true);
    brightnessSlider->setValue(state.BrightnessSlider());
    contrastSlider->setValue(state.ContrastSlider());
    for (QSlider* s : {brightnessSlider, contrastSlider}) s->blockSignals(false);
    brightnessField->setText(QString::number(state.Brightness()));
    contrastField->setText(QString::number(state.Contrast()));
  };
  // Leaving either field submits both; the one not edited still shows the state's current value,
  // so it passes through unchanged.
  auto fieldsLeft = [&] {
    state.FieldsLeft(brightnessField->text().toInt(), contrastField->text().toInt());
    show();
  };
  QObject::connect(brightnessSlider, &QSlider::valueChanged, &dialog, [&](int value) {
    state.SliderMoved(BrightnessContrastDialogState::kBrightnessSlider, value);
    show();
  });
  QObject::connect(contrastSlider, &QSlider::valueChanged, &dialog, [&](int value) {
    state.SliderMoved(BrightnessContrastDialogState::kContrastSlider, value);
    show();
  });
  QObject::connect(brightnessField, &QLineEdit::editingFinished, &dialog, fieldsLeft);
  QObject::connect(contrastField, &QLineEdit::editingFinished, &dialog, fieldsLeft);
  QObject::connect(preview, &QCheckBox::toggled, &dialog, [&](bool on) { state.PreviewChanged(on); });
  dialog.mouseReleased = [&] { state.MouseReleased(); };
  dialog.WatchReleases(brightnessSlider);
  dialog.WatchReleases(contrastSlider);
  auto* layout = new QGridLayout(&dialog);
  layout->addWidget(new QLabel(AdjustText(u"imageToolbar/brightnessLabel", "&Brightness:")), 0, 0);
  layout->addWidget(brightnessSlider, 0, 1);
  layout->addWidget(brightnessField, 0, 2);
  layout->addWidget(new QLabel(AdjustText(u"imageToolbar/contrastLabel", "&Contrast:")), 1, 0);
  layout->addWidget(contrastSlider, 1, 1);
  layout->addWidget(contrastField, 1, 2);
  layout->addWidget(preview, 2, 0, 1, 3);
  layout->addWidget(AdjustButtons(dialog), 3, 0, 1, 3);
  show();
  PlaceAdjustDialog(dialog, QPoint(at.x, at.y));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (accepted) fieldsLeft();
  state.Close();
  RepaintPicture(page);
  if (!accepted) return IDCANCEL;
  // The results are slider positions, not signed values: a brightness of 30 is returned as 130.
  brightness = state.BrightnessSlider();
  contrast = state.ContrastSlider();
  return IDOK;
}
