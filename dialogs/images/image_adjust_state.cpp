/*
 * Holds the values behind the two adjustment dialogs and decides when the picture is previewed.
 * Moving a slider only changes the stored values; releasing the mouse or leaving a field goes
 * through PreviewIfNew, which calls the callback if they differ from the last ones recorded. Close
 * must come last, as it puts the starting values back.
 */
#include "dialogs/images/image_adjust_state.h"

#include <algorithm>
#include <utility>

// start_ and lastPreviewed_ keep the unclamped value, so Close can restore exactly what was there.
// A start of 12 shows 10 on the slider, yet 12 is put back.
SharpenDialogState::SharpenDialogState(int start, bool previewOn, std::function<void(int)> preview)
    : start_(start),
      slider_(std::clamp(start, 0, kSharpenMaximum)),
      field_(slider_),
      lastPreviewed_(start),
      previewOn_(previewOn),
      preview_(std::move(preview)) {}

void SharpenDialogState::SliderMoved(int value) {
  slider_ = std::clamp(value, 0, kSharpenMaximum);
  field_ = slider_;
}

void SharpenDialogState::FieldLeft(int typed) {
  field_ = std::clamp(typed, 0, kSharpenMaximum);
  slider_ = field_;
  PreviewIfNew();
}

void SharpenDialogState::MouseReleased() { PreviewIfNew(); }

void SharpenDialogState::PreviewIfNew() {
  if (slider_ == lastPreviewed_) return;
  // Recorded even while the preview is off, so this is the last amount considered, not necessarily
  // one shown.
  lastPreviewed_ = slider_;
  if (previewOn_) preview_(slider_);
}

void SharpenDialogState::PreviewChanged(bool on) {
  previewOn_ = on;
  preview_(on ? slider_ : start_);
}

void SharpenDialogState::Close() {
  // The second test covers a slider dragged back to the start without a release, while the picture
  // still shows an earlier preview.
  if (slider_ != start_ || lastPreviewed_ != start_) preview_(start_);
}

BrightnessContrastDialogState::BrightnessContrastDialogState(int brightness, int contrast,
                                                             std::function<void(int, int)> preview)
    : startBrightness_(brightness),
      startContrast_(contrast),
      brightness_(std::clamp(brightness, -kAdjustmentLimit, kAdjustmentLimit)),
      contrast_(std::clamp(contrast, -kAdjustmentLimit, kAdjustmentLimit)),
      lastBrightness_(brightness),
      lastContrast_(contrast),
      preview_(std::move(preview)) {}

void BrightnessContrastDialogState::SliderMoved(Slider slider, int position) {
  // Position 180 becomes 80, and position 0 becomes -100.
  const int value = std::clamp(position, 0, 2 * kAdjustmentLimit) - kAdjustmentLimit;
  (slider == kBrightnessSlider ? brightness_ : contrast_) = value;
  lastScrolled_ = slider;
}

void BrightnessContrastDialogState::FieldsLeft(int brightness, int contrast) {
  brightness_ = std::clamp(brightness, -kAdjustmentLimit, kAdjustmentLimit);
  contrast_ = std::clamp(contrast, -kAdjustmentLimit, kAdjustmentLimit);
  PreviewIfNew();
}

void BrightnessContrastDialogState::MouseReleased() { PreviewIfNew(); }

void BrightnessContrastDialogState::PreviewIfNew() {
  if (brightness_ == lastBrightness_ && contrast_ == lastContrast_) return;
  lastBrightness_ = brightness_;
  lastContrast_ = contrast_;
  if (previewOn_) preview_(contrast_, brightness_);
}

void BrightnessContrastDialogState::PreviewChanged(bool on) {
  previewOn_ = on;
  if (on)
    preview_(contrast_, brightness_);
  else
    preview_(startContrast_, startBrightness_);
}

void BrightnessContrastDialogState::Close() {
  if (brightness_ != startBrightness_ || contrast_ != startContrast_ || lastBrightness_ != startBrightness_ ||
      lastContrast_ != startContrast_)
    preview_(startContrast_, startBrightness_);
}
