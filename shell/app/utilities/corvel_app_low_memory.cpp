// The low-memory test and its warnings: a condition met while painting or
// loading puts up at most one warning, only once the program has been idle
// for a while, and not again for two minutes.
#include <climits>

#include "engine/document/core/cz_corvel_doc.h"
#include "platform/base/time/clock.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"

namespace {

// The text this string resource loads is also the value name under kOptionalDialogs, so a changed
// text no longer finds a stored choice.
constexpr UINT kLowMemoryWarningName = 2104;
constexpr UINT kLowMemoryOpenName = 2102;
constexpr UINT kLowMemoryWarningText = 15809;
constexpr UINT kLowMemoryOpenText = 15810;
constexpr int kLowMemoryWarningPriority = INT_MIN + 2;
constexpr LONG kIdleCallsBeforeWarning = 5000;
constexpr DWORD kWarningRearmMs = 120000;
constexpr int kDefaultThresholdKBytes = 2048;

const char16_t kOptionalDialogs[] = u"Optional Dialog Windows";
const char16_t kGeneralPreferences[] = u"General Preferences";
const char16_t kThresholdValue[] = u"Low Memory Warning Threshold in KBytes";

// Tick counts wrap; "past" is judged on the signed difference, and no mark
// (0, before the first warning) is always past.
bool TickIsPast(DWORD now, DWORD mark) { return mark == 0 || static_cast<LONG>(now - mark) > 0; }

}  // namespace

// The look-up runs once and its result is kept even when null, which selects the basic reading
// from then on. The comparison is strict: with a threshold of 2048 KB, exactly 2,097,152 free
// bytes is not low and one byte less is.
BOOL CorvelApp::IsMemoryLow() {
  if (!memoryLookupDone_) {
    extendedMemoryStatus_ = memorySource_->LookUpExtended();
    memoryLookupDone_ = TRUE;
  }
  ReadMemoryStatus(extendedMemoryStatus_, *memorySource_, memoryStatus);
  const ULONGLONG available = memoryStatus.ullAvailPhys + memoryStatus.ullAvailPageFile;
  return available < lowMemoryThreshold;
}

void CorvelApp::ScheduleLowMemoryWarning() {
  CString name;
  name.LoadString(kLowMemoryWarningName);
  if (GetProfileString(kOptionalDialogs, name, u"FALSE") == u"TRUE") return;
  if (lowMemoryWarningPending || !TickIsPast(::GetTickCount(), lowMemoryRearmTime)) return;
  IdleNode* node = nullptr;
  // The pending flag is set only after registration succeeds, so a failed attempt leaves the next
  // check free to try again.
  if (AddIdleHandler(&lowMemoryWarning_, kLowMemoryWarningPriority, &node) != S_OK) return;
  lowMemoryWarningPending = TRUE;
  lowMemoryNode = node;
}

void CorvelApp::CheckLowMemory() {
  if (IsMemoryLow()) ScheduleLowMemoryWarning();
}

BOOL CorvelApp::LowMemoryWarning::OnIdle(LONG count) {
  if (count < kIdleCallsBeforeWarning) return TRUE;
  // All state is settled before the dialog goes up, so checks or idle calls arriving while it is
  // open find the handler gone and the two-minute wait running.
  app_.lowMemoryRearmTime = ::GetTickCount() + kWarningRearmMs;
  app_.RemoveIdleHandler(app_.lowMemoryNode);
  app_.lowMemoryNode = nullptr;
  app_.lowMemoryWarningPending = FALSE;
  app_.Services().ShowOptionalDialog(kLowMemoryWarningName, kLowMemoryWarningText, 602, TRUE);
  return FALSE;
}

CDocument* CorvelApp::OpenDocumentFile(LPCTSTR path) {
  // The question is asked only when memory is low, and cancelling returns before the path reaches
  // the open service.
  if (IsMemoryLow() && Services().ShowWarningDialog(kLowMemoryOpenName, kLowMemoryOpenText, 601) == IDCANCEL) {
    return nullptr;
  }
  Services().OpenDocumentFromPath(path);
  return FindOpenDocument(path);
}

void CorvelApp::LoadLowMemoryThreshold() {
  int kbytes = GetProfileInt(kGeneralPreferences, kThresholdValue, -1);
  // A missing value reads as -1; it and any other negative value are replaced by the default,
  // which is also stored.
  if (kbytes < 0) {
    kbytes = kDefaultThresholdKBytes;
    WriteProfileInt(kGeneralPreferences, kThresholdValue, kbytes);
  }
  // Widened before multiplying, because a large KB count times 1024 would overflow an int.
  lowMemoryThreshold = static_cast<ULONGLONG>(kbytes) * 1024;
}

void CorvelApp::PrepareLowMemoryWarnings() {
  LoadLowMemoryThreshold();
  // Writing FALSE for both names cancels any earlier choice to hide these warnings.
  for (UINT nameId : {kLowMemoryWarningName, kLowMemoryOpenName}) {
    CString name;
    if (name.LoadString(nameId)) WriteProfileString(kOptionalDialogs, name, u"FALSE");
  }
}

int LowMemoryPoolCallback() {
  if (CorvelApp* app = GetCorvelApp()) app->CheckLowMemory();
  return 1;
}
