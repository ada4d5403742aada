// The job's side of the printer: the document printer's driver hosted through
// the driver feeding core, with the drawing of a PDF page in device pixels
// turned into the core's calls, and the page's extras (links, bookmarks,
// titles, properties) sent as the driver's passthrough commands.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/ddi/ddi_feeder.h"

namespace skellion_ipp {

struct StrokeStyle {
  double width = 1;  // device pixels
  ULONG endCap = ENDCAP_BUTT;
  ULONG join = JOIN_MITER;
};

// One run of characters in one face: each UTF-16 unit's baseline origin.
struct TextRun {
  std::u16string face;
  int emPixels = 0;
  bool bold = false;
  bool italic = false;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  std::u16string text;
  std::vector<QPointF> origins;
};

class JobCanvas {
 public:
  JobCanvas() = default;
  JobCanvas(const JobCanvas&) = delete;
  JobCanvas& operator=(const JobCanvas&) = delete;
  ~JobCanvas();

  // Whether the printer takes a paper of this size in points: its device
  // mode holds each side in a 16-bit count of tenths of a millimetre.
  static bool TakesPaper(QSizeF paperPoints);

  // Opens the printer's driver with its default device mode set to a paper
  // of the given size in points; false with a message.
  bool Open(const std::u16string& printer, QSizeF paperPoints, std::string& error);
  QSize PageSize() const { return feeder_.PageSize(); }
  // Between pages: the next pages on a paper of this size, the driver's
  // device reset to it when it differs; false when the driver refuses.
  bool SetPaper(QSizeF paperPoints);

  bool StartDoc(const std::u16string& name);
  bool StartPage();
  bool EndPage();
  bool EndDoc();
  void AbortDoc();

  // The page's clip: none is the whole page.
  void SetClip(std::optional<QRegion> clip) { clip_ = std::move(clip); }
  const std::optional<QRegion>& Clip() const { return clip_; }

  void Fill(const ddi::PathFigures& figures, QRgb colour, bool winding);
  void Stroke(const ddi::PathFigures& figures, QRgb colour, const StrokeStyle& style);
  void Text(const TextRun& run, QRgb colour);
  // A 32-bit image stretched onto dest.
  void Image(const QRect& dest, const QImage& image);
  // A 32-bit image on a parallelogram: its top-left, top-right and
  // bottom-left corners land on corners.
  void TurnedImage(const std::array<QPointF, 3>& corners, const QImage& image);
  // A mask whose black pixels paint colour; its white ones leave the page.
  void Mask(const QRect& dest, const QImage& mask, QRgb colour);

  // A passthrough command, encoded as applications send it.
  void Command(const std::u16string& command);

 private:
  std::vector<BYTE> PaperMode(QSizeF paperPoints) const;

  HANDLE printer_ = nullptr;
  QSizeF paper_;
  ddi::DdiFeeder feeder_;
  std::optional<QRegion> clip_;
};

// A command's wire form: the UTF-16 header and hexadecimal digits, in
// escapes of at most limit bytes of data each.
std::vector<std::string> PassthroughPieces(const std::u16string& command, std::size_t limit);

}  // namespace skellion_ipp
