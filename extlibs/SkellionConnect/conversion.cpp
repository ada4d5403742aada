// Beginning, watching and ending the conversion; the state the exports and
// the script functions share.
#include "extlibs/SkellionConnect/conversion.h"

#include "extlibs/SkellionConnect/convertible_types.h"
#include "extlibs/SkellionConnect/installation.h"
#include "extlibs/SkellionConnect/result_codes.h"
#include "extlibs/SkellionConnect/skellion_connect.h"
#include "platform/base/system/winerror.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"

namespace skellion {
namespace {

// Stands in as the factory when none is set, so that State().factory can be called without a null
// check.
HRESULT NoConverterInstalled(ISkellionConverter** converter) {
  *converter = nullptr;
  return REGDB_E_CLASSNOTREG;
}

// An id of 0 means that no conversion runs. The converter pointer holds a reference that must be
// released once. ResetConversion leaves nextId and factory alone, so an id from an ended
// conversion does not match the next one.
struct ConversionState {
  int id = 0;
  int nextId = 1;
  ISkellionConverter* converter = nullptr;
  HWND owner = nullptr;
  SkcConverterFactory factory = NoConverterInstalled;
};

ConversionState& State() {
  static ConversionState state;
  return state;
}

// Climbs from the foreground window through GetParent until a window has no parent; null when
// nothing is in the foreground.
HWND TopLevelForegroundWindow() {
  HWND window = GetForegroundWindow();
  while (window) {
    HWND parent = GetParent(window);
    if (!parent) break;
    window = parent;
  }
  return window;
}

// The id names the running conversion: 0, else the failure code.
int CheckRunning(int id) {
  const ConversionState& state = State();
  // With no conversion running, every id gets kNotConverting; kBadRequest is kept for a wrong id
  // while one runs.
  if (state.id == 0) return kNotConverting;
  if (id != state.id) return kBadRequest;
  return state.converter ? 0 : kFailed;
}

void BringOwnerToFront(HWND owner) {
  // A minimised owner comes back maximised, whatever its size was before.
  if (IsIconic(owner)) {
    ShowWindow(owner, SW_SHOWMAXIMIZED);
    UpdateWindow(owner);
  }
  // All the program's windows share one input thread: no input to attach.
  SetForegroundWindow(owner);
  InvalidateRect(owner, nullptr, TRUE);
}

}  // namespace

void ResetConversion() {
  ConversionState& state = State();
  // The id is cleared first, so during the converter's last calls CheckRunning already answers
  // that nothing is converting.
  state.id = 0;
  if (state.converter) {
    state.converter->EndConversion(0);
    state.converter->Release();
    state.converter = nullptr;
  }
  DropConvertibleTypes();
  state.owner = nullptr;
}

}  // namespace skellion

SKC_EXPORT SkcConverterFactory SkcSetConverterFactory(SkcConverterFactory factory) {
  const SkcConverterFactory former = skellion::State().factory;
  // Null puts the default factory back. The former factory is returned so that a caller can
  // restore it later.
  skellion::State().factory = factory ? factory : skellion::NoConverterInstalled;
  return former;
}

SKC_EXPORT int SkcIsAvailable() { return skellion::IsConverterInstalled() ? 0 : skellion::kNotInstalled; }

SKC_EXPORT int SkcBeginConversion(LPCWSTR source, LPCWSTR destination, const SkcPaper* paper) {
  return SkcBeginConversion2(source, destination, paper, 1);
}

SKC_EXPORT int SkcBeginConversion2(LPCWSTR source, LPCWSTR destination, const SkcPaper* paper, int flag) {
  skellion::ConversionState& state = skellion::State();
  if (!skellion::IsConverterInstalled()) return skellion::kNotInstalled;
  // Beginning while a conversion exists ends that one and starts nothing; the next call can then
  // begin afresh.
  if (state.id != 0 || state.converter) {
    skellion::ResetConversion();
    return skellion::kAlreadyConverting;
  }
  // Taken before the converter is created, so it is the window that was in front at the time of
  // the call.
  state.owner = skellion::TopLevelForegroundWindow();
  ISkellionConverter* converter = nullptr;
  const HRESULT created = state.factory(&converter);
  if (created != 0 || !converter) {
    skellion::ResetConversion();
    return created != 0 ? skellion::MapResult(created) : skellion::kFailed;
  }
  // Stored before BeginConversion, so that ResetConversion ends and releases the converter if
  // beginning fails.
  state.converter = converter;
  // Without a usable custom paper the converter gets 0 for the flag and for both measures.
  const bool custom = paper && paper->size >= 0 && paper->custom != 0;
  const int begun = skellion::MapResult(
      converter->BeginConversion(source ? source : u"", destination ? destination : u"", custom ? 1 : 0,
                                 custom ? paper->first : 0, custom ? paper->second : 0, flag));
  if (begun != 0) {
    skellion::ResetConversion();
    return begun;
  }
  // An id is handed out only after a successful begin: the first is 1, the next 2.
  state.id = state.nextId++;
  return state.id;
}

SKC_EXPORT int SkcGetConversionStatus(int id, int waitMilliseconds, int* percentComplete, int* pageBeingProcessed) {
  // A refused id returns before the wait and leaves both outputs unwritten.
  if (const int refused = skellion::CheckRunning(id)) return refused;
  if (waitMilliseconds > 0) Sleep(static_cast<DWORD>(waitMilliseconds));
  int percent = 0;
  int page = 0;
  const int result = skellion::MapResult(skellion::State().converter->GetStatus(&percent, &page));
  // Written even when GetStatus fails; they are then 0 unless the converter set them. Either
  // pointer may be null.
  if (percentComplete) *percentComplete = percent;
  if (pageBeingProcessed) *pageBeingProcessed = page;
  return result;
}

SKC_EXPORT int SkcEndConversion(int id, int bringToFront) { return SkcEndConversion2(id, bringToFront, 0); }

SKC_EXPORT int SkcEndConversion2(int id, int bringToFront, int endFlag) {
  if (const int refused = skellion::CheckRunning(id)) return refused;
  skellion::ConversionState& state = skellion::State();
  // Only the value 1 brings the owner forward; other non-zero values do not.
  if (state.owner && bringToFront == 1) skellion::BringOwnerToFront(state.owner);
  state.converter->EndConversion(endFlag);
  state.converter->Release();
  // Cleared so that ResetConversion does not end the converter a second time with a flag of 0; it
  // still clears the id, the owner and the cached types.
  state.converter = nullptr;
  skellion::ResetConversion();
  return 0;
}

SKC_EXPORT int SkcSetStatusMessage(int id, LPCWSTR text) {
  if (!skellion::IsConverterInstalled()) return skellion::kNotInstalled;
  if (const int refused = skellion::CheckRunning(id)) return refused;
  return skellion::MapResult(skellion::State().converter->SetStatusMessage(text ? text : u""));
}
