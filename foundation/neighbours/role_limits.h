// The image and dependent-file rules of the current user's role in the site
// of the active page, applied before an image is inserted, linked or
// replaced. Without role settings (no page, site or role) every check
// passes.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelView;

// The message keys of the two refusals.
extern const char16_t kRoleImageSharedAssetsMessage[];  // "workspace/publish/image shared assets"
extern const char16_t kRoleImageTooBigMessage[];        // "workspace/publish/image too big"

bool RoleImagesFromSharedAssetsOnly();
// The role's JPEG quality while image rules are on and dimensions limited;
// otherwise 100.
int GetRoleJpegQuality();
// False only for a file (path or address) over the role's size limit of
// kilobytes of 1000 bytes; a size that cannot be read passes.
bool IsWithinRoleImageSizeLimit(const CString& path);
// The same; fileErrorCause receives the file exception cause (1 generic, 2
// not found, 3 bad path, 4 too many open files, 5 access denied, ...) when
// a limit applies but the local file's size cannot be read, else 0.
bool IsWithinRoleImageSizeLimit(const CString& path, int& fileErrorCause);
// limit receives the role's limit (compared with the byte count) when one
// applies.
bool IsWithinRoleDependentFileSizeLimit(const CString& path, int& limit);
// The refusal of a file over that limit, which names the file's own size:
// kilobytes of 1000 bytes, rounded up so that a file just over the limit
// never reads as within it.
CString RoleDependentFileTooBigText(const CString& path);
// width and height receive the image's own size, then the size that fits
// the role's largest width and height with the same proportions; true when
// the image had to be made smaller.
bool FitImageSizeToRole(const CString& address, CorvelView* view, int& width, int& height);
// The role's refusal as a boolean, its message shown (error icon) when
// asked.
bool CheckImageAllowedForRole(const CString& path, bool showMessage);
// Refuses with a message, or resamples the image to the role's size where
// the active page will refer to it; resultPath receives that place's local
// path (the local path itself when the page names none).
bool ValidateImageForRole(const CString& localPath, CString& resultPath);
