// What the sharpen and brightness/contrast dialogs decide, apart from their
// controls: values clamped to their ranges, a preview only when the values
// differ from the last one shown, and the picture put back to its starting
// values whenever the dialog closes (the caller performs the chosen edit
// itself, as one undoable step).
#pragma once

#include <functional>

inline constexpr int kSharpenMaximum = 10;
inline constexpr int kAdjustmentLimit = 100;  // brightness and contrast run -limit..limit

class SharpenDialogState {
 public:
  // preview shows an amount on the picture.
  SharpenDialogState(int start, bool previewOn, std::function<void(int)> preview);

  // The slider moved: the field follows.
  void SliderMoved(int value);
  // The field was left: clamped, the slider follows, previewed when new.
  void FieldLeft(int typed);
  // The mouse button was released over the dialog.
  void MouseReleased();
  void PreviewChanged(bool on);
  // Closing either way shows the starting amount again when it changed.
  void Close();

  int Slider() const { return slider_; }
  int Field() const { return field_; }
  bool PreviewOn() const { return previewOn_; }

 private:
  void PreviewIfNew();

  int start_;
  int slider_;
  int field_;
  int lastPreviewed_;
  bool previewOn_;
  std::function<void(int)> preview_;
};

class BrightnessContrastDialogState {
 public:
  enum Slider { kBrightnessSlider, kContrastSlider };
  // preview shows contrast and brightness on the picture.
  BrightnessContrastDialogState(int brightness, int contrast,
                                std::function<void(int contrast, int brightness)> preview);

  // Slider positions run 0..200 (value + 100).
  void SliderMoved(Slider slider, int position);
  void FieldsLeft(int brightness, int contrast);
  void MouseReleased();
  void PreviewChanged(bool on);
  void Close();

  int Brightness() const { return brightness_; }
  int Contrast() const { return contrast_; }
  int BrightnessSlider() const { return brightness_ + kAdjustmentLimit; }
  int ContrastSlider() const { return contrast_ + kAdjustmentLimit; }
  Slider LastScrolled() const { return lastScrolled_; }

 private:
  void PreviewIfNew();

  int startBrightness_, startContrast_;
  int brightness_, contrast_;
  int lastBrightness_, lastContrast_;
  bool previewOn_ = true;
  Slider lastScrolled_ = kBrightnessSlider;
  std::function<void(int, int)> preview_;
};
