/*
 * Answers script questions about the selected image and hands script operations on to the slots of
 * the image editor. The first group works on the application's active page or view, the rest on
 * the page of the object the script called. An operation finds its page and its slot, reports an
 * empty slot as an error, and otherwise calls it; a query notes or ignores an empty slot and
 * answers false. Some operations also have the editing view redraw the picture. None of these
 * natives opens an edit on the page itself.
 */
#include "script/api/images/image_natives.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/view.h"
#include "platform/win/input/cursor.h"
#include "platform/win/system/message_box.h"
#include "script/api/commands/command_call.h"
#include "script/api/images/image_editor.h"
#include "script/api/images/selected_image.h"
#include "script/api/roles/role_settings.h"
#include "script/api/routines/native_results.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/app_message_box.h"

namespace {

// The dialog's neutral value: 100 stands for no change.
constexpr int kDialogNeutral = 100;
// Added to both cursor coordinates: a cursor at 300, 200 places the dialog at 320, 220.
constexpr int kDialogOffset = 20;
// The editing view's command that edits the selected image outside.
constexpr UINT kEditImageOutsideCommand = 32048;

// Accepts a null page and gives null for it, so callers need only one test for the missing page
// and the missing view.
CView* EditingView(CorvelDoc* page) { return page ? FindFirstDocOfKind(page, false) : nullptr; }

// The selected graphic item of the page's editing view is redrawn.
bool RefreshPicture(CorvelDoc* page, bool repaint) {
  // False covers a missing page, a missing view, an empty slot and a view without a selected
  // graphic. The callers ignore the result, so a redraw that could not happen does not stop their
  // operation.
  CView* view = EditingView(page);
  return view && GetImageViewNeighbours().refreshSelectedPicture &&
         GetImageViewNeighbours().refreshSelectedPicture(view, repaint);
}

// ---- reading the application's active page ----

CorvelDoc* ActivePage() {
  CorvelApp* app = GetCorvelApp();
  return app ? app->GetActiveDocument(TRUE) : nullptr;
}

// The attribute is a template argument, so getImageBorder and getImageAlignment share this body.
// Without an active page the result is undefined; with one it is a string. Only a failure to
// create that string makes the native fail.
template <int Attribute>
bool ActiveImageAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = ActivePage();
  if (!page) return true;
  JSString* string = JSNewStringFromCString(cx, SelectedImageAttribute(page, Attribute));
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// The natural size of the image the SRC names, as the URL object store
// measures it relative to the page; -1 for a size it does not know.
void NaturalSize(CorvelDoc* page, const CString& src, int& width, int& height) {
  // Set first, so that a size the service does not fill in stays at -1 and can be told from a real
  // one.
  width = height = -1;
  ServiceGetImageDimensions(page, src, width, height);
}

// Reports the natural size of the image file, not what the WIDTH and HEIGHT attributes say.
template <bool Width>
bool ActiveImageSize(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = ActivePage();
  if (!page) return true;
  int width = 0, height = 0;
  NaturalSize(page, SelectedImageAttribute(page, ATTR_SRC), width, height);
  const int size = Width ? width : height;
  // Scripts do not see the -1 of an unknown size; they get 0.
  args.rval().setInt32(size < 0 ? 0 : size);
  return true;
}

// Query names one of the view's slots. The slot is read at each call, so one installed later is
// used without touching the table below.
template <bool (*ImageViewNeighbours::*Query)(CView*)>
bool ActiveViewQuery(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelView* view = ServiceGetActiveCorvelView();
  // The question goes to the editing view of the active view's page, which need not be the active
  // view itself.
  CorvelDoc* page = view ? ServiceViewDocument(view) : nullptr;
  CView* editing = page ? EditingView(page) : nullptr;
  const auto query = GetImageViewNeighbours().*Query;
  args.rval().setBoolean(editing && query && query(editing));
  return true;
}

// ---- the editor's operations on the object's page ----

bool ResizeWidthHeight(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString width, height;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "resizeWidthHeight", u"%S%S", &width, &height)) {
    return false;
  }
  // In this group a missing page makes the native return false, where the natives for the active
  // page return true and leave the result undefined. StartCropping is the exception and returns
  // true.
  if (!page) return false;
  const auto resize = GetImageEditorNeighbours().resize;
  if (!resize) return ReportEmptySlot(cx, "ImageEditorNeighbours.resize", "resizeWidthHeight");
  resize(page, width, height);
  return true;
}

// Reads the six numbers of the script call and passes the first four on as left, top, right and
// bottom.
bool CropImage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int n[6] = {};
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "cropImage", u"%d%d%d%d%d%d", &n[0], &n[1], &n[2], &n[3],
                              &n[4], &n[5])) {
    return false;
  }
  if (!page) return false;
  const auto crop = GetImageEditorNeighbours().crop;
  if (!crop) return ReportEmptySlot(cx, "ImageEditorNeighbours.crop", "cropImage");
  crop(page, n[0], n[1], n[2], n[3]);
  return true;
}

// Works on the image the script names by its SRC, not on the selected one.
bool UncropImage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString src;
  int n[5] = {};
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "uncropImage", u"%S%d%d%d%d%d", &src, &n[0], &n[1],
                              &n[2], &n[3], &n[4])) {
    return false;
  }
  if (!page) return false;
  const auto uncrop = GetImageEditorNeighbours().uncrop;
  if (!uncrop) return ReportEmptySlot(cx, "ImageEditorNeighbours.uncrop", "uncropImage");
  // The editor gets a flag of exactly 0 or 1, so a script's 5 arrives as 1. The four numbers after
  // it go through unchanged.
  uncrop(page, src, n[0] ? 1 : 0, n[1], n[2], n[3], n[4]);
  return true;
}

bool RotateGraphic(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int angle = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "rotateGraphic", u"%d", &angle)) return false;
  if (!page) return false;
  const auto rotate = GetImageEditorNeighbours().rotate;
  if (!rotate) return ReportEmptySlot(cx, "ImageEditorNeighbours.rotate", "rotateGraphic");
  // The angle is passed on as given; no range or step is checked here.
  rotate(page, angle);
  return true;
}

bool ResampleGraphic(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int width = 0, height = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "resampleGraphic", u"%d%d", &width, &height)) {
    return false;
  }
  if (!page) return false;
  // A size of 0 stands for the one the image already has. With a WIDTH of 200, resampleGraphic(0,
  // 50) asks for 200 by 50.
  if (width == 0) width = DecimalAttribute(SelectedImageAttribute(page, ATTR_WIDTH));
  if (height == 0) height = DecimalAttribute(SelectedImageAttribute(page, ATTR_HEIGHT));
  const auto resample = GetImageEditorNeighbours().resample;
  if (!resample) return ReportEmptySlot(cx, "ImageEditorNeighbours.resample", "resampleGraphic");
  resample(page, SelectedImageAttribute(page, ATTR_SRC), width, height);
  return true;
}

bool SetContrastAndBrightness(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int first = 0, second = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setContrastAndBrightness", u"%d%d", &first, &second)) {
    return false;
  }
  if (!page) return false;
  const auto adjust = GetImageEditorNeighbours().brightnessAndContrast;
  if (!adjust) return ReportEmptySlot(cx, "ImageEditorNeighbours.brightnessAndContrast", "setContrastAndBrightness");
  RefreshPicture(page, false);
  // The slot takes the two values in the opposite order to the script: setContrastAndBrightness(5,
  // 10) calls it with 10, then 5. Keep the swap, since both are ints and the compiler would not
  // notice a mistake.
  adjust(page, second, first);
  return true;
}

// Unlike SetContrastAndBrightness it names the image by SRC and passes the two values in the order
// the script gave them.
bool UnsetContrastAndBrightness(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString src;
  int first = 0, second = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "unsetContrastAndBrightness", u"%S%d%d", &src, &first,
                              &second)) {
    return false;
  }
  if (!page) return false;
  const auto restore = GetImageEditorNeighbours().contrastAndBrightness;
  if (!restore) return ReportEmptySlot(cx, "ImageEditorNeighbours.contrastAndBrightness", "unsetContrastAndBrightness");
  restore(page, src, first, second);
  // Comes after the editor's work, with a repaint of the view's window, so that the window shows
  // the new state.
  RefreshPicture(page, true);
  return true;
}

// Asks the user for the two values in the editor's dialog and applies them to the selected image.
bool DoBrightnessContrast(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  const ImageEditorNeighbours& n = GetImageEditorNeighbours();
  if (!n.brightnessContrastDialog) {
    return ReportEmptySlot(cx, "ImageEditorNeighbours.brightnessContrastDialog", "doBrightnessContrast");
  }
  // Checked before the dialog opens, so the user is not asked for values that could not be
  // applied.
  if (!n.brightnessAndContrast) {
    return ReportEmptySlot(cx, "ImageEditorNeighbours.brightnessAndContrast", "doBrightnessContrast");
  }
  const CString src = SelectedImageAttribute(page, ATTR_SRC);
  // If the cursor position cannot be read, the point stays at 0, 0 before the offset is added.
  POINT at{0, 0};
  ::GetCursorPos(&at);
  at.x += kDialogOffset;
  at.y += kDialogOffset;
  int first = kDialogNeutral, second = kDialogNeutral;
  // Cancelling is an ordinary outcome: the image stays as it is and the native succeeds.
  if (n.brightnessContrastDialog(page, src, at, first, second) != IDOK) return true;
  // The dialog counts from 100 and the editor from 0, so 120 and 90 chosen there become 20 and
  // -10.
  n.brightnessAndContrast(page, first - kDialogNeutral, second - kDialogNeutral);
  if (!EditingView(page)) return false;
  RefreshPicture(page, false);
  return true;
}

// The same course as DoBrightnessContrast, except that the amount starts at 0 and goes to the
// editor without an offset.
bool DoSharpen(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  const ImageEditorNeighbours& n = GetImageEditorNeighbours();
  if (!n.sharpenDialog) return ReportEmptySlot(cx, "ImageEditorNeighbours.sharpenDialog", "doSharpen");
  // Needed only after the dialog, but checked before it, so that an amount the user chooses can be
  // applied.
  if (!n.sharpen) return ReportEmptySlot(cx, "ImageEditorNeighbours.sharpen", "doSharpen");
  int amount = 0;
  if (n.sharpenDialog(page, SelectedImageAttribute(page, ATTR_SRC), amount) != IDOK) return true;
  n.sharpen(page, amount);
  if (!EditingView(page)) return false;
  RefreshPicture(page, false);
  return true;
}

// 0 any manipulable image, 1 one that can go up, -1 one that can go down.
template <int Direction>
bool CanSharpen(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  const CString src = SelectedImageAttribute(page, ATTR_SRC);
  // The extension test comes first. For Direction 0 it is the whole answer and needs no image
  // editor.
  bool can = CanManipulateImage(src);
  const auto level = GetImageEditorNeighbours().sharpenLevel;
  if (Direction != 0 && !level) {
    // Without the image editor no image's sharpness can step either way.
    NoteEmptySlot("ImageEditorNeighbours.sharpenLevel");
    // Also keeps the two lines below from calling through the null slot.
    can = false;
  }
  // The same limits as SharpenStep in the edit natives: level 10 cannot go up and level 0 cannot
  // go down, while a level of 4 can do both. Change the limits in both places or the menu state
  // and the step will disagree.
  if (can && Direction > 0) can = level(page, src) < kMaxImageSharpenLevel;
  if (can && Direction < 0) can = level(page, src) > 0;
  args.rval().setBoolean(can);
  return true;
}

// Sets the sharpness of the image named by SRC to the given amount, without a dialog.
bool SetSharpness(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString src;
  int amount = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setSharpness", u"%S%d", &src, &amount)) return false;
  if (!page) return false;
  const auto setSharpness = GetImageEditorNeighbours().setSharpness;
  if (!setSharpness) return ReportEmptySlot(cx, "ImageEditorNeighbours.setSharpness", "setSharpness");
  // The picture is refreshed before the editor works here, while UnsetContrastAndBrightness
  // refreshes after.
  RefreshPicture(page, true);
  setSharpness(page, src, amount);
  return true;
}

// Cropping starts only on an image shown at its natural size. No page or an image of another type
// ends the call quietly, with an undefined result.
bool StartCropping(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return true;
  const CString src = SelectedImageAttribute(page, ATTR_SRC);
  if (!CanManipulateImage(src)) return true;
  int naturalWidth = 0, naturalHeight = 0;
  NaturalSize(page, src, naturalWidth, naturalHeight);
  const CString widthText = SelectedImageAttribute(page, ATTR_WIDTH);
  const CString heightText = SelectedImageAttribute(page, ATTR_HEIGHT);
  // An attribute that is not there cannot disagree with the file, so the natural size stands in
  // for it.
  const int width = widthText.IsEmpty() ? naturalWidth : DecimalAttribute(widthText);
  const int height = heightText.IsEmpty() ? naturalHeight : DecimalAttribute(heightText);
  // With a natural size of 400 by 300, a WIDTH of 200 brings up the message and no cropping
  // starts.
  if (width != naturalWidth || height != naturalHeight) {
    AppMessageBox(nullptr, CString(LookupLocalizedString(u"workspace/error/edit image crop dimension mismatch")),
                  MB_OK | MB_ICONEXCLAMATION, 0);
    return true;
  }
  const auto prepare = GetImageEditorNeighbours().prepareCropping;
  if (!prepare) return ReportEmptySlot(cx, "ImageEditorNeighbours.prepareCropping", "startCropping");
  int cropWidth = 0, cropHeight = 0;
  // The editor prepares the image before the view starts its tracker.
  prepare(page, src, cropWidth, cropHeight);
  CView* view = EditingView(page);
  // Without a view or its slot the call still succeeds, but no tracker appears.
  if (view && GetImageViewNeighbours().startCropTracker) GetImageViewNeighbours().startCropTracker(view);
  return true;
}

// Looks only at the length and the extension of the SRC; the file is not opened.
bool CanManipulate(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  args.rval().setBoolean(CanManipulateImage(SelectedImageAttribute(page, ATTR_SRC)));
  return true;
}

bool IsImageLocked(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  CString src;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "IsImageLocked", u"%S", &src)) return false;
  if (!page) return false;
  const auto locked = GetImageEditorNeighbours().isLocked;
  // Only the image editor locks an image.
  if (!locked) NoteEmptySlot("ImageEditorNeighbours.isLocked");
  // An empty slot gives the answer false and not an error, since a script asking about a lock can
  // go on without one.
  args.rval().setBoolean(locked && locked(page, src));
  return true;
}

// Recorded edits call this native: TransformScript in the edit natives writes its name and its two
// texts. The order and number of arguments must stay in step with that script.
bool SetAndApplyImageTransform(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString first, second;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "SetAndApplyImageTransform", u"%S%S", &first, &second)) {
    return false;
  }
  if (!page) return false;
  const auto apply = GetImageEditorNeighbours().setAndApplyTransform;
  if (!apply) return ReportEmptySlot(cx, "ImageEditorNeighbours.setAndApplyTransform", "SetAndApplyImageTransform");
  // The slot declares the second text before the first. Both are strings, so a wrong order would
  // compile without complaint.
  apply(second, first, page);
  return true;
}

bool LaunchEditor(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  // The role's single-line paragraphs stay off while the outside editor
  // is started, and come back as they were.
  RoleSettings* settings = CurrentRoleSettings();
  // There may be no role settings; held is then false and is never written back.
  const bool held = settings && settings->editSingleLineParagraphsUseCss;
  if (settings) settings->editSingleLineParagraphsUseCss = false;
  // SendMessage returns only once the command has been handled, so the setting is off for the
  // whole of it. A posted message would run after the setting had been put back.
  if (CView* view = EditingView(page)) view->SendMessage(WM_COMMAND, kEditImageOutsideCommand, 0);
  if (settings) settings->editSingleLineParagraphsUseCss = held;
  return true;
}

// The number beside each name is the count of arguments the script passes.
// SetAndApplyImageTransform is also the name written into recorded edits, so renaming its row
// would stop them from replaying.
constexpr JSFunctionSpec kImageFunctions[] = {
    JS_GUARDED_FN("getImageBorder", ActiveImageAttribute<ATTR_BORDER>, 0, 0),
    JS_GUARDED_FN("getImageAlignment", ActiveImageAttribute<ATTR_ALIGN>, 0, 0),
    JS_GUARDED_FN("getImageWidth", ActiveImageSize<true>, 0, 0),
    JS_GUARDED_FN("getImageHeight", ActiveImageSize<false>, 0, 0),
    JS_GUARDED_FN("isImageSelected", ActiveViewQuery<&ImageViewNeighbours::imageSelected>, 0, 0),
    JS_GUARDED_FN("isCropping", ActiveViewQuery<&ImageViewNeighbours::cropping>, 0, 0),
    JS_GUARDED_FN("resizeWidthHeight", ResizeWidthHeight, 2, 0),
    JS_GUARDED_FN("cropImage", CropImage, 6, 0),
    JS_GUARDED_FN("uncropImage", UncropImage, 6, 0),
    JS_GUARDED_FN("rotateGraphic", RotateGraphic, 1, 0),
    JS_GUARDED_FN("resampleGraphic", ResampleGraphic, 2, 0),
    JS_GUARDED_FN("setContrastAndBrightness", SetContrastAndBrightness, 2, 0),
    JS_GUARDED_FN("unsetContrastAndBrightness", UnsetContrastAndBrightness, 3, 0),
    JS_GUARDED_FN("doBrightnessContrast", DoBrightnessContrast, 0, 0),
    JS_GUARDED_FN("canSharpen", CanSharpen<0>, 0, 0),
    JS_GUARDED_FN("canSharpenUp", CanSharpen<1>, 0, 0),
    JS_GUARDED_FN("canSharpenDown", CanSharpen<-1>, 0, 0),
    JS_GUARDED_FN("doSharpen", DoSharpen, 0, 0),
    JS_GUARDED_FN("setSharpness", SetSharpness, 2, 0),
    JS_GUARDED_FN("startCropping", StartCropping, 0, 0),
    JS_GUARDED_FN("canManipulateImage", CanManipulate, 0, 0),
    JS_GUARDED_FN("IsImageLocked", IsImageLocked, 1, 0),
    JS_GUARDED_FN("SetAndApplyImageTransform", SetAndApplyImageTransform, 2, 0),
    JS_GUARDED_FN("launchEditor", LaunchEditor, 0, 0),
};

}  // namespace

// The span refers to a constant table with the lifetime of the program, so nothing has to be
// copied or freed.
std::span<const JSFunctionSpec> ImageDocumentFunctions() { return kImageFunctions; }
