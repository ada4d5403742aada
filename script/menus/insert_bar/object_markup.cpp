// The markup an object file gives: from its objectTag or insertObject
// functions, or its own content, and its dialog when it has one.
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/win/system/message_box.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/inserted_content.h"
#include "script/menus/insert_bar/object_calls.h"
#include "script/menus/insert_bar/object_insertion.h"
#include "script/menus/insert_bar/pod.h"
#include "script/runtime/script_host.h"

namespace {

// False when the object is not a script document or its UI does not open. Objects with insert
// functions go on regardless, while an object whose own content is the markup needs this to
// succeed.
bool OpenUI(CorvelDoc* object) {
  JSMfcDoc* ui = AsJSMfcDoc(object);
  return ui && ui->OpenUIDocument();
}

// Without a runner of setup steps an object goes on as one that has none.
bool SetupStepsAllow(CorvelDoc* object) {
  auto steps = GetInsertBarServices().runExtensionSetupSteps;
  if (!steps) NoteEmptySlot("InsertBarServices.runExtensionSetupSteps");
  return !steps || steps(object);
}

// canInsertObject does not refuse (an error of the call refuses).
bool ObjectMayInsert(CorvelDoc* object) {
  // Only a completed call that answers "false" or a failed call refuses; an object that does not
  // define the function passes.
  CString answer;
  const ObjectCall can = CallObjectFunction(object, u"canInsertObject", answer);
  return can != ObjectCall::kFailed && !(can == ObjectCall::kDone && answer == u"false");
}

// The markup parsed against the page, media sizes set, and written back.
void ReparseForTarget(CString& markup) {
  CorvelDoc* target = InsertionTarget();
  if (!target) return;
  Run* fragment = target->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return;
  if (SUCCEEDED(ParseMarkupIntoRun(*target, fragment, markup, TAG_BODY))) {
    // Visits the runs depth first, sizing a run before going into its children. When a run has no
    // next sibling the inner loop climbs until a parent has one, and reaching the fragment ends
    // the walk. For a paragraph holding one image the order is paragraph, image, back up to the
    // fragment, done.
    for (Run* run = fragment->GetFirstChild(); run;) {
      SetMediaSizeAttributes(run, target);
      if (run->IsContainer() && run->GetFirstChild()) {
        run = run->GetFirstChild();
        continue;
      }
      while (run && run != fragment && !run->NextRaw()) run = run->GetParent();
      run = run && run != fragment ? run->NextRaw() : nullptr;
    }
    RunRange whole;
    // The range runs from inside the start to inside the end, so the helper container is left out
    // of the written markup. If writing fails, the caller's markup stays as it was.
    whole.Set(fragment, kOffsetInsideStart, fragment, kOffsetInsideEnd, 2);
    CString written;
    if (target->WriteRangeToString(whole, written, 0)) markup = written;
    auto flags = GetInsertBarServices().viewDisplayFlags;
    CheckInsertedContentVisibility(nullptr, whole, nullptr, flags ? flags() : 0);
  }
  // Freed last, since the range handed to the visibility check still points into the fragment.
  target->GetRunFactory().Free(fragment);
}

}  // namespace

// Tries three sources in order: objectTag, then insertObject, then the object file's own source
// when it defines neither. A true result may come with unchanged markup, namely when the object
// inserted by itself or its dialog was run.
bool GetObjectMarkup(CPod* button, CString& markup, bool useStored, bool reparse, bool forceChecks,
                     const CStringArray* assetArgs, bool* errorShown) {
  CorvelDoc* object = button ? button->objectDoc : nullptr;
  if (!object) return false;
  BrowseDialogScope browse;
  const bool tagged = ObjectDefines(object, u"objectTag");
  if (tagged || ObjectDefines(object, u"insertObject")) {
    // The OK handler finds the markup through the button, so it is stored before the dialog runs
    // and emptied once RunObjectDialog returns. OnObjectDialogOK calls back with useStored off and
    // forceChecks on, which keeps that call from opening the dialog again.
    if (useStored && !forceChecks) {
      button->storedMarkup = markup;
      RunObjectDialog(button);
      button->storedMarkup.Empty();
      return true;
    }
    // Both checks come before OpenUI, so an object that refuses never gets its UI opened from
    // here.
    if (!ObjectMayInsert(object) || !SetupStepsAllow(object)) return false;
    OpenUI(object);
    CString answer;
    if (tagged) {
      CString asset;
      // The arguments are passed on only if the object itself answers "true" to isAsset; otherwise
      // objectTag is called with an empty list.
      const bool useAssets = assetArgs && assetArgs->GetSize() > 0 &&
                             CallObjectFunction(object, u"isAsset", asset) == ObjectCall::kDone && asset == u"true";
      const CStringArray none;
      if (CallObjectFunction(object, u"objectTag", useAssets ? *assetArgs : none, answer) != ObjectCall::kDone) {
        return false;
      }
      markup = answer;
    } else {
      if (CallObjectFunction(object, u"insertObject", answer) != ObjectCall::kDone) return false;
      // The object inserted by itself; a text it answers is its complaint.
      if (!answer.IsEmpty()) host::MessageBox(answer, MB_ICONHAND);
      // Set only on this path, so a caller must start its flag at false, as OnObjectDialogOK does.
      if (errorShown) *errorShown = !answer.IsEmpty();
      return true;
    }
  } else {
    if (!OpenUI(object) || !object->WriteSource(markup)) return false;
  }
  if (reparse && !markup.IsEmpty()) ReparseForTarget(markup);
  return true;
}

void RunObjectDialog(CPod* button) {
  CorvelDoc* object = button ? button->objectDoc : nullptr;
  // The checks are made here too, because GetObjectMarkup comes to this function before reaching
  // its own.
  if (!object || !ObjectMayInsert(object) || !SetupStepsAllow(object)) return;
  OpenUI(object);
  auto show = GetInsertBarServices().showExtensionDialog;
  if (!show) {
    NoteEmptySlot("InsertBarServices.showExtensionDialog");
    return;
  }
  show(object, button->GetButtonName(), OnObjectDialogOK, button);
}

bool OnObjectDialogOK(CPod* button) {
  if (!button) return false;
  // Stored markup means the dialog was opened by GetObjectMarkup; without it the dialog stood by
  // itself, and OK inserts into the page.
  if (!button->storedMarkup.IsEmpty()) {
    CString markup = button->storedMarkup;
    return GetObjectMarkup(button, markup, false, false, true, nullptr, nullptr);
  }
  bool errorShown = false;
  InsertObjectFromButton(button, false, false, nullptr, &errorShown, nullptr);
  return !errorShown;
}

void InsertObjectAtClick(CPod* button) {
  CString markup;
  GetObjectMarkup(button, markup, false, false, false, nullptr, nullptr);
  SetTrackingMode(kTrackLayer, RECT{0, 0, 0, 0}, nullptr, nullptr);
}
