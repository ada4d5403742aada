// What the foundation takes from subsystems built on top of it: the current
// role's image rules (site administration), the active editing view
// (editing view), the page's file-state manager (site manager), the URL
// object store and the image editor (images), the page document's style
// table and edits, temporary documents, keyed user-interface messages
// (string tables) and the networking library's address conversions. Each
// owner installs its functions at start-up; until then the neutral answer
// stated beside each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CorvelView;
class EditDescriptor;
class FileStateManager;
class StyleLookupTable;
struct Run;
struct RunRange;

// The fields of the current role's settings (CZGroupSettings) that the
// image rules read, with a new role's defaults.
struct RoleImageSettings {
  bool imageRulesOn = true;            // "image_enable_img_processing"
  bool dimensionsLimited = true;       // "image_restrict_dimensions"
  bool imageSizeLimited = false;       // not "new_unlimited_image_size"
  int maxImageSizeK = 64;              // "new_max_image_size_k"
  int maxWidth = 700;                  // "image_width"
  int maxHeight = 700;                 // "image_height"
  int jpegQuality = 70;                // "image_jpeg_quality"
  bool sharedAssetsOnly = false;       // "image_only_shared_assets"
  bool dependentFilesLimited = false;  // "dep_files_restrict_size"
  int dependentFileMaxSize = 50000;    // "dep_files_max_size"
};

struct FoundationNeighbourServices {
  // GetCurrentGroupSettings: the settings of the current user's role in the
  // site of the active page; false when there are none (false).
  bool (*getCurrentGroupSettings)(RoleImageSettings& settings) = nullptr;

  // GetActiveCorvelView: the editing view of the active editor frame (null);
  // CorvelView::GetDocument (null); the frame window holding the view (null).
  CorvelView* (*getActiveCorvelView)() = nullptr;
  CorvelDoc* (*viewDocument)(CorvelView* view) = nullptr;
  HWND (*viewFrameWindow)(CorvelView* view) = nullptr;

  // FileStateManager::FromFrame (null), FileStateManager::GetURL (empty) and
  // MakeReferenceForPage (empty).
  FileStateManager* (*fileStateManagerFromFrame)(HWND frame) = nullptr;
  CString (*fileStateManagerGetURL)(FileStateManager* manager, bool withoutQueryAndFragment) = nullptr;
  CString (*makeReferenceForPage)(const CString& pageAddress, const CString& localPath, int flag,
                                  const CString& suffix) = nullptr;

  // CorvelURLObjectStore::GetImageDimensions with the document as context:
  // -1 for a size that is not known (-1, -1).
  void (*getImageDimensions)(CorvelDoc* context, const CString& address, int& width, int& height) = nullptr;
  // The image editor's resample to a size: warns the user as it does and
  // writes the resampled image at the target (false).
  bool (*resampleImage)(const CString& sourceAddress, const CString& targetReference, int width, int height,
                        int jpegQuality) = nullptr;

  // The page document's style lookup table (null), and the edit it opens
  // for a range with a descriptor and ends (nothing).
  StyleLookupTable* (*documentStyleLookupTable)(CorvelDoc* document) = nullptr;
  void (*documentBeginEdit)(CorvelDoc* document, const RunRange& range, const EditDescriptor& descriptor) = nullptr;
  void (*documentEndEdit)(CorvelDoc* document) = nullptr;

  // The application's temporary document (TempCorvelDoc) opened on a file:
  // its root run, or null when the file cannot be opened (null); closing
  // frees the document (nothing). A file error may be thrown as the
  // framework's file exception.
  Run* (*openTemporaryDocument)(const CString& path) = nullptr;
  void (*closeTemporaryDocument)(Run* root) = nullptr;

  // The keyed user-interface message box (the key itself is shown, through
  // the framework's message box).
  int (*localizedMessageBox)(const char16_t* key, UINT type) = nullptr;

  // The networking library's Unescape (percent escapes decoded as UTF-8),
  // LocalPathToURI with ToString (the file URL) and ToLocalPath (the path
  // of a file URL, else empty).
  CString (*unescape)(const CString& address) = nullptr;
  CString (*localPathToURI)(const CString& path) = nullptr;
  CString (*uriToLocalPath)(const CString& address) = nullptr;
};

FoundationNeighbourServices& GetFoundationNeighbourServices();

bool ServiceGetCurrentGroupSettings(RoleImageSettings& settings);
CorvelView* ServiceGetActiveCorvelView();
CorvelDoc* ServiceViewDocument(CorvelView* view);
HWND ServiceViewFrameWindow(CorvelView* view);
FileStateManager* ServiceFileStateManagerFromFrame(HWND frame);
CString ServiceFileStateManagerGetURL(FileStateManager* manager, bool withoutQueryAndFragment);
CString ServiceMakeReferenceForPage(const CString& pageAddress, const CString& localPath, int flag,
                                    const CString& suffix);
void ServiceGetImageDimensions(CorvelDoc* context, const CString& address, int& width, int& height);
bool ServiceResampleImage(const CString& sourceAddress, const CString& targetReference, int width, int height,
                          int jpegQuality);
StyleLookupTable* ServiceDocumentStyleLookupTable(CorvelDoc* document);
void ServiceDocumentBeginEdit(CorvelDoc* document, const RunRange& range, const EditDescriptor& descriptor);
void ServiceDocumentEndEdit(CorvelDoc* document);
Run* ServiceOpenTemporaryDocument(const CString& path);
void ServiceCloseTemporaryDocument(Run* root);
int ServiceLocalizedMessageBox(const char16_t* key, UINT type);
CString ServiceUnescape(const CString& address);
CString ServiceLocalPathToURI(const CString& path);
CString ServiceURIToLocalPath(const CString& address);
