/*
 * Turns drawing in device pixels into calls on the driver feeder, which hosts the printer's
 * driver. Open must succeed first, as it gets the printer handle, the driver and the device mode
 * the rest builds on. Drawing then runs between StartPage and EndPage, inside StartDoc and EndDoc.
 * The clip set on the canvas goes along with the fills, strokes, text and images until it is
 * changed or a new page starts. Commands bypass the drawing and reach the driver as passthrough
 * escapes.
 */
#include "printer/ipp/job_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/base/system/last_error.h"
#include "platform/gdi/print/winspool.h"
#include "platform/gdi/printer_dc.h"

namespace skellion_ipp {
namespace {

constexpr int kIppCopyPen = R2_COPYPEN;
// A piece's data stays well within the escape's 16-bit count.
constexpr std::size_t kIppPieceLimit = 32000;
// Tenths of a millimetre in a point.
constexpr double kIppTenthsPerPoint = 254.0 / 72.0;

// QRgb holds red in the higher byte and COLORREF in the lowest, so the channels are repacked.
// Alpha is dropped.
COLORREF ColourRef(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

}  // namespace

// Each UTF-16 unit becomes four hexadecimal digits, behind a header that gives the number of
// digits. For "A" the digits are 0041 and the header ends in "_4:", which makes 11 units: a count
// of 22 and then 22 bytes. An empty command still yields one piece, with a count of 0.
std::vector<std::string> PassthroughPieces(const std::u16string& command, std::size_t limit) {
  std::u16string digits;
  char unit[5];
  for (char16_t c : command) {
    std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
    digits.append(unit, unit + 4);
  }
  const std::string count = std::to_string(digits.size());
  std::u16string first = u"\u0001\u0001\u0001\u0001_";
  first.append(count.begin(), count.end());
  first += u':';
  std::vector<std::u16string> texts{first};
  for (char16_t c : digits) {
    // The limit covers the data without its two count bytes, at two bytes a digit: 32000 allows
    // 16000 units, header included. A break may fall between the four digits of one unit.
    if ((texts.back().size() + 1) * 2 > limit) texts.emplace_back();
    texts.back() += c;
  }
  std::vector<std::string> pieces;
  for (const std::u16string& text : texts) {
    const std::size_t bytes = text.size() * 2;
    std::string piece(2 + bytes, '\0');
    // The byte count goes in front, low byte first, and does not count itself.
    piece[0] = static_cast<char>(bytes & 0xFF);
    piece[1] = static_cast<char>((bytes >> 8) & 0xFF);
    std::memcpy(piece.data() + 2, text.data(), bytes);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

JobCanvas::~JobCanvas() {
  // An unfinished document is aborted while the printer handle is still open.
  if (feeder_.InDocument()) feeder_.AbortDoc();
  if (printer_) ClosePrinter(printer_);
}

bool JobCanvas::Open(const std::u16string& printer, QSizeF paperPoints, std::string& error) {
  // The handle comes first because the driver's files and the default mode are both read through
  // it. When a later step fails, it stays open until the destructor closes it.
  if (!OpenPrinterW(printer.c_str(), &printer_, nullptr)) {
    error = "the printer is not in the printer table";
    return false;
  }
  pl::PrinterDriverFiles files;
  if (!pl::GetPrinterDriverFiles(printer_, files)) {
    error = "the printer names no driver";
    return false;
  }
  const std::vector<BYTE> mode = PaperMode(paperPoints);
  if (mode.empty()) {
    error = "the printer has no device mode";
    return false;
  }
  if (!feeder_.Open(files.driver, printer, reinterpret_cast<const DEVMODEW*>(mode.data()), printer_)) {
    error = "the driver did not start (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  paper_ = paperPoints;
  return true;
}

bool JobCanvas::TakesPaper(QSizeF paperPoints) {
  // Checked before rounding, so that a side rounds neither to 0 nor past 32767 in PaperMode. The
  // longest side that passes is about 9288 points.
  const double longest = std::max(paperPoints.width(), paperPoints.height()) * kIppTenthsPerPoint;
  const double shortest = std::min(paperPoints.width(), paperPoints.height()) * kIppTenthsPerPoint;
  return shortest >= 1 && longest <= std::numeric_limits<short>::max();
}

// An empty result means no usable mode: the size does not fit, or the printer's default is shorter
// than a DEVMODEW.
std::vector<BYTE> JobCanvas::PaperMode(QSizeF paperPoints) const {
  if (!TakesPaper(paperPoints)) return {};
  std::vector<BYTE> mode = gdi::PrinterDefaultDevMode(printer_);
  if (mode.size() < sizeof(DEVMODEW)) return {};
  // Only the public structure is copied out, changed and copied back. Whatever the driver keeps
  // behind it in the buffer stays as it was.
  DEVMODEW dm{};
  std::memcpy(&dm, mode.data(), sizeof dm);
  // The paper is the document's own, given as a custom size.
  dm.dmPaperSize = 0;
  // Width is the shorter side whichever way the page lies, and the orientation tells the rest. A
  // page of 842 by 595 points gives width 2099, length 2970 and landscape; a square one counts as
  // portrait.
  dm.dmPaperWidth =
      static_cast<short>(std::lround(std::min(paperPoints.width(), paperPoints.height()) * kIppTenthsPerPoint));
  dm.dmPaperLength =
      static_cast<short>(std::lround(std::max(paperPoints.width(), paperPoints.height()) * kIppTenthsPerPoint));
  dm.dmOrientation = paperPoints.width() > paperPoints.height() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // The driver goes by these bits to know which members are set.
  dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
  std::memcpy(mode.data(), &dm, sizeof dm);
  return mode;
}

bool JobCanvas::SetPaper(QSizeF paperPoints) {
  // QSizeF compares with a small tolerance, so rounding noise in a page's size causes no device
  // reset.
  if (paperPoints == paper_) return true;
  const std::vector<BYTE> mode = PaperMode(paperPoints);
  if (mode.empty() || !feeder_.Reset(reinterpret_cast<const DEVMODEW*>(mode.data()))) return false;
  // Recorded only after the reset succeeded, so a refused size is tried again the next time.
  paper_ = paperPoints;
  return true;
}

bool JobCanvas::StartDoc(const std::u16string& name) { return feeder_.StartDoc(name, 1); }

bool JobCanvas::StartPage() {
  // A clip does not outlast its page, so the caller sets one after StartPage, not before.
  clip_.reset();
  return feeder_.StartPage();
}

bool JobCanvas::EndPage() { return feeder_.EndPage(); }

bool JobCanvas::EndDoc() { return feeder_.EndDoc(); }

void JobCanvas::AbortDoc() {
  if (feeder_.InDocument()) feeder_.AbortDoc();
}

void JobCanvas::Fill(const ddi::PathFigures& figures, QRgb colour, bool winding) {
  if (figures.empty()) return;
  feeder_.FillPath(figures, clip_, ddi::DrawBrush::Solid(ColourRef(colour)), kIppCopyPen, winding);
}

void JobCanvas::Stroke(const ddi::PathFigures& figures, QRgb colour, const StrokeStyle& style) {
  if (figures.empty()) return;
  ddi::DrawPen pen;
  pen.colour = ColourRef(colour);
  pen.geometric = true;
  // A width that rounds to 0, such as 0.3, still draws one pixel.
  pen.width = std::max(1, static_cast<int>(std::lround(style.width)));
  pen.endCap = style.endCap;
  pen.join = style.join;
  feeder_.StrokePath(figures, clip_, pen, kIppCopyPen);
}

void JobCanvas::Text(const TextRun& run, QRgb colour) {
  if (run.text.empty() || run.emPixels <= 0) return;
  ddi::DrawText text;
  // The face name is cut to 31 units, which leaves room for the closing zero.
  const std::size_t faceUnits = std::min<std::size_t>(run.face.size(), LF_FACESIZE - 1);
  std::copy_n(run.face.begin(), faceUnits, text.font.lfFaceName);
  // A negative height asks for the em's height; a positive one would mean the cell's.
  text.font.lfHeight = -run.emPixels;
  text.font.lfWeight = run.bold ? FW_BOLD : FW_NORMAL;
  text.font.lfItalic = run.italic ? 1 : 0;
  // Both angles are the same, so that the characters turn along with their baseline: 900 is a
  // quarter turn.
  text.font.lfEscapement = run.escapement;
  text.font.lfOrientation = run.escapement;
  text.font.lfCharSet = DEFAULT_CHARSET;
  text.font.lfOutPrecision = OUT_TT_PRECIS;
  text.text = run.text;
  for (const QPointF& origin : run.origins)
    text.positions.push_back(
        POINTL{static_cast<LONG>(std::lround(origin.x())), static_cast<LONG>(std::lround(origin.y()))});
  text.colour = ColourRef(colour);
  feeder_.TextOut(std::move(text), clip_);
}

void JobCanvas::Image(const QRect& dest, const QImage& image) {
  if (dest.isEmpty() || image.isNull()) return;
  // The format carries no alpha, so a transparent image has to be blended before it gets here.
  auto pixels = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_RGB32));
  feeder_.StretchBlt(dest, pixels, pixels->rect(), clip_, true);
}

void JobCanvas::TurnedImage(const std::array<QPointF, 3>& corners, const QImage& image) {
  if (image.isNull()) return;
  auto pixels = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_RGB32));
  feeder_.PlgBlt(corners, pixels, pixels->rect(), clip_, true);
}

void JobCanvas::Mask(const QRect& dest, const QImage& mask, QRgb colour) {
  if (dest.isEmpty() || mask.isNull()) return;
  // Scaled to the target first because BitBlt copies pixel for pixel. The fast transformation
  // picks existing pixels and so adds no greys at the edges.
  QImage bits =
      mask.size() == dest.size() ? mask : mask.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // One bit a pixel, as the driver takes a mask.
  bits = bits.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  // The brush where the source is black, the page where it is white.
  constexpr DWORD kIppMaskRop = 0xB8;
  feeder_.BitBlt(dest, std::make_shared<const QImage>(std::move(bits)), QPoint(), clip_,
                 ddi::DrawBrush::Solid(ColourRef(colour)), kIppMaskRop);
}

void JobCanvas::Command(const std::u16string& command) {
  // Order matters: the first piece holds the header, and the later ones are bare digits that
  // continue it.
  for (const std::string& piece : PassthroughPieces(command, kIppPieceLimit))
    feeder_.Escape(PASSTHROUGH, static_cast<ULONG>(piece.size()), piece.data(), 0, nullptr);
}

}  // namespace skellion_ipp
