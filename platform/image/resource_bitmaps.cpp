/*
 * Finds a module's BITMAP resource, decodes it into an image descriptor and copies the pixels into
 * a new 32-bit bitmap; the descriptor is freed on both ways out.
 */
#include "platform/image/resource_bitmaps.h"

#include "platform/base/system/last_error.h"
#include "platform/image/image_files.h"
#include "platform/res/file_resource.h"
#include "platform/res/resource_library.h"

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  const pl::FileResource* resource = pl::FindFileResource(hInstance, u"BITMAP", pl::ResourceIdOf(lpBitmapName));
  ImageDescriptor image{};
  if (resource) LoadResourcePicture(*resource, &image);
  // Without a resource the descriptor stays zeroed and fails here, as does a picture lacking
  // header or pixels.
  if (!image.header || !image.buffer) {
    FreeImage(&image);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The screen's own depth.
  const int height = ImageHeight(image);
  HBITMAP bitmap = CreateBitmap(ImageWidth(image), height, 1, 32, nullptr);
  if (bitmap)
    SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), image.buffer, ImageBitmapInfo(image), DIB_RGB_COLORS);
  FreeImage(&image);
  return bitmap;
}
