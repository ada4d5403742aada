// The page description "media.oskl": the root, pages with their shapes,
// texts, images, masks, links, anchors and bookmarks, and the trailer
// sections. Passwords go into the file in clear, as the converter expects;
// nothing here logs them.
#pragma once

#include <cstdint>
#include <map>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/page_types.h"
#include "printer/driver/document/xml_drawing_writer.h"

struct SharedStringLess {
  bool operator()(const GrendakBase::SharedString& a, const GrendakBase::SharedString& b) const {
    return Compare(a, b) < 0;
  }
};
using DocumentProperties = std::map<GrendakBase::SharedString, GrendakBase::SharedString, SharedStringLess>;

// The format's own namespace, shared with the font files.
inline constexpr char16_t kDocumentNamespace[] = u"http://ns.quillory.example/skellion/2004";
inline constexpr char16_t kSchemaInstanceNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char16_t kXLinkNamespace[] = u"http://www.w3.org/1999/xlink";

constexpr std::int32_t kNoTextSize = -99999;
constexpr std::uint32_t kDefaultTextColour = 0xFF000000;
constexpr std::int32_t kImageMatrixMode = 0;
constexpr std::int32_t kImageRectangleMode = 3;

class PageXmlWriter : public XmlDrawingWriter {
 public:
  bool IsOpen() const { return Stream() != nullptr; }
  bool solidstroke(std::int32_t width, std::uint32_t colour) override;
  bool clearstroke() override;
  bool solidfill(std::uint32_t colour) override;
  bool clearfill() override;
  bool WriteRects(const EdgeRect* rects, std::uint32_t count, std::uint32_t yOffset) override;
  virtual bool WriteIntRect(const IntEdgeRect& rect);
  virtual bool WriteLinkStart(const GrendakBase::SharedString& href);
  virtual bool WriteLinkEnd();
  // An empty extent is written as the word "extent".
  virtual bool WriteGhostAnchorStart(const GrendakBase::SharedString& name, const GrendakBase::SharedString& xExtent,
                                     const GrendakBase::SharedString& yExtent);
  virtual bool WriteGhostAnchorEnd();
  virtual bool WriteBookmarkStart(const GrendakBase::SharedString& name, const GrendakBase::SharedString& href);
  virtual bool WriteBookmarkEnd();

  // The XML declaration and the root start.
  bool WriteDocumentHeader(const GrendakBase::SharedString& sourceTitle, std::uint32_t width, std::uint32_t height,
                           std::uint32_t resolution);
  bool WriteRootEnd();
  bool WritePageStart(std::uint32_t width, std::uint32_t height);
  bool WritePageEnd();
  bool WriteShapeStart(const GrendakBase::SharedString& id, bool placed);
  bool WriteShapeEnd();
  bool WriteMatrix(const ElementMatrix& matrix);
  bool WriteMaskStart(const GrendakBase::SharedString& id);
  bool WriteMaskEnd();
  bool WriteFontDeclaration(const GrendakBase::SharedString& name, const GrendakBase::SharedString& file);
  bool WriteTextElement(const GrendakBase::SharedString& fontName, const ElementMatrix& matrix, std::int32_t size,
                        const GrendakBase::SharedString& text, const CharOffset* offsets, std::uint32_t count,
                        std::uint32_t colour);
  // A mask number other than 0 puts the image inside a mask of the clip
  // rectangles.
  bool WriteImageElement(std::int32_t mode, const GrendakBase::SharedString& source, const EdgeRect& destination,
                         const ElementMatrix& matrix, const EdgeRect* clips, std::uint32_t count,
                         std::uint32_t maskNumber, std::uint32_t yOffset, const GrendakBase::SharedString& alt);
  bool WriteBitmapImage(const GrendakBase::SharedString& alt, const GrendakBase::SharedString& source,
                        std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                        std::int32_t yOffset);

  bool WriteOutputSection(const GrendakBase::SharedString& saveTo, const GrendakBase::SharedString& mailTo,
                          bool suppressBookmarks, bool viewResults);
  bool WriteSecuritySection(const GrendakBase::SharedString& accessPassword,
                            const GrendakBase::SharedString& restrictionsPassword, std::uint32_t restrictionFlags);
  bool WriteDocumentInfo(const DocumentProperties& properties);

 private:
  // The start of an image element, with its source and alternative text.
  void WriteImageStart(const GrendakBase::SharedString& source, const GrendakBase::SharedString& alt);
};
