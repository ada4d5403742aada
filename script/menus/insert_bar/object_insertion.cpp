/*
 * Takes an insert bar button from activation to markup in the page. A button without an object
 * file runs its command; otherwise the object's script functions decide between a dialog, a
 * drawing tool and direct insertion. A drawing tool ends in OnObjectMarqueeDrawn, and both routes
 * meet in InsertObjectMarkup, which parses the markup into a loose fragment, adjusts it and pastes
 * it at the caret. Edits nest along the way, and because closing one restores its recorded
 * selection, the new selection is read before EndEdit and committed again after it.
 */
#include "script/menus/insert_bar/object_insertion.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_components.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "script/api/roles/role_permissions.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/inserted_content.h"
#include "script/menus/insert_bar/object_calls.h"
#include "script/menus/insert_bar/pod.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "script/translators/translators.h"

namespace {

// Commands that only announce an event leave no undo step.
constexpr const char16_t* kNotifyPrefix = u"QV.event.notify";

// The keyboard focus goes back where it was when the insertion ends.
class FocusKeeper {
 public:
  FocusKeeper() : focus_(GetFocus()) {}
  ~FocusKeeper() {
    // Focus is set only if it has moved, so an insertion that left it alone causes no focus
    // change.
    if (focus_ && focus_ != GetFocus()) SetFocus(focus_);
  }
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  HWND focus_;
};

// The comparison is case-sensitive, and a text shorter than the prefix never matches.
bool StartsWith(const CString& text, const char16_t* prefix) {
  const CString head(prefix);
  return text.Left(head.GetLength()) == head;
}

bool InSourceView() {
  const CString area = FocusAreaName();
  return area == u"textView" || area == u"html";
}

// Steps through the tree below root in document order. The climb stops at root, so the walk cannot
// wander into runs outside the fragment.
Run* NextFragmentRun(Run* run, Run* root) {
  if (run->IsContainer()) {
    if (Run* child = run->GetFirstChild()) return child;
  }
  for (Run* at = run; at && at != root; at = at->GetParent()) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

// A picture the user chose from the disk is held to the role's image rules
// as a dropped one is: refused with the role's reason, or placed as they
// say (a copy fitted to the role's largest size). False when one is
// refused; without role settings nothing is checked.
bool PlacePicturesByRole(Run* fragment) {
  RoleImageSettings role;
  if (!ServiceGetCurrentGroupSettings(role)) return true;
  for (Run* run = fragment->GetFirstChild(); run; run = NextFragmentRun(run, fragment)) {
    if (!run->IsTagged() || run->tag != TAG_IMG) continue;
    const CString source = run->GetAttribute(ATTR_SRC, u"", false);
    // Pictures with other addresses are left as they are; only local files go through the role's
    // check.
    if (!IsFileURL(source)) continue;
    CString path;
    FileURLToPath(source, path);
    CString placed;
    if (!ValidateImageForRole(path, placed)) return false;
    // Paths are compared without regard to case. SRC is rewritten only when the check named a
    // different file, such as a fitted copy.
    if (!placed.IsEmpty() && placed.CompareNoCase(path) != 0) {
      run->SetAttribute(ATTR_SRC, ServiceLocalPathToURI(placed), nullptr);
    }
  }
  return true;
}

int ChildCount(Run* container) {
  int count = 0;
  for (Run* child = container->GetFirstChild(); child; child = child->NextRaw()) ++count;
  return count;
}

// Block content leaves the caret after what went in: the range then spans
// the runs placed before it.
RunRange InsertedRange(const RunRange& pasted, int placed) {
  // A range that already spans content, or a paste that placed nothing, is returned unchanged.
  if (!pasted.IsCollapsed() || pasted.end.offset != kOffsetAfter || !pasted.end.run || placed < 1) return pasted;
  Run* first = pasted.end.run;
  // Counting starts at 1 because the end run is itself one of those placed: with three placed runs
  // A, B, C the caret is after C, two steps back reach A, and the range becomes A to C.
  for (int i = 1; i < placed && first->GetPrevSibling(); ++i) first = first->GetPrevSibling();
  RunRange content;
  content.Set(first, kOffsetBefore, pasted.end.run, kOffsetAfter, 2);
  return content;
}

// Climbs from the run to the topmost parent, so a position in another document, or one whose run
// was detached from the tree, is turned down. A null run gives false as well.
bool LiesIn(const RunPos& position, CorvelDoc* document) {
  Run* root = document->GetRootRun();
  for (Run* at = position.run; at; at = at->GetParent()) {
    if (at == root) return true;
  }
  return false;
}

int ViewDisplayFlags() {
  auto flags = GetInsertBarServices().viewDisplayFlags;
  return flags ? flags() : 0;
}

// Whether the inline style of the element sets the property.
bool StyleSets(const CString& style, const char16_t* property) {
  CString lower = style;
  lower.MakeLower();
  // This is a plain search of the lowered text, so the property must be given in lower case.
  return lower.Find(property) >= 0;
}

// A form under the role's single-line paragraph style gets no margins of
// its own above and below, unless its style sets one.
void ZeroFormMargins(Run* fragment) {
  Run* form = fragment->GetFirstChild();
  while (form && (form->tag == TAG_HTML || form->tag == TAG_BODY) && form->IsContainer()) form = form->GetFirstChild();
  // Only a form that comes first in the fragment, directly or within HTML and BODY, is treated.
  if (!form || form->tag != TAG_FORM) return;
  CString style = form->GetAttribute(ATTR_STYLE, u"", false);
  if (StyleSets(style, u"margin-top") || StyleSets(style, u"margin-bottom")) return;
  style.TrimRight();
  // An existing style is closed with a semicolon before the margins are added: "color: red"
  // becomes "color: red; margin-bottom: 0; margin-top: 0".
  if (!style.IsEmpty() && style.Right(1) != u";") style += u";";
  if (!style.IsEmpty()) style += u" ";
  style += u"margin-bottom: 0; margin-top: 0";
  form->SetAttribute(ATTR_STYLE, style, nullptr);
}

// The button's name labels the undo step; without a button the step has no label.
EditDescriptor InsertionStep(CPod* button) {
  EditDescriptor step(kInsertObjectOpcode);
  if (button) step.SetLabel(button->GetButtonName());
  return step;
}

void ShowLayerInHeadView() {
  CString text;
  host::MessageBox(GetLocalizedString(text, u"objects/layerInHeadView"), MB_ICONHAND);
}

// The design view takes the markup as a layer; in the head view that is
// refused with a message, elsewhere nothing happens.
void InsertAsLayer(CorvelDoc* target, const CString& markup) {
  auto layer = GetInsertBarServices().insertLayer;
  if (layer && layer(target, markup) == LayerInsertion::kHeadView) ShowLayerInHeadView();
}

}  // namespace

void ActivateButton(CPod* button, const CStringArray* assetArgs) {
  if (!button || !button->info) return;
  if (!button->CheckObjectLoaded()) return;
  // A button without a file is a plain command, evaluated in the current document. The last
  // argument turns false for event announcements.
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
  // The dialog takes over completely when the setting is on and the object has a UI file; nothing
  // is inserted from here in that case.
  if (InsertDialogSetting()) {
    JSMfcDoc* ui = button->objectDoc ? AsJSMfcDoc(button->objectDoc) : nullptr;
    if (ui && ui->HasUIFile()) {
      RunObjectDialog(button);
      return;
    }
  }
  CString answer;
  // Calling objectTagMarquee with four empty texts only probes whether the object can be drawn.
  // Its answer is discarded, and the real call with coordinates comes once the user has drawn.
  CStringArray empty;
  for (int i = 0; i < 4; ++i) empty.Add(CString());
  if (CallObjectFunction(button->objectDoc, u"objectTagMarquee", empty, answer) != ObjectCall::kDone) {
    CString layer;
    // The layer route needs the function to succeed and answer "true" in any case; a missing
    // function means ordinary insertion.
    const bool asLayer = CallObjectFunction(button->objectDoc, u"objectInsertLayer", layer) == ObjectCall::kDone &&
                         layer.CompareNoCase(u"TRUE") == 0;
    InsertObjectFromButton(button, asLayer, false, assetArgs, nullptr, nullptr);
    return;
  }
  // An object that can be drawn but names no known tool gets the plain marquee.
  if (!StartObjectTool(button)) StartMarqueeTool(button);
}

// Returns false when the function is missing, fails or names an unknown mode, which lets the
// caller fall back. "marquee" must match exactly, while the other names match in any case.
bool StartObjectTool(CPod* button) {
  CString mode;
  if (CallObjectFunction(button->objectDoc, u"objectToolMode", mode) != ObjectCall::kDone) return false;
  const RECT none{0, 0, 0, 0};
  if (mode == u"marquee") {
    SetTrackingMode(kTrackMarquee, none, OnObjectMarqueeDrawn, button);
  } else if (mode.CompareNoCase(u"layout table") == 0) {
    SetTrackingMode(kTrackLayoutTable, none, OnObjectMarqueeDrawn, button);
  } else if (mode.CompareNoCase(u"ImageMapRectangle") == 0) {
    // The image map tools pass neither handler nor button, so drawing with them does not come back
    // to this object.
    SetTrackingMode(kTrackImageMapRectangle, none, nullptr, nullptr);
  } else if (mode.CompareNoCase(u"ImageMapCircle") == 0) {
    SetTrackingMode(kTrackImageMapCircle, none, nullptr, nullptr);
  } else if (mode.CompareNoCase(u"ImageMapPoly") == 0) {
    SetTrackingMode(kTrackImageMapPolygon, none, nullptr, nullptr);
  } else if (mode.CompareNoCase(u"ImageMapPointer") == 0) {
    // The pointer is not a tool of its own: it ends whatever tracking is on.
    SetTrackingMode(kTrackNone, none, nullptr, nullptr);
  } else {
    return false;
  }
  return true;
}

void StartMarqueeTool(CPod* button) { SetTrackingMode(kTrackMarquee, RECT{0, 0, 0, 0}, OnObjectMarqueeDrawn, button); }

void OnObjectMarqueeDrawn(const RECT& rect, CPod* button) {
  // A rectangle without width or height, as from a mere click, inserts nothing.
  if (rect.right <= rect.left || rect.bottom <= rect.top || !button || !button->objectDoc) return;
  CStringArray arguments;
  // The script gets left, top, width and height, not the corners: a rectangle from (10, 20) to
  // (110, 70) is passed as "10", "20", "100", "50".
  for (LONG value : {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}) {
    CString text;
    text.Format(u"%d", static_cast<int>(value));
    arguments.Add(text);
  }
  CorvelDoc* target = nullptr;
  const int mode = TrackingMode();
  // The mode is read before the script runs. In other modes no outer edit is opened, though the
  // markup is still asked for.
  if (mode == kTrackMarquee || mode == kTrackLayoutTable) target = InsertionTarget();
  if (target) {
    RunRange selection;
    target->GetSelection(&selection);
    // From here on a non-null target also means that an edit is open and must be ended below.
    if (FAILED(target->BeginEdit(selection, InsertionStep(button)))) target = nullptr;
  }
  CString markup;
  if (CallObjectFunction(button->objectDoc, u"objectTagMarquee", arguments, markup) == ObjectCall::kDone) {
    InsertObjectMarkup(button, markup, false, nullptr, false);
  }
  if (target) target->EndEdit();
}

// Returns whether the object gave its markup, not whether the paste worked: InsertObjectMarkup
// reports nothing back. A button, a target outside the source view and the role's permission are
// needed before any script runs.
bool InsertObjectFromButton(CPod* button, bool asLayer, bool forceChecks, const CStringArray* assetArgs,
                            bool* errorShown, const RunPos* dropPos) {
  if (!button) return false;
  FocusKeeper focus;
  CorvelDoc* target = InsertionTarget();
  if (!target || InSourceView() || !RoleAllowsChange(RoleChange::kElements, target)) return false;
  RunRange selection;
  target->GetSelection(&selection);
  if (dropPos) {
    // A drop position from another document is refused before the selection is touched.
    if (!LiesIn(*dropPos, target)) return false;
    selection = RunRange(*dropPos, *dropPos, 2);
    target->CommitSelection(selection);
  }
  if (auto activate = GetInsertBarServices().activateTargetView) activate(target);
  // The edit is opened before the object's scripts run, so that changes they make to this page and
  // the insertion form one step. A layer opens no edit here.
  bool editOpen = !asLayer && SUCCEEDED(target->BeginEdit(selection, InsertionStep(button)));
  AdjustSelectionForInsertion(target, LayoutModeIsActive(), selection);

  // The objects' scripts may change the page: the end of the selection is
  // kept alive and checked afterwards.
  const int endOffset = selection.end.offset;
  // The rooted script node keeps hold of the run while the scripts work. It is taken after the
  // table adjustment above, so it marks the adjusted caret.
  JSNodeCell* end = selection.end.run ? NewRootedJSNode(selection.end.run, target) : nullptr;
  CorvelDoc* scriptsBefore = GetJSCurrentDocument();
  CString markup;
  const bool obtained = GetObjectMarkup(button, markup, false, false, forceChecks, assetArgs, errorShown);
  Run* endRun = end ? ReleaseRootedJSNode(end) : nullptr;
  // A text the scripts shortened no longer holds the offset.
  if (endRun && endRun->IsText() && endOffset > endRun->AsText()->length) endRun = nullptr;

  CorvelDoc* scriptsNow = GetJSCurrentDocument();
  if (scriptsNow && scriptsNow != scriptsBefore && scriptsNow != target) {
    // The object's script went to another page: the markup goes there.
    if (editOpen) target->EndEdit();
    // The edit belonged to the old page, so nothing remains to be ended or rolled back for the new
    // one. The remembered end run is dropped for the same reason.
    editOpen = false;
    target = scriptsNow;
    endRun = nullptr;
  }
  if (obtained) {
    // The replay script carries the markup as an escaped script string.
    if (EditDescriptor* open = editOpen ? target->GetRecordingDescriptor() : nullptr) open->FormatScript(1, {markup});
    RunPos position;
    // Without a surviving end run no position is passed, and the insertion uses whatever selection
    // the page has then.
    if (endRun) position.Set(endRun, endOffset);
    InsertObjectMarkup(button, markup, asLayer, endRun ? &position : nullptr,
                       assetArgs != nullptr && assetArgs->GetSize() > 0);
    if (editOpen) {
      RunRange inserted;
      // Read before EndEdit, which would otherwise leave the selection from before the insertion.
      target->GetSelection(&inserted);
      target->EndEdit();
      target->CommitSelection(inserted);
    }
    if (auto refresh = GetInsertBarServices().refreshLayers) refresh(target);
    // Translators run only for markup that calls for them, and after the edit is closed.
    if (IsTranslatableMarkup(markup, markup.GetLength())) target->RunTranslators(TRUE, FALSE, false);
  } else if (editOpen) {
    // No markup came back, so whatever was recorded in the open edit is undone as well.
    target->RollBackEdit();
  }
  return obtained;
}

void InsertObjectMarkup(CPod* button, const CString& markup, bool asLayer, const RunPos* position, bool fromAssets) {
  // Empty markup is accepted only for a layer, which the design view can still create.
  if (markup.IsEmpty() && !asLayer) return;
  CorvelDoc* target = InsertionTarget();
  if (!target) return;
  RunRange range;
  target->GetSelection(&range);
  if (range.IsNonEmpty()) {
    // Collapsing to the end makes the object follow the selected content instead of replacing it.
    range = RunRange(range.end, range.end, range.type);
    target->CommitSelection(range);
  }
  // A valid position takes precedence over the selection; one outside the target is ignored.
  if (position && position->run && LiesIn(*position, target)) {
    range = RunRange(*position, *position, 2);
    target->CommitSelection(range);
  }
  if (asLayer) {
    InsertAsLayer(target, markup);
    return;
  }
  Run* fragment = target->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return;
  if (SUCCEEDED(ParseMarkupIntoRun(*target, fragment, markup, TAG_BODY))) {
    // Markup from assets skips the role's picture check. On a refusal no edit has been opened yet,
    // so freeing the fragment is enough.
    if (!fromAssets && !PlacePicturesByRole(fragment)) {
      target->GetRunFactory().Free(fragment);
      return;
    }
    // The whole fragment is visited before the paste, so the size attributes go in together with
    // the markup.
    for (Run* run = fragment->GetFirstChild(); run; run = NextFragmentRun(run, fragment)) {
      SetMediaSizeAttributes(run, target);
    }
    auto css = GetInsertBarServices().singleLineParagraphsUseCss;
    if (css && css()) ZeroFormMargins(fragment);
    // When the caller already has an edit open, this one nests inside it.
    if (SUCCEEDED(target->BeginEdit(range, InsertionStep(button)))) {
      if (target->IsXHTML()) target->ConvertFragmentToXHTML(fragment);
      // Counted while the runs are still in the fragment; InsertedRange needs the number to find
      // the first of them in the page.
      const int placed = ChildCount(fragment);
      if (FAILED(PasteRunTree(*target, range, fragment, false, kInsertSelectsContent, 1, CString()))) {
        target->RollBackEdit();
      } else {
        range = InsertedRange(range, placed);
        // The inserted content is selected first, because the visibility check may read and
        // collapse the view's selection. If a caret place is found, the caret replaces this
        // selection.
        target->CommitSelection(range);
        RunPos caret;
        if (CheckInsertedContentVisibility(target, range, &caret, ViewDisplayFlags())) {
          target->CommitSelection(RunRange(caret, caret, 2));
        }
        // Closing the edit puts back the selection it recorded.
        RunRange selection;
        target->GetSelection(&selection);
        target->EndEdit();
        target->CommitSelection(selection);
      }
    }
  }
  // Reached after success, a failed parse and a rolled-back paste alike, so the fragment is
  // released on each of these ways out.
  target->GetRunFactory().Free(fragment);
}
