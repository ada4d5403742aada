#include "script/menus/insert_bar/object_insertion.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_calls.h"
#include "script/menus/insert_bar/pod.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"

namespace {

// Commands that only announce an event leave no undo step.
constexpr const char16_t* kNotifyPrefix = u"QV.event.notify";

// The browse-dialog flag follows the insert-dialog setting, which nothing
// in the program turns on, while a button is activated.
class BrowseDialogScope {
 public:
  BrowseDialogScope() {
    const InsertBarServices& s = GetInsertBarServices();
    if (!s.browseDialogFlag || !s.setBrowseDialogFlag) return;
    saved_ = s.browseDialogFlag();
    s.setBrowseDialogFlag(false);
    set_ = true;
  }
  ~BrowseDialogScope() {
    if (set_) GetInsertBarServices().setBrowseDialogFlag(saved_);
  }
  BrowseDialogScope(const BrowseDialogScope&) = delete;
  BrowseDialogScope& operator=(const BrowseDialogScope&) = delete;

 private:
  bool saved_ = false;
  bool set_ = false;
};

bool StartsWith(const CString& text, const char16_t* prefix) {
  const CString head(prefix);
  return text.Left(head.GetLength()) == head;
}

Run* NextInTree(Run* run, Run* root) {
  if (run->IsContainer()) {
    if (Run* child = run->GetFirstChild()) return child;
  }
  for (Run* at = run; at && at != root; at = at->GetParent()) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

// A form under the role's single-line paragraph style gets no margins of
// its own above and below, unless its style sets one.
void ZeroFormMargins(Run* fragment) {
  Run* form = fragment->GetFirstChild();
  while (form && (form->tag == TAG_HTML || form->tag == TAG_BODY) && form->IsContainer()) form = form->GetFirstChild();
  if (!form || form->tag != TAG_FORM) return;
  CString style = form->GetAttribute(ATTR_STYLE, u"", false);
  CString lower = style;
  lower.MakeLower();
  if (lower.Find(u"margin-top") >= 0 || lower.Find(u"margin-bottom") >= 0) return;
  style.TrimRight();
  if (!style.IsEmpty() && style.Right(1) != u";") style += u";";
  if (!style.IsEmpty()) style += u" ";
  style += u"margin-bottom: 0; margin-top: 0";
  form->SetAttribute(ATTR_STYLE, style, nullptr);
}

bool OpenUI(CorvelDoc* object) {
  JSMfcDoc* ui = AsJSMfcDoc(object);
  return ui && ui->OpenUIDocument();
}

}  // namespace

void ActivateButton(CPod* button, const CStringArray* assetArgs) {
  if (!button || !button->info) return;
  if (!button->CheckObjectLoaded()) return;
  if (button->path.IsEmpty()) {
    const CString& command = button->info->command;
    CorvelDoc* document = GetJSCurrentDocument();
    CString result;
    JSEvaluateInDocument(host::BodyRun(document), document, command, CString(), button->GetButtonName(), 1,
                         button->GetButtonName(), &result, 0, true, true, true, true, 0,
                         !StartsWith(command, kNotifyPrefix));
    return;
  }
  BrowseDialogScope browse;
  CString answer;
  CStringArray empty;
  empty.Add(CString());
  empty.Add(CString());
  empty.Add(CString());
  empty.Add(CString());
  if (CallObjectFunction(button->objectDoc, u"objectTagMarquee", empty, answer) != ObjectCall::kDone) {
    CString layer;
    const bool asLayer = CallObjectFunction(button->objectDoc, u"objectInsertLayer", layer) == ObjectCall::kDone &&
                         layer.CompareNoCase(u"TRUE") == 0;
    InsertObjectFromButton(button, asLayer, assetArgs, nullptr);
    return;
  }
  if (!StartObjectTool(button)) StartMarqueeTool(button);
}

bool StartObjectTool(CPod* button) {
  CString mode;
  if (CallObjectFunction(button->objectDoc, u"objectToolMode", mode) != ObjectCall::kDone) return false;
  const RECT none{0, 0, 0, 0};
  if (mode == u"marquee") {
    SetTrackingMode(kTrackMarquee, none, OnObjectMarqueeDrawn, button);
  } else if (mode.CompareNoCase(u"layout table") == 0) {
    SetTrackingMode(kTrackLayoutTable, none, OnObjectMarqueeDrawn, button);
  } else if (mode.CompareNoCase(u"ImageMapRectangle") == 0) {
    SetTrackingMode(kTrackImageMapRectangle, none, nullptr, nullptr);
  } else if (mode.CompareNoCase(u"ImageMapCircle") == 0) {
    SetTrackingMode(kTrackImageMapCircle, none, nullptr, nullptr);
  } else if (mode.CompareNoCase(u"ImageMapPoly") == 0) {
    SetTrackingMode(kTrackImageMapPolygon, none, nullptr, nullptr);
  } else {
    return false;
  }
  return true;
}

void StartMarqueeTool(CPod* button) { SetTrackingMode(kTrackMarquee, RECT{0, 0, 0, 0}, OnObjectMarqueeDrawn, button); }

void OnObjectMarqueeDrawn(const RECT& rect, CPod* button) {
  if (rect.right <= rect.left || rect.bottom <= rect.top || !button || !button->objectDoc) return;
  CStringArray arguments;
  for (LONG value : {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}) {
    CString text;
    text.Format(u"%d", static_cast<int>(value));
    arguments.Add(text);
  }
  CorvelDoc* target = nullptr;
  const int mode = TrackingMode();
  if (mode == kTrackMarquee || mode == kTrackLayoutTable) target = InsertionTarget();
  if (target) {
    RunRange selection;
    target->GetSelection(&selection);
    EditDescriptor edit(kInsertObjectOpcode);
    edit.SetLabel(button->GetButtonName());
    if (FAILED(target->BeginEdit(selection, edit))) target = nullptr;
  }
  CString markup;
  if (CallObjectFunction(button->objectDoc, u"objectTagMarquee", arguments, markup) == ObjectCall::kDone) {
    InsertObjectMarkup(button, markup, false);
  }
  if (target) target->EndEdit();
}

bool InsertObjectFromButton(CPod* button, bool asLayer, const CStringArray* assetArgs, bool* errorShown) {
  CorvelDoc* target = InsertionTarget();
  const CString area = FocusAreaName();
  if (!target || area == u"textView" || area == u"html") return false;
  bool editOpen = false;
  if (!asLayer) {
    RunRange selection;
    target->GetSelection(&selection);
    EditDescriptor edit(kInsertObjectOpcode);
    edit.SetLabel(button->GetButtonName());
    editOpen = SUCCEEDED(target->BeginEdit(selection, edit));
  }
  CString markup;
  const bool obtained = GetObjectMarkup(button, markup, assetArgs, errorShown);
  if (obtained) {
    // The replay script carries the markup as an escaped script string.
    if (EditDescriptor* open = editOpen ? target->GetRecordingDescriptor() : nullptr) {
      open->FormatScript(1, {markup});
    }
    InsertObjectMarkup(button, markup, asLayer);
    if (editOpen) target->EndEdit();
  } else if (editOpen) {
    target->RollBackEdit();
  }
  return obtained;
}

bool GetObjectMarkup(CPod* button, CString& markup, const CStringArray* assetArgs, bool* errorShown) {
  CorvelDoc* object = button ? button->objectDoc : nullptr;
  if (!object) return false;
  BrowseDialogScope browse;
  const bool tagged = ObjectDefines(object, u"objectTag");
  if (tagged || ObjectDefines(object, u"insertObject")) {
    CString answer;
    const ObjectCall can = CallObjectFunction(object, u"canInsertObject", answer);
    if (can == ObjectCall::kFailed || (can == ObjectCall::kDone && answer == u"false")) return false;
    OpenUI(object);
    if (tagged) {
      CString asset;
      const bool useAssets = assetArgs && assetArgs->GetSize() > 0 &&
                             CallObjectFunction(object, u"isAsset", asset) == ObjectCall::kDone && asset == u"true";
      CStringArray none;
      const ObjectCall call = CallObjectFunction(object, u"objectTag", useAssets ? *assetArgs : none, answer);
      if (call != ObjectCall::kDone) return false;
      markup = answer;
      return true;
    }
    if (CallObjectFunction(object, u"insertObject", answer) != ObjectCall::kDone) return false;
    if (!answer.IsEmpty()) host::MessageBox(answer, MB_ICONHAND);
    if (errorShown) *errorShown = !answer.IsEmpty();
    return true;
  }
  if (!OpenUI(object)) return false;
  return object->WriteSource(markup);
}

void InsertObjectMarkup(CPod* button, const CString& markup, bool asLayer) {
  if (markup.IsEmpty() && !asLayer) return;
  CorvelDoc* target = InsertionTarget();
  if (!target) return;
  if (asLayer) {
    auto layer = GetInsertBarServices().insertLayer;
    if (!layer || !layer(target, markup)) {
      CString text;
      host::MessageBox(GetLocalizedString(text, u"objects/layerInHeadView"), MB_ICONHAND);
    }
    return;
  }
  RunRange range;
  target->GetSelection(&range);
  Run* fragment = target->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return;
  if (SUCCEEDED(ParseMarkupIntoRun(*target, fragment, markup, TAG_BODY))) {
    for (Run* run = fragment->GetFirstChild(); run; run = NextInTree(run, fragment)) {
      SetMediaSizeAttributes(run, target);
    }
    auto css = GetInsertBarServices().singleLineParagraphsUseCss;
    if (css && css()) ZeroFormMargins(fragment);
    EditDescriptor edit(kInsertObjectOpcode);
    edit.SetLabel(button ? button->GetButtonName() : CString());
    if (SUCCEEDED(target->BeginEdit(range, edit))) {
      if (FAILED(PasteRunTree(*target, range, fragment, false, 0, 1, CString()))) {
        target->RollBackEdit();
      } else {
        target->EndEdit();
      }
    }
  }
  target->GetRunFactory().Free(fragment);
}

void InsertObjectAtClick(CPod* button) {
  CString markup;
  GetObjectMarkup(button, markup, nullptr, nullptr);
  SetTrackingMode(kTrackLayer, RECT{0, 0, 0, 0}, nullptr, nullptr);
}
