// The frames of a browsed frameset page as the page browser keeps them: each
// FRAME of the page is a BrowsedFrame (its address, its laid-out size and,
// once fetched, its own page), and each frame page reads and rewrites its
// BODY the way the frame picker's highlight needs. A frame page that is a
// frameset again has frames of its own.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CZCorvelDoc;
class BrowsedFramePage;

inline constexpr const char16_t* kBlankFrameAddress = u"about:blank";

// A page that frames itself would be fetched without end: frames this deep
// inside the shown page stay without a page.
inline constexpr int kMaxFrameNesting = 8;

struct BrowsedFrame {
  CString location;
  // The FRAME's NAME, which links name as their TARGET.
  CString name;
  // Where the frame stands in the page that holds it.
  RECT area{0, 0, 1, 1};
  // 1 for a frame of the shown page, one more for each frameset page around.
  int depth = 1;
  long width = 1;
  long height = 1;
  // Null until the frame's page arrived, and when it could not be read.
  std::shared_ptr<BrowsedFramePage> page;
};
using BrowsedFrameList = std::vector<std::shared_ptr<BrowsedFrame>>;

class BrowsedFramePage {
 public:
  // Takes the document; holder is the frame that shows the page.
  BrowsedFramePage(CZCorvelDoc* document, const CString& url, bool isHTML, std::weak_ptr<BrowsedFrame> holder);
  ~BrowsedFramePage();
  BrowsedFramePage(const BrowsedFramePage&) = delete;
  BrowsedFramePage& operator=(const BrowsedFramePage&) = delete;

  const CString& URL() const { return url_; }
  bool IsHTML() const { return isHTML_; }
  // The page's name as a document names itself: its title.
  CString NameProp() const { return Title(); }
  CString Title() const;
  BrowsedFrameList& Frames() { return frames_; }
  std::shared_ptr<BrowsedFrame> Holder() const { return holder_.lock(); }
  CZCorvelDoc* Document() const { return document_; }

  bool HasBody() const;
  CString BodyInnerHTML() const;
  // One edit of the body's content; false when the markup does not parse.
  bool SetBodyInnerHTML(const CString& markup);
  // Empty when the body has no such attribute.
  CString BodyAttribute(const char16_t* name) const;
  // An empty value takes the attribute off.
  void SetBodyAttribute(const char16_t* name, const CString& value);
  // The page is laid out by no view of its own, so it never scrolls.
  long ScrollTop() const { return 0; }
  long ScrollLeft() const { return 0; }

 private:
  CZCorvelDoc* document_;
  CString url_;
  bool isHTML_;
  std::weak_ptr<BrowsedFrame> holder_;
  BrowsedFrameList frames_;
};

// The page's trimmed TITLE text; empty without one.
CString BrowsedPageTitle(CorvelDoc& document);
// The FRAMEs of the document's first FRAMESET in document order (those of
// nested FRAMESETs where they stand), sized by ROWS and COLS within the
// rectangle; a FRAME without SRC shows "about:blank".
BrowsedFrameList ListFrameElements(CorvelDoc& document, const CString& pageURL, const RECT& area);
// Closes and deletes a page document of the browser.
void CloseBrowsedDocument(CZCorvelDoc* document);
