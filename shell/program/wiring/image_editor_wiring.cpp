/*
 * Connects the image manipulator and the launchers of outside editors to the document, the
 * scripts, the editing view and the style code, through tables of function slots and installed
 * services. The picture edits pass the page and the picture's reference on to the manipulator,
 * which WireImageEditor gives its host and starts. Outside editors instead get a round-trip object
 * made for the single launch, which supplies the page's path, writes its copy and registers the
 * response file with the URL object store. UnwireImageEditor shuts the manipulator down and
 * empties the slots.
 */
#include "shell/program/wiring/image_editor_wiring.h"

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteManager/workflow/page_notes.h"
#include "dialogs/images/image_adjust_dialogs.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/view/selection/outside_editor_launchers.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "images/edit/manipulator/image_manipulator.h"
#include "images/edit/manipulator/original_copies.h"
#include "images/maps/image_map_display.h"
#include "images/outside/bitmap_editor_launch.h"
#include "images/outside/editor_launch.h"
#include "images/outside/editor_lookups.h"
#include "images/outside/movie_editor_launch.h"
#include "images/store/store_host.h"
#include "images/store/url_object_store.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/images/image_editor.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "shell/program/wiring/program_image_manipulator_host.h"

namespace {

ProgramImageManipulatorHost& ManipulatorHost() {
  // Built on first use and kept until the program ends, so the pointer installed in
  // WireImageEditor stays good; MovieSource resolves its paths through the same object.
  static ProgramImageManipulatorHost host;
  return host;
}

// A placeholder session has no file.
CString FileAddressOf(const CString& path) {
  CString address;
  if (!path.IsEmpty()) PathToFileURL(path.GetString(), address);
  return address;
}

// The page an outside bitmap editor works on: its copy is written by the
// document and the response is watched by the URL object store.
class DocumentRoundTripPage : public RoundTripPage {
 public:
  explicit DocumentRoundTripPage(CorvelDoc* page) : page_(page) {}
  CString LocalPath() override {
    CString path;
    // The store host gives the page's local file as an address; a page without one yields an empty
    // path.
    const CString local = GetURLObjectStoreHost().AddressesOfPage(page_).pageLocalURL;
    if (!local.IsEmpty()) FileURLToPath(local, path);
    return path;
  }
  bool WriteCopy(const CString& path) override { return page_ && SUCCEEDED(page_->SaveCopyAs(path, 0, TRUE, TRUE)); }
  void MarkPlaceholder(bool) override {}
  // The session follows the picture by its file address, the form in which
  // the editor's answer comes back to it.
  void WatchResponse(const CString& image, const CString& response, const CString& html) override {
    if (CorvelURLObjectStore* store = GetURLObjectStore())
      store->CreateKQResponseFile(page_, FileAddressOf(image), response, html);
  }

 private:
  CorvelDoc* page_;
};

constexpr int kReadOnlyMovieText = 11580;

// The page a movie editor works on: the movie's source comes from its design
// notes, read-only files are asked about and the site's file view hears of
// the site files made writable.
class DocumentMovieRoundTripPage : public MovieRoundTripPage {
 public:
  explicit DocumentMovieRoundTripPage(CorvelDoc* page) : page_(page), document_(page) {}
  CString LocalPath() override { return document_.LocalPath(); }
  bool WriteCopy(const CString& path) override { return document_.WriteCopy(path); }
  CString MovieSource(const CString& movie, bool& siteFile) override {
    // Follows the vr_source design note kept for the movie. No note, or an empty one, gives an
    // empty path; a note that is a file address is converted directly; other text is resolved for
    // the page by the manipulator host. siteFile becomes true only in that last case.
    siteFile = false;
    CString movieURL, note, path;
    PathToFileURL(movie.GetString(), movieURL);
    if (!GetFileDesignNote(movieURL, u"vr_source", note) || note.IsEmpty()) return {};
    if (note.Left(8).CompareNoCase(u"file:///") == 0) {
      FileURLToPath(note, path);
      return path;
    }
    siteFile = true;
    return ManipulatorHost().ResolveImagePath(page_, note);
  }
  int AskAboutReadOnly(const CString& fileNames) override {
    CString text;
    CReadOnlyDlg dialog(kReadOnlyOneFileTemplate, FormatNumberedString(text, kReadOnlyMovieText, fileNames), false,
                        nullptr, true);
    return static_cast<int>(dialog.DoModal());
  }
  int SiteFileToBeWritten(const CString& path) override {
    int choice = 20001;
    LocalFileSavedArgs notice;
    notice.path = path;
    // The notice holds the address of a local, so a listener may use it only during the call.
    notice.choice = &choice;
    return GetSiteViews().OnLocalFileSaved(notice);
  }
  void WatchResponse(const CString& movie, const CString& response, const CString& html) override {
    if (CorvelURLObjectStore* store = GetURLObjectStore())
      store->CreateVyrelResponseFile(page_, FileAddressOf(movie), response, html);
  }

 private:
  CorvelDoc* page_;
  DocumentRoundTripPage document_;
};

CString RegisteredTindralPath() {
  CString path;
  GetTindralPath(path);
  return path;
}

CString RegisteredVyrelPath() {
  CString path;
  GetVyrelPath(path);
  return path;
}

// The selection's outside editing decides which editor takes the file; the
// maker's editors and the argument-list launcher come from here.
void WireOutsideEditorLaunchers() {
  OutsideEditorLaunchers& l = GetOutsideEditorLaunchers();
  l.imageEditorPath = RegisteredTindralPath;
  l.isImageEditor = IsTindralFolder;
  l.animationEditorPath = RegisteredVyrelPath;
  l.isAnimationEditor = IsVyrelFolder;
  l.imageEditorRoundTrip = [](CorvelDoc* page, const CString& file, const CString& editor, bool newFile, Run*) {
    // The round trip lives on the stack for the length of the launch, so the launcher must not
    // keep a reference to it. The Run passed in is not used.
    DocumentRoundTripPage roundTrip(page);
    return LaunchTindral(roundTrip, file, editor, newFile) != 0;
  };
  l.animationEditorRoundTrip = [](CorvelDoc* page, const CString& file, const CString& editor, bool& handled,
                                  bool newFile, Run*) {
    DocumentMovieRoundTripPage roundTrip(page);
    bool cancelled = false;
    const bool started = LaunchVyrel(roundTrip, file, editor, cancelled, newFile) != 0;
    // The two results are separate: the return value says whether the editor started, and handled
    // is true only when LaunchVyrel reported a cancel.
    handled = cancelled;
    return started;
  };
  l.launchExternalEditor = [](const CString& editor, const CString& file) {
    return LaunchExternalEditor(editor, file, CString(), false);
  };
}

void UnwireOutsideEditorLaunchers() {
  OutsideEditorLaunchers& l = GetOutsideEditorLaunchers();
  l.imageEditorPath = nullptr;
  l.isImageEditor = nullptr;
  l.animationEditorPath = nullptr;
  l.isAnimationEditor = nullptr;
  l.imageEditorRoundTrip = nullptr;
  l.animationEditorRoundTrip = nullptr;
  l.launchExternalEditor = nullptr;
}

void WireImageEditorNeighbours() {
  ImageEditorNeighbours& n = GetImageEditorNeighbours();
  n.resize = [](CorvelDoc* page, const CString& w, const CString& h) {
    GetImageManipulator().PerformResample(page, w, h);
  };
  // The four numbers are edges in RECT order, left, top, right, bottom, not a width and height:
  // 10, 20, 110, 70 describes an area 100 wide and 50 high.
  n.crop = [](CorvelDoc* page, int l, int t, int r, int b) {
    GetImageManipulator().PerformCrop(page, RECT{l, t, r, b});
  };
  n.rotate = [](CorvelDoc* page, int angle) { GetImageManipulator().PerformRotate(page, angle); };
  n.brightnessAndContrast = [](CorvelDoc* page, int brightness, int contrast) {
    GetImageManipulator().PerformBrightnessContrast(page, brightness, contrast);
  };
  n.sharpen = [](CorvelDoc* page, int amount) { GetImageManipulator().PerformSharpen(page, amount); };
  n.resample = [](CorvelDoc* page, const CString& src, int w, int h) {
    // A picture that may not be edited is refused before ResampleImage is reached. True means that
    // the resample was asked for; its own outcome is not looked at.
    if (!GetImageManipulator().IsEditableImage(page, src)) return false;
    GetImageManipulator().ResampleImage(page, src, w, h);
    return true;
  };
  // Contrast comes first here, but brightness comes first in the brightnessAndContrast slot above.
  // Both are plain ints, so a swap would still compile.
  n.contrastAndBrightness = [](CorvelDoc* page, const CString& src, int contrast, int brightness) {
    GetImageManipulator().SetContrastAndBrightness(page, src, contrast, brightness);
  };
  n.uncrop = [](CorvelDoc* page, const CString& src, int flag, int l, int t, int r, int b) {
    GetImageManipulator().UnCropImage(page, src, flag != 0, RECT{l, t, r, b});
  };
  n.sharpenLevel = [](CorvelDoc* page, const CString& src) { return GetImageManipulator().GetSharpen(page, src, 0); };
  n.setSharpness = [](CorvelDoc* page, const CString& src, int v) { GetImageManipulator().SetSharpen(page, src, v); };
  n.prepareCropping = [](CorvelDoc* page, const CString& src, int& w, int& h) {
    GetImageManipulator().GetImageSize(page, src, w, h);
  };
  n.isLocked = [](CorvelDoc* page, const CString& src) { return GetImageManipulator().IsReadOnly(page, src); };
  n.setAndApplyTransform = [](const CString& src, const CString& transform, CorvelDoc* page) {
    GetImageManipulator().ApplyTransformString(src, transform, page);
  };
  n.restoreOriginal = [](CorvelDoc* page, const CString& src) { GetImageManipulator().RevertImage(page, src); };
  n.transformTexts = [](CorvelDoc* page, const CString& src, CString& first, CString& second) {
    first = GetImageManipulator().GetTransformString(page, src);
    second = src;
  };
  n.applySharpenLevel = [](CorvelDoc* page, const CString& src, int level, CString& newSrc) {
    CString address;
    bool changed = false;
    // newSrc is written only on success. When preparing changed the picture, address holds the new
    // reference and the sharpening must go to that one; otherwise the reference passed in is still
    // right.
    if (!GetImageManipulator().PrepareImageForEditing(src, page, address, false, changed, false)) return false;
    newSrc = changed ? address : src;
    GetImageManipulator().SetSharpen(page, newSrc, level);
    return true;
  };
  n.canEditLocalFile = [](const CString& path, const CString& address) {
    return GetImageManipulator().CheckImage(path, address);
  };
  n.brightnessContrastDialog = RunBrightnessContrastDialog;
  n.sharpenDialog = RunSharpenDialog;
}

// A crop committed or a resize drag ended in the editing view changes the
// active page's selected picture as one undoable edit.
class ViewPictureEditing : public ImageEditingService {
 public:
  bool Crop(Run*, const RECT& r) override {
    // Acts on the active view's page, not on the Run passed in. True means that there was a page
    // to act on, not that the crop succeeded.
    CorvelDoc* page = ActivePage();
    if (page) GetImageManipulator().PerformCrop(page, r);
    return page != nullptr;
  }
  bool Resample(Run*, const CString& width, const CString& height) override {
    CorvelDoc* page = ActivePage();
    if (page) GetImageManipulator().PerformResample(page, width, height);
    return page != nullptr;
  }

 private:
  static CorvelDoc* ActivePage() {
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }
};

ViewPictureEditing& PictureEditing() {
  static ViewPictureEditing editing;
  return editing;
}

constexpr int kFittedNameAttempts = 100;

// Where a picture fitted to the role's limits goes for the page: a JPEG
// beside the picture under a name no file has, so that the user's own file
// stays as it was.
CString FittedPictureReference(const CString& pageAddress, const CString& localPath, int, const CString&) {
  if (pageAddress.IsEmpty() || localPath.IsEmpty()) return CString();
  // PathExtension's result includes the dot, so C:\site\photo.png gives the stem C:\site\photo and
  // the first candidate C:\site\photo-fitted-1.jpg.
  const CString stem = localPath.Left(localPath.GetLength() - PathExtension(localPath).GetLength());
  for (int n = 1; n <= kFittedNameAttempts; ++n) {
    CString candidate;
    candidate.Format(u"%s-fitted-%d.jpg", stem.GetString(), n);
    // The first free number wins: with 1 and 2 taken, the result uses 3. Nothing is created here,
    // so the name stays free until the caller writes the file. When all 100 names are taken the
    // loop ends and the result is empty.
    if (!OriginalFileExists(candidate)) return ServiceLocalPathToURI(candidate);
  }
  return CString();
}

// The document's own resample and revert of its selected picture, and the
// resampled copies other layers make of a picture.
void WireImageResampling() {
  DocumentCommandServices& document = GetDocumentCommandServices();
  document.resampleImage = [](CorvelDoc* page, const CString& src, int width, int height) {
    if (!GetImageManipulator().IsEditableImage(page, src)) return false;
    GetImageManipulator().ResampleImage(page, src, width, height);
    return true;
  };
  document.restoreImage = [](CorvelDoc* page, const CString& src) {
    if (!GetImageManipulator().IsEditableImage(page, src)) return false;
    GetImageManipulator().RevertImage(page, src);
    return true;
  };
  GetFoundationNeighbourServices().resampleImage = [](const CString& source, const CString& target, int width,
                                                      int height, int quality) {
    // Takes a source and a target but no page, so the editable check, which needs a page, is not
    // made here.
    return GetImageManipulator().ResizeAndSave(source, target, width, height, quality);
  };
  GetFoundationNeighbourServices().makeReferenceForPage = FittedPictureReference;
  SetImageEditingService(&PictureEditing());
}

void UnwireImageResampling() {
  // The view's service goes first, so that a crop or resize in the view no longer reaches the
  // manipulator, which UnwireImageEditor shuts down right after this function.
  SetImageEditingService(nullptr);
  GetDocumentCommandServices().resampleImage = nullptr;
  GetDocumentCommandServices().restoreImage = nullptr;
  GetFoundationNeighbourServices().makeReferenceForPage = nullptr;
  GetFoundationNeighbourServices().resampleImage = nullptr;
}

// A script hands a picture (a path or an address) over for the outside
// image editor: it is taken into editing as the user allows.
void CheckOutForOutsideEditing(const CString& pathOrURL) {
  CString address = pathOrURL;
  // Text with a backslash and no scheme is taken for a Windows path and converted: C:\pics\a.png
  // becomes a file address, while images/a.png and anything containing :// stay as they are.
  if (pathOrURL.Find(u"://") < 0 && pathOrURL.Find(u'\\') >= 0) PathToFileURL(pathOrURL, address);
  CorvelView* view = GetActiveCorvelView();
  CString prepared;
  bool changed = false;
  // With no active view the page is null. The call needs somewhere to put the prepared reference
  // and the changed flag, but both are dropped here because the script gets no answer back.
  GetImageManipulator().PrepareImageForEditing(address, view ? view->GetCorvelDocument() : nullptr, prepared, true,
                                               changed, false);
}

}  // namespace

void WireImageEditor() {
  // The host has to be in place before Startup, and the manipulator started before the slots below
  // let others call it.
  InstallImageManipulatorHost(&ManipulatorHost());
  GetImageManipulator().Startup();
  WireImageEditorNeighbours();
  WireImageResampling();
  GetApplicationNeighbours().imageManipulatorDebugData = [] { return GetImageManipulator().GetDebugData(); };
  GetApplicationNeighbours().checkOutForImageEditor = CheckOutForOutsideEditing;
  WireOutsideEditorLaunchers();
  // hooks is a copy: changing one member and storing the whole keeps the hooks that others have
  // set. Storing a fresh StyleOperationHooks would drop them.
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.launchExternalEditor = [](const CString& editor, const CString& path, const CString& arguments) {
    return LaunchExternalEditor(editor, path, arguments, false);
  };
  SetStyleOperationHooks(hooks);
  InstallImageMapDisplays();
}

void UnwireImageEditor() {
  SetImageMapMaker(nullptr);
  UnwireImageResampling();
  GetImageManipulator().Shutdown();
  GetApplicationNeighbours().imageManipulatorDebugData = nullptr;
  GetApplicationNeighbours().checkOutForImageEditor = nullptr;
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.launchExternalEditor = nullptr;
  SetStyleOperationHooks(hooks);
  UnwireOutsideEditorLaunchers();
  // Assigning a fresh table empties every slot at once, including any added to it later, so there
  // is no list to keep in step with WireImageEditorNeighbours.
  GetImageEditorNeighbours() = ImageEditorNeighbours{};
}
