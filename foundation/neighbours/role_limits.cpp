/*
 * Applies the current role's rules to images and dependent files: source, byte size and pixel
 * size. Each check fetches the settings afresh, and a failed fetch counts as no rule.
 * ValidateImageForRole is the full path: it refuses by source and byte size, measures the image
 * for the active view's document, and has a smaller copy written where the page refers to it when
 * the image is too large. CheckImageAllowedForRole stops after the first two rules and never
 * measures pixels.
 */
#include "foundation/neighbours/role_limits.h"

#include "foundation/files/file_times.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_exception.h"
#include "platform/win/system/message_box.h"

const char16_t kRoleImageSharedAssetsMessage[] = u"workspace/publish/image shared assets";
const char16_t kRoleImageTooBigMessage[] = u"workspace/publish/image too big";

namespace {

bool DimensionRulesApply(const RoleImageSettings& settings) {
  return settings.imageRulesOn && settings.dimensionsLimited;
}

}  // namespace

bool RoleImagesFromSharedAssetsOnly() {
  RoleImageSettings settings;
  return ServiceGetCurrentGroupSettings(settings) && settings.sharedAssetsOnly;
}

int GetRoleJpegQuality() {
  RoleImageSettings settings;
  return ServiceGetCurrentGroupSettings(settings) && DimensionRulesApply(settings) ? settings.jpegQuality : 100;
}

bool IsWithinRoleImageSizeLimit(const CString& path) {
  int fileErrorCause = 0;
  return IsWithinRoleImageSizeLimit(path, fileErrorCause);
}

bool IsWithinRoleImageSizeLimit(const CString& path, int& fileErrorCause) {
  fileErrorCause = CFileException::none;
  RoleImageSettings settings;
  if (path.IsEmpty() || !ServiceGetCurrentGroupSettings(settings)) return true;
  if (!settings.imageRulesOn || !settings.imageSizeLimited) return true;
  DWORD error = 0;
  const int size = GetFileSizeOfURL(path, error);
  // A web address has no local file to fail on, so its size can be unknown while error stays 0.
  if (error) fileErrorCause = CFileException::OsErrorToException(static_cast<LONG>(error));
  // A negative size could not be read and passes. The product is widened because a limit above
  // 2147483 would overflow an int; with the default of 64 the largest file allowed is 64000 bytes.
  return size < 0 || static_cast<long long>(size) <= static_cast<long long>(settings.maxImageSizeK) * 1000;
}

bool IsWithinRoleDependentFileSizeLimit(const CString& path, int& limit) {
  RoleImageSettings settings;
  if (path.IsEmpty() || !ServiceGetCurrentGroupSettings(settings) || !settings.dependentFilesLimited) return true;
  // Written before the comparison, so the caller has the limit whether or not the file passes;
  // untouched when no limit applies.
  limit = settings.dependentFileMaxSize;
  return GetFileSizeOfURL(path) <= limit;
}

CString RoleDependentFileTooBigText(const CString& path) {
  const long long size = GetFileSizeOfURL(path);
  CString text;
  // 50001 bytes gives (50001 + 999) / 1000 = 51, while 50000 gives 50.
  return FormatLocalizedString(text, u"workspace/link dep file/file too big", static_cast<int>((size + 999) / 1000));
}

bool FitImageSizeToRole(const CString& address, CorvelView* view, int& width, int& height) {
  CorvelDoc* context = ServiceViewDocument(view);
  ServiceGetImageDimensions(context, address, width, height);
  // The image may be known only by its unescaped address, so a failed lookup of "a%20b.jpg" is
  // tried again as "a b.jpg".
  if (width == -1 || height == -1) ServiceGetImageDimensions(context, ServiceUnescape(address), width, height);

  RoleImageSettings settings;
  if (!ServiceGetCurrentGroupSettings(settings) || !DimensionRulesApply(settings)) return false;
  // An image of unknown or no extent has no proportions to keep.
  if (width <= 0 || height <= 0) return false;
  // Taken once from the original size, so a second reduction does not build on a truncated value.
  const double ratio = static_cast<double>(width) / height;
  if (width > settings.maxWidth) {
    width = settings.maxWidth;
    height = static_cast<int>(settings.maxWidth / ratio);
    // A tall image can still be too high once its width is cut: with limits of 700, 1400 x 2800
    // has ratio 0.5 and becomes 700 x 1400, then 350 x 700.
    if (height > settings.maxHeight) {
      height = settings.maxHeight;
      width = static_cast<int>(settings.maxHeight * ratio);
    }
    return true;
  }
  if (height > settings.maxHeight) {
    height = settings.maxHeight;
    width = static_cast<int>(settings.maxHeight * ratio);
    if (width > settings.maxWidth) {
      width = settings.maxWidth;
      height = static_cast<int>(settings.maxWidth / ratio);
    }
    return true;
  }
  return false;
}

bool CheckImageAllowedForRole(const CString& path, bool showMessage) {
  const char16_t* refusal = nullptr;
  if (RoleImagesFromSharedAssetsOnly()) {
    refusal = kRoleImageSharedAssetsMessage;
  } else if (!IsWithinRoleImageSizeLimit(path)) {
    refusal = kRoleImageTooBigMessage;
  } else {
    return true;
  }
  if (showMessage) ServiceLocalizedMessageBox(refusal, MB_ICONERROR);
  return false;
}

bool ValidateImageForRole(const CString& localPath, CString& resultPath) {
  const CString address = ServiceLocalPathToURI(localPath);
  if (RoleImagesFromSharedAssetsOnly()) {
    ServiceLocalizedMessageBox(kRoleImageSharedAssetsMessage, MB_ICONERROR);
    return false;
  }
  if (!IsWithinRoleImageSizeLimit(address)) {
    ServiceLocalizedMessageBox(kRoleImageTooBigMessage, MB_ICONERROR);
    return false;
  }
  CorvelView* view = ServiceGetActiveCorvelView();
  int width = -1, height = -1;
  const bool mustShrink = FitImageSizeToRole(address, view, width, height);
  // The given path is the answer unless a fitted copy replaces it below.
  resultPath = localPath;
  if (!mustShrink) return true;
  FileStateManager* manager = ServiceFileStateManagerFromFrame(ServiceViewFrameWindow(view));
  const CString pageAddress = ServiceFileStateManagerGetURL(manager, true);
  const CString reference = ServiceMakeReferenceForPage(pageAddress, localPath, 0, CString());
  // The page takes the fitted copy only once it was written; else the
  // picture it was given.
  if (reference.IsEmpty() || !ServiceResampleImage(address, reference, width, height, GetRoleJpegQuality()))
    return true;
  // The reference is an address; one that maps to no local path leaves localPath as the result.
  const CString fitted = ServiceURIToLocalPath(reference);
  if (!fitted.IsEmpty()) resultPath = fitted;
  return true;
}
