// What the image properties dialog writes back: the alignment, sizes,
// spacing, ALT, SRC and BORDER of the selected IMG as one recorded edit, and
// an SRC taken from the live site copied to the local site and made relative
// to the page.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// The page's site as image properties use it.
class ImageSiteServices {
 public:
  virtual ~ImageSiteServices() = default;
  // The address of the active window's page without query and fragment.
  virtual bool GetPageAddress(CString* out) = 0;
  // The root address of the site that serves the address; false when none.
  virtual bool GetSiteRoot(const CString& address, CString* root) = 0;
  // Whether the site's location (1 live, 2 local) has the item.
  virtual bool ItemExists(const CString& address, int location) = 0;
  // Copies the item from the live location to the local one.
  virtual bool CopyItem(const CString& address) = 0;
};

// Size kinds of the dialog: as typed, percent of the picture's own size,
// percent of the window.
enum ImageSizeKind : int { kSizeAsTyped = 0, kSizePercentOfPicture = 1, kSizePercentOfWindow = 2 };

struct ImagePropertyValues {
  CString align;
  CString width;
  int widthKind = kSizeAsTyped;
  CString height;
  int heightKind = kSizeAsTyped;
  int pictureWidth = 0;
  int pictureHeight = 0;
  CString hspace;
  CString vspace;
  CString alt;
  CString src;
  CString border;
};

// The new SRC for src: made absolute against the page, copied from the live
// to the local site when the local site lacks it, and made relative to the
// page again. An address that leads out of the page's site is neither
// copied nor rewritten (answers false, out = src).
bool MakeImageSrcRelative(CString* out, const CString& src, ImageSiteServices* site);

// Sets the values on the IMG run as one recorded edit (opcode 42); empty
// texts remove their attribute. E_INVALIDARG for a run that is no IMG.
long ApplyImageProperties(CorvelDoc& doc, Run* img, const ImagePropertyValues& values, ImageSiteServices* site);
