// Where layout items get their pictures: the built-in pictures by resource
// number and page pictures by address. The URL object store of the program
// installs itself as the source; without one, items keep their default
// sizes and draw no picture. Also the drawing and sizing helpers that every
// item with a picture shares.
#pragma once

#include "engine/layout/objects/page_location.h"
#include "foundation/urls/url_object.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC32;
class ViewItem;
class ViewStyleResolver;
struct BlockLayoutContext;
struct Run;
struct RunPos;

class LayoutImageSource {
 public:
  virtual ~LayoutImageSource() = default;
  // One counted reference, or null when there is no such picture.
  virtual CorvelURLObject* GetResourceImage(int id) = 0;
  // The picture of an address as the page names it (resolved against the
  // page's location); one counted reference, or null.
  virtual CorvelURLObject* ResolveAndGet(const CString& address, const PageLocation& page) = 0;
  // The icon a tag specification names by its folders and path; one
  // counted reference, or null.
  virtual CorvelURLObject* GetTagIcon(const CString& /*folderURL*/, const CString& /*folderURL2*/,
                                      const CString& /*iconPath*/) {
    return nullptr;
  }
};

// The image-editing service that changes an image's file: cropping and
// resampling the picture of an IMG run. The program installs it.
class ImageEditingService {
 public:
  virtual ~ImageEditingService() = default;
  // The picture of img cut to r (picture pixels); false when it failed.
  virtual bool Crop(Run* img, const RECT& r) = 0;
  virtual bool Resample(Run* img, const CString& width, const CString& height) = 0;
};
ImageEditingService* GetImageEditingService();
void SetImageEditingService(ImageEditingService* service);

// The installed source (null when none). Installing is the program's.
LayoutImageSource* GetLayoutImageSource();
void SetLayoutImageSource(LayoutImageSource* source);

// Null-safe counted references.
CorvelURLObject* GetResourceImage(int id);
// The picture of an address on the page the resolver lays out.
CorvelURLObject* GetPageImage(const CString& address, ViewStyleResolver* resolver);
void ReleaseImage(CorvelURLObject*& image);

// Draws the whole picture stretched into r (logical coordinates) with the
// stretch mode COLORONCOLOR, restoring the previous mode; nothing without
// a picture.
void DrawURLObject(CDC32* dc, CorvelURLObject* image, const RECT& r);
// The part src of the picture into r, the same way.
void DrawURLObjectPart(CDC32* dc, CorvelURLObject* image, const RECT& src, const RECT& r);

// Sizes an item that shows a built-in picture: the previous picture is
// released; unless the DC prints, *image becomes picture id (its size
// replacing *width and *height when it exists), the item is width + 2 *
// hspace wide and height plus its descent high (the descent in baseline),
// and the status says whether it fits the room the item had on entry.
void LayoutResourceIcon(ViewItem* item, BlockLayoutContext* ctx, int id, CorvelURLObject** image, int* width,
                        int* height, int hspace);

// The descent of the text style at pos (0 without a resolver or style).
int StyleDescentAt(BlockLayoutContext* ctx, const RunPos& pos);
