// The editing view's mouse-drag modes, as the application keeps them for
// the view and the script natives.
#include "engine/view/frame/corvel_frame.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr int kLastTrackingMode = 8;
constexpr UINT kCopyOrMoveHint = 15984;
constexpr UINT kMoveHint = 15985;

// Only modes 2 and 8 have a hint. Other modes, or a string that fails to load, give an empty text,
// which clears the status area.
CString TrackingHint(int mode) {
  CString format;
  CString hint;
  if (mode == 2 && format.LoadString(kCopyOrMoveHint)) {
    hint.Format(format, u"Ctrl", u"Alt");
  } else if (mode == kLastTrackingMode && format.LoadString(kMoveHint)) {
    hint.Format(format, u"Alt");
  }
  return hint;
}

}  // namespace

void CorvelApp::ShowTrackingHint(const CString& text) {
  if (CorvelFrame* frame = Services().GetActiveCorvelFrame()) frame->SetStatusHint(text);
}

void CorvelApp::SetTrackingMode(const TrackingRecord& record) {
  // A mode outside 0 to 8 drops the whole record, callback included.
  if (record.mode < 0 || record.mode > kLastTrackingMode) return;
  // The hint is touched only when the mode changes: 2 to 2 leaves it, 2 to 5 clears it.
  if (record.mode != 0 && record.mode != trackingMode) {
    ShowTrackingHint(TrackingHint(record.mode));
  } else if (record.mode == 0 && trackingMode != 0) {
    ShowTrackingHint(CString());
  }
  trackingMode = record.mode;
  // Null info keeps the earlier values, while callback and cookie are replaced each time.
  if (record.info != nullptr) trackingInfo = *record.info;
  trackingCallback = record.callback;
  trackingCookie = record.cookie;
}

int CorvelApp::EndTracking(const TrackingInfo& record, BOOL final) {
  int result = 0;
  // Runs before the reset below, which would lose the callback and its cookie. With final false
  // both stay for the next call.
  if (trackingCallback != nullptr) {
    result = trackingCallback(record.values[0], record.values[1], record.values[2], record.values[3], record.text,
                              trackingCookie);
  }
  if (final) {
    if (trackingMode != 0) ShowTrackingHint(CString());
    trackingMode = 0;
    trackingCallback = nullptr;
    trackingCookie = 0;
  }
  return result;
}
