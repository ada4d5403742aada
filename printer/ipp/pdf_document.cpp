// Every include of the PDF library is in this file: the rest of the job
// command, and nothing else of the project, builds without it.
#include "printer/ipp/pdf_document.h"

#include <Annot.h>
#include <Error.h>
#include <FontInfo.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <Link.h>
#include <Outline.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Page.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <UTF.h>
#include <fofi/FoFiTrueType.h>
#include <splash/SplashBitmap.h>

#include <QLineF>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "printer/ipp/job_memory.h"

namespace skellion_ipp {
namespace {

// The largest side of a shading's picture, in samples.
constexpr int kPdfShadingSamples = 1024;
// The unit square of an image's space.
constexpr double kPdfUnitSquare[4] = {0, 0, 1, 1};
// An image is drawn with at most this many pixels: a larger one is read at
// every n-th row and column. One that declares more than the refused count
// is not read at all and the job ends: no page needs it, and its rows alone
// would take the job minutes.
constexpr std::int64_t kPdfImagePixels = 4096LL * 4096;
constexpr std::int64_t kPdfRefusedImagePixels = 32768LL * 32768;

// The step between the rows and columns of an image that are read; 0 for
// an image refused.
int ImageStep(int width, int height) {
  // The width is widened before multiplying, because two large sides overflow an int: 65536 by
  // 65536 is 2^32. The refused count also bounds the loop below, whose step never passes 8, as
  // 2^30 / 64 is exactly 4096 x 4096.
  const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
  if (width <= 0 || height <= 0 || pixels > kPdfRefusedImagePixels) return 0;
  // For 10000 by 8000, 80,000,000 pixels are too many at step 1 and 20,000,000 still too many at
  // step 2, while step 3 leaves 8,888,888, so every third row and column is read.
  int step = 1;
  while (pixels / (static_cast<std::int64_t>(step) * step) > kPdfImagePixels) ++step;
  return step;
}
// Units of a face's map that PDF text gives no Unicode for.
constexpr char16_t kPdfPrivateUse = 0xE000;

// Errors the library reports while a page is drawn: any beyond warnings
// means the page was not read whole.
int pdfPageErrors = 0;

// Open installs this once for the whole process, so the count belongs to no document. DrawPage
// sets it to zero before displaying a page and reads it afterwards; errors from the second
// rendering that Capture starts meanwhile are counted with the rest.
void CountPdfError(ErrorCategory category, Goffset, const char*) {
  if (category != errSyntaxWarning) ++pdfPageErrors;
}

// Characters past U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00. With length 0 the pointer is not read, so it may be null.
std::u16string Utf16(const Unicode* text, int length) {
  std::u16string out;
  for (int i = 0; i < length; ++i) {
    const Unicode c = text[i];
    if (c > 0xFFFF) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// A PDF text string (PDFDocEncoding or UTF-16 with its mark).
std::u16string TextString(const GooString* text) {
  // Info hands over whatever the document has for a key, so a missing entry has to come out as
  // empty text here.
  if (!text) return {};
  Unicode* units = nullptr;
  const int length = TextStringToUCS4(text->toStr(), &units);
  std::u16string out = Utf16(units, length);
  // The array comes from the library's allocator and is the caller's to release, with gfree and
  // not delete[]. Utf16 has copied it by now.
  gfree(units);
  return out;
}

// Decodes bytes held in a std::string by the rules of a PDF text string, so a name that begins
// with the UTF-16 mark is read as UTF-16 and not byte by byte.
std::u16string Wide(const std::string& text) {
  const GooString copy(text);
  return TextString(&copy);
}

// The face a text run of an embedded TrueType font names, with the unit each
// character code is given as.
struct PdfFace {
  // The name AddFaces registered the font under; NewRun gives it to the text run so that the run
  // selects the job's own face.
  std::u16string family;
  // Must agree with the map written into the face, which FaceOf ensures by filling both together.
  // A code missing here adds nothing to a run.
  std::map<CharCode, char16_t> units;
};

// Object number in the high half, generation in the low half: object 12 generation 0 gives
// 0xC00000000. The casts through 32 bits keep a negative value's sign from spreading into the
// other half.
std::uint64_t RefKey(Ref ref) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ref.num)) << 32) | static_cast<std::uint32_t>(ref.gen);
}

// A face name for a font without a private face: its family, else its name
// without the subset tag and style.
std::u16string SubstituteFace(const GfxFont& font) {
  if (font.getFamily() && font.getFamily()->getLength() > 0) return Wide(font.getFamily()->toStr());
  std::string name = font.getName() ? *font.getName() : std::string();
  // A subset tag is six characters and a plus sign. "ABCDEF+Arial-BoldMT" loses seven characters
  // here and is cut at the hyphen below, leaving "Arial". The style is not lost to the run, since
  // NewRun looks for it in the full name.
  if (name.size() > 7 && name[6] == '+') name.erase(0, 7);
  name = name.substr(0, name.find_first_of(",-"));
  return Wide(name);
}

QRgb Rgb(const GfxRGB& rgb) { return qRgb(colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b)); }

// Device pixels become 28.4 fixed point, sixteen units to the pixel, rounded to the nearest unit:
// 10.3 gives 164.8 and so 165. Dashed divides by 16 to get back to pixels.
POINTFIX Fix(double x, double y) {
  return POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
}

// Turns the path of the graphics state into device space figures for the canvas. When outline is
// given, the same points also go there unrounded, which is how Clip gets a path it can turn into a
// region; fills and strokes pass null.
ddi::PathFigures Figures(GfxState* state, const GfxPath* path, QPainterPath* outline) {
  ddi::PathFigures figures;
  for (int i = 0; i < path->getNumSubpaths(); ++i) {
    const GfxSubpath* sub = path->getSubpath(i);
    const int n = sub->getNumPoints();
    // A subpath of a single point has no segment to draw, and the loop below would leave a figure
    // without runs.
    if (n < 2) continue;
    double x = 0, y = 0;
    state->transform(sub->getX(0), sub->getY(0), &x, &y);
    ddi::PathFigure figure{Fix(x, y), {}, sub->isClosed()};
    if (outline) outline->moveTo(x, y);
    for (int j = 1; j < n;) {
      // The library flags the first control point of a curve, whose other control point and end
      // point follow, so a curve takes three points and a line one. The bound keeps a truncated
      // curve from reading past the subpath; its points are then taken as lines.
      const bool curve = sub->getCurve(j) && j + 2 < n;
      // Neighbouring segments of one kind share a run, and a change of kind starts another: two
      // lines and then a curve give a line run of two points and a Bézier run of three.
      if (figure.runs.empty() || figure.runs.back().bezier != curve) figure.runs.push_back(ddi::PathRun{curve, {}});
      double p[3][2];
      const int count = curve ? 3 : 1;
      for (int k = 0; k < count; ++k) {
        state->transform(sub->getX(j + k), sub->getY(j + k), &p[k][0], &p[k][1]);
        figure.runs.back().points.push_back(Fix(p[k][0], p[k][1]));
      }
      if (outline) {
        if (curve)
          outline->cubicTo(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1]);
        else
          outline->lineTo(p[0][0], p[0][1]);
      }
      j += count;
    }
    if (outline && sub->isClosed()) outline->closeSubpath();
    figures.push_back(std::move(figure));
  }
  return figures;
}

// The dashes of a dash pattern (device pixels, on and off in turn, starting
// phase into it) along the figures, as open figures of lines.
ddi::PathFigures Dashed(const ddi::PathFigures& figures, const std::vector<double>& pattern, double phase) {
  double total = 0;
  for (double length : pattern) total += length;
  // An empty or all-zero pattern leaves the line solid. Going on would take fmod by zero and walk
  // a pattern that never advances.
  if (total <= 0) return figures;
  ddi::PathFigures dashes;
  // Curves become short lines first, because the walk below measures distance along straight
  // segments. The pattern starts afresh, at its phase, for each figure.
  for (const ddi::PathFigure& figure : ddi::Flattened(figures)) {
    std::vector<QPointF> points{QPointF(figure.start.x / 16.0, figure.start.y / 16.0)};
    for (const ddi::PathRun& run : figure.runs)
      for (const POINTFIX& p : run.points) points.emplace_back(p.x / 16.0, p.y / 16.0);
    // The closing edge is implied in a closed figure, so the start is repeated to have it dashed
    // as well.
    if (figure.closed) points.push_back(points.front());
    std::size_t index = 0;
    // Finds the place in the pattern where the figure begins. With pattern 4, 2 and phase 5, the
    // total is 6 and 5 remains; taking off the first 4 leaves 1 at index 1, so the figure starts
    // in a gap with 1 pixel of it to go.
    double left = std::fmod(phase, total);
    while (left >= pattern[index]) {
      left -= pattern[index];
      index = (index + 1) % pattern.size();
    }
    double remaining = pattern[index] - left;
    bool on = index % 2 == 0;
    // Lives across the segments of a figure, so a dash that reaches a corner carries on around it
    // as one figure with more points.
    std::optional<ddi::PathFigure> dash;
    for (std::size_t i = 1; i < points.size(); ++i) {
      QPointF from = points[i - 1];
      double length = QLineF(from, points[i]).length();
      while (length > 0) {
        // Each step ends at the segment's end or the dash's end, whichever is nearer. A 10 pixel
        // line with pattern 4, 2 and phase 0 gives dashes from 0 to 4 and from 6 to 10.
        const double step = std::min(length, remaining);
        // length is what remains of the segment from this point, not its full length, so the
        // fraction is taken of the remaining vector.
        const QPointF to = from + (points[i] - from) * (step / length);
        if (on) {
          if (!dash) dash = ddi::PathFigure{Fix(from.x(), from.y()), {ddi::PathRun{false, {}}}, false};
          dash->runs[0].points.push_back(Fix(to.x(), to.y()));
        }
        from = to;
        length -= step;
        remaining -= step;
        if (remaining <= 0) {
          if (dash) dashes.push_back(std::move(*dash));
          dash.reset();
          index = (index + 1) % pattern.size();
          remaining = pattern[index];
          on = index % 2 == 0;
        }
      }
    }
    // The figure ended inside a dash, which has not been stored yet.
    if (dash) dashes.push_back(std::move(*dash));
  }
  return dashes;
}

// Works in whole pixels, since each polygon is rounded to integer points. Qt puts subpaths whose
// bounds overlap into one polygon, so a hole is still a hole under the fill rule when the polygons
// are united. An empty path gives an empty region, which as a clip hides everything.
QRegion RegionOf(const QPainterPath& path, Qt::FillRule rule) {
  QRegion region;
  QPainterPath filled = path;
  filled.setFillRule(rule);
  for (const QPolygonF& polygon : filled.toFillPolygons()) region += QRegion(polygon.toPolygon(), rule);
  return region;
}

// Receives one page's drawing operations from the library and passes them to the canvas in page
// order. Characters gather in run_, so whatever draws or changes the clip must call FlushText
// first. While a group or soft mask is open, drawing is held back and its area arrives later
// through Capture, but the clip is still followed. A picture that cannot be taken sets refused_,
// which DrawPage reads at the end.
class SkellionOutputDev : public OutputDev {
 public:
  // The canvas, faces and document are held by reference and must outlive the device. The page and
  // dpi must be the ones the page is displayed with, because Capture renders it again at device
  // pixel offsets.
  SkellionOutputDev(JobCanvas& canvas, const std::map<std::uint64_t, PdfFace>& faces, PDFDoc& doc, int page, double dpi)
      : canvas_(canvas), faces_(faces), doc_(doc), page_(page), dpi_(dpi) {}

  // Why the page cannot be printed; empty when it can.
  const std::string& Refused() const { return refused_; }

  // Device y grows downwards, as the canvas expects. The library builds its matrix to suit, and
  // NewRun negates y for its angle because of it.
  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  // The library runs the glyph procedures of Type 3 fonts itself, so those glyphs arrive here as
  // fills and images rather than through drawChar.
  bool interpretType3Chars() override { return true; }
  // Axial, radial and function shadings are drawn here as pictures; meshes
  // are captured as the page shows their area.
  bool useShadedFills(int type) override { return type >= 1 && type <= 7; }

  void startPage(int, GfxState* state, XRef*) override {
    const double* m = state->getCTM();
    // The matrix before the page's content changes it, from page points to device pixels. DrawPage
    // maps link rectangles with it after the page is drawn.
    base_ = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    clips_.clear();
  }

  // Pending text has to reach the canvas under the clip it was shown with, so it is flushed before
  // the clip can change. Each save pushes one entry, even when there is no clip, to pair with its
  // restore.
  void saveState(GfxState*) override {
    FlushText();
    clips_.push_back(canvas_.Clip());
  }
  void restoreState(GfxState*) override {
    FlushText();
    if (clips_.empty()) return;
    // A soft mask belongs to the state it was set in. Set with two states saved, it survives a
    // restore from three and ends at the restore from two, which leaves that state.
    if (mask_ && clips_.size() <= mask_->depth) EndSoftMask();
    canvas_.SetClip(clips_.back());
    clips_.pop_back();
  }

  // A transparency group is captured as the picture of its area, the page
  // rendered there whole; what it draws itself is not sent again.
  void beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool, bool) override {
    FlushText();
    // Groups nest, hence a count. An inner group is painted while the outer one is still open, so
    // Hidden stops its capture and only the outermost group is taken.
    ++groups_;
  }
  void endTransparencyGroup(GfxState*) override { --groups_; }
  void paintTransparencyGroup(GfxState* state, const double* bbox) override {
    if (!Hidden()) Capture(state, bbox);
  }

  // What a soft mask covers is drawn by nothing else: its area is captured
  // once the mask ends, with the clip it began under.
  void setSoftMask(GfxState* state, const double* bbox, bool, Function*, GfxColor*) override {
    FlushText();
    // Inside a group the mask needs no capture of its own, as the picture of the group already
    // shows its effect.
    if (groups_) return;
    const QRect area = DeviceArea(state, bbox);
    // A mask set while another is pending widens the area to be captured at the end; the depth and
    // clip stay those of the first.
    if (mask_) {
      mask_->area |= area;
      return;
    }
    mask_ = SoftMask{clips_.size(), area, canvas_.Clip()};
  }
  void clearSoftMask(GfxState*) override {
    FlushText();
    if (mask_) EndSoftMask();
  }
  void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                           bool interpolate, Stream* maskStr, int maskWidth, int maskHeight,
                           GfxImageColorMap* maskColorMap, bool maskInterpolate) override {
    FlushText();
    if (Hidden())
      return OutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth,
                                            maskHeight, maskColorMap, maskInterpolate);
    // The image covers the unit square of its space. Rendering the page there gives opaque pixels
    // with what lies beneath already blended in.
    Capture(state, kPdfUnitSquare);
  }

  bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override {
    FlushText();
    // True tells the library that the shading is dealt with. On false it would fall back to
    // painting the mesh as many small fills.
    if (Hidden()) return true;
    QPolygonF corners;
    for (int i = 0; i < shading->getNTriangles(); ++i) {
      double x[3], y[3];
      // The library has separate calls for meshes coloured through a parameter and meshes with
      // colours at their corners. Only the corner positions matter here, since the colours come
      // from the captured picture.
      if (shading->isParameterized()) {
        double t[3];
        shading->getTriangle(i, &x[0], &y[0], &t[0], &x[1], &y[1], &t[1], &x[2], &y[2], &t[2]);
      } else {
        GfxColor c[3];
        shading->getTriangle(i, &x[0], &y[0], &c[0], &x[1], &y[1], &c[1], &x[2], &y[2], &c[2]);
      }
      for (int k = 0; k < 3; ++k) corners << QPointF(x[k], y[k]);
    }
    CaptureMesh(state, *shading, corners);
    return true;
  }
  bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override {
    FlushText();
    if (Hidden()) return true;
    // A patch lies within the hull of its control points.
    QPolygonF corners;
    for (int i = 0; i < shading->getNPatches(); ++i)
      for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 4; ++v) corners << QPointF(shading->getPatch(i)->x[u][v], shading->getPatch(i)->y[u][v]);
    CaptureMesh(state, *shading, corners);
    return true;
  }

  void fill(GfxState* state) override { Fill(state, true); }
  void eoFill(GfxState* state) override { Fill(state, false); }
  void stroke(GfxState* state) override {
    FlushText();
    if (Hidden()) return;
    GfxRGB rgb;
    state->getStrokeRGB(&rgb);
    StrokeStyle style;
    // A PDF line width of 0 means the thinnest line the device can draw, so a stroke is at least
    // one pixel wide.
    style.width = std::max(1.0, state->getTransformedLineWidth());
    const int cap = state->getLineCap(), join = state->getLineJoin();
    // PDF numbers caps 0 butt, 1 round, 2 square, and joins 0 miter, 1 round, 2 bevel. Other
    // values fall back to butt and miter.
    style.endCap = cap == 1 ? ENDCAP_ROUND : cap == 2 ? ENDCAP_SQUARE : ENDCAP_BUTT;
    style.join = join == 1 ? JOIN_ROUND : join == 2 ? JOIN_BEVEL : JOIN_MITER;
    ddi::PathFigures figures = Figures(state, state->getPath(), nullptr);
    double phase = 0;
    const std::vector<double>& dash = state->getLineDash(&phase);
    if (!dash.empty()) {
      // The dash lengths are in user space while the figures are already in device pixels, so
      // lengths and phase are scaled before Dashed measures along the figures.
      std::vector<double> pattern;
      for (double length : dash) pattern.push_back(state->transformWidth(length));
      figures = Dashed(figures, pattern, state->transformWidth(phase));
    }
    canvas_.Stroke(figures, Rgb(rgb), style);
  }
  void clip(GfxState* state) override { Clip(state, Qt::WindingFill); }
  void eoClip(GfxState* state) override { Clip(state, Qt::OddEvenFill); }

  // Characters of one face, size, colour and baseline make one run, across
  // the show operations that place them one by one.
  void drawChar(GfxState* state, double x, double y, double, double, double originX, double originY, CharCode code, int,
                const Unicode* u, int uLen) override {
    const std::shared_ptr<GfxFont>& font = state->getFont();
    // Render modes 3 and 7 both have their two low bits set and paint nothing: invisible text,
    // such as the layer behind a scanned page, and text that only adds to the clip.
    if (!font || (state->getRender() & 3) == 3 || Hidden()) return;
    std::u16string units;
    // A private face is addressed by the units FaceOf gave its codes, which may be private use
    // values; a substitute face takes the real Unicode text.
    if (const auto face = faces_.find(RefKey(*font->getID())); face != faces_.end()) {
      const auto unit = face->second.units.find(code);
      if (unit != face->second.units.end()) units = std::u16string(1, unit->second);
    } else {
      units = Utf16(u, uLen);
    }
    double dx = 0, dy = 0;
    state->transform(x - originX, y - originY, &dx, &dy);
    TextRun next = NewRun(state, *font);
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    const QRgb colour = Rgb(rgb);
    // Level text also has to stay on one pixel row: baselines at 100.2 and 100.4 share a run,
    // while 100.6 rounds to 101 and starts another. Turned text is not compared by row, because
    // its y changes along the baseline.
    if (run_ &&
        (run_->face != next.face || run_->emPixels != next.emPixels || run_->bold != next.bold ||
         run_->italic != next.italic || run_->escapement != next.escapement || runColour_ != colour ||
         (next.escapement == 0 && !run_->origins.empty() && std::lround(run_->origins.back().y()) != std::lround(dy))))
      FlushText();
    if (!run_) {
      run_ = std::move(next);
      runColour_ = colour;
    }
    // Text and origins grow together, one origin for each UTF-16 unit, so both halves of a
    // surrogate pair get the same point.
    for (char16_t unit : units) {
      run_->text += unit;
      run_->origins.emplace_back(dx, dy);
    }
  }
  void endTextObject(GfxState*) override { FlushText(); }
  // The last run is still pending, and a mask set outside any saved state has had no restore to
  // end it. Without this both would be missing from the page.
  void endPage() override {
    FlushText();
    if (mask_) EndSoftMask();
  }

  void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert, bool interpolate,
                     bool inlineImg) override {
    FlushText();
    // The base class paints nothing but reads past the data of an inline image, which the library
    // needs to go on with the content that follows it.
    if (Hidden()) return OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    if (!QuarterTurn(state)) {
      OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
      return Capture(state, kPdfUnitSquare);
    }
    const int step = ImageStep(width, height);
    if (!step) return Refuse(width, height);
    // Rounded up so that the last partial step still gives a pixel: 10001 columns at step 3 make
    // 3334, read from columns 0 to 9999. The last column read is therefore always inside the row.
    const QSize size((width + step - 1) / step, (height + step - 1) / step);
    if (!Holds(size)) return;
    ImageStream image(str, width, 1, 1);
    image.reset();
    QImage mask(size, QImage::Format_RGB32);
    // In an image mask a 0 sample is painted unless the decode array is inverted.
    const unsigned char painted = invert ? 1 : 0;
    for (int y = 0; y < height; ++y) {
      // The stream can only be read in order, so rows that are skipped must still be fetched. A
      // row that cannot be read leaves its part of the mask unpainted.
      const unsigned char* line = image.getLine();
      if (y % step) continue;
      auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y / step));
      for (int x = 0; x < mask.width(); ++x)
        out[x] = line && line[x * step] == painted ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    image.close();
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    const auto [dest, placed] = Place(state, mask);
    canvas_.Mask(dest, placed, Rgb(rgb));
  }

  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 bool interpolate, const int* maskColors, bool inlineImg) override {
    FlushText();
    if (Hidden())
      return OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    const int step = ImageStep(width, height);
    if (!step) return Refuse(width, height);
    const QSize size((width + step - 1) / step, (height + step - 1) / step);
    if (!Holds(size)) return;
    ImageStream image(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    image.reset();
    QImage pixels(size, QImage::Format_RGB32);
    // Image data may end early. The loop then stops, and the rows not reached stay white instead
    // of holding uninitialised memory.
    pixels.fill(Qt::white);
    std::vector<unsigned int> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
      unsigned char* line = image.getLine();
      if (!line) break;
      if (y % step) continue;
      // The whole row is converted at once and every step-th pixel picked from it. The library
      // leaves the top byte of each pixel clear, so it is set to opaque below.
      colorMap->getRGBLine(line, row.data(), width);
      auto* out = reinterpret_cast<unsigned int*>(pixels.scanLine(y / step));
      for (int x = 0; x < pixels.width(); ++x) out[x] = row[static_cast<std::size_t>(x) * step] | 0xFF000000u;
    }
    image.close();
    if (!QuarterTurn(state)) {
      // The image's first row is the top of the unit square.
      std::array<QPointF, 3> corners;
      // The order is top left, top right, bottom left: three corners fix the parallelogram, and
      // the fourth follows from them.
      const double square[3][2] = {{0, 1}, {1, 1}, {0, 0}};
      for (int i = 0; i < 3; ++i) state->transform(square[i][0], square[i][1], &corners[i].rx(), &corners[i].ry());
      return canvas_.TurnedImage(corners, pixels);
    }
    const auto [dest, placed] = Place(state, pixels);
    canvas_.Image(dest, placed);
  }

  bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double, double) override {
    double x0, y0, x1, y1;
    shading->getCoords(&x0, &y0, &x1, &y1);
    const double dx = x1 - x0, dy = y1 - y0, length = dx * dx + dy * dy;
    return Shade(state, shading->getColorSpace(), [&](double x, double y, GfxColor& colour) {
      // The point is projected onto the axis, s running from 0 at its start to 1 at its end.
      // length is the squared length, so no root is needed: for an axis from (0,0) to (10,0), the
      // point (5,3) gives 50 / 100 = 0.5.
      double s = length > 0 ? ((x - x0) * dx + (y - y0) * dy) / length : 0;
      // Beyond an end the shading paints only if it extends there, and then with that end's
      // colour, which the clamp below provides.
      if (s < 0 && !shading->getExtend0()) return false;
      if (s > 1 && !shading->getExtend1()) return false;
      s = std::clamp(s, 0.0, 1.0);
      shading->getColor(shading->getDomain0() + s * (shading->getDomain1() - shading->getDomain0()), &colour);
      return true;
    });
  }

  bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double, double) override {
    double x0, y0, r0, x1, y1, r1;
    shading->getCoords(&x0, &y0, &r0, &x1, &y1, &r1);
    const double cdx = x1 - x0, cdy = y1 - y0, dr = r1 - r0;
    // A point lies on the circle for s when a·s² − 2b·s + c = 0. For concentric circles growing
    // from radius 0 to 10 and a point 5 from the centre, a is −100, b is 0 and c is 25, which
    // gives s of −0.5 and 0.5; the first has a negative radius and is dropped.
    const double a = cdx * cdx + cdy * cdy - dr * dr;
    return Shade(state, shading->getColorSpace(), [&](double x, double y, GfxColor& colour) {
      const double px = x - x0, py = y - y0;
      const double b = px * cdx + py * cdy + r0 * dr, c = px * px + py * py - r0 * r0;
      // The largest s whose circle passes through the point.
      std::optional<double> found;
      auto consider = [&](double s) {
        if (r0 + s * dr < 0) return;
        if (s < 0 && !shading->getExtend0()) return;
        if (s > 1 && !shading->getExtend1()) return;
        // Later circles are painted over earlier ones, so the larger s decides the colour where
        // two circles pass through the point.
        if (!found || s > *found) found = s;
      };
      // With a near zero the equation is linear, and dividing by a would blow up. What remains
      // gives s = c / 2b, or no circle when b vanishes as well.
      if (std::abs(a) < 1e-9) {
        if (std::abs(b) > 1e-9) consider(c / (2 * b));
      } else {
        const double disc = b * b - a * c;
        if (disc >= 0) {
          consider((b + std::sqrt(disc)) / a);
          consider((b - std::sqrt(disc)) / a);
        }
      }
      if (!found) return false;
      const double s = std::clamp(*found, 0.0, 1.0);
      shading->getColor(shading->getDomain0() + s * (shading->getDomain1() - shading->getDomain0()), &colour);
      return true;
    });
  }

  bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override {
    double dx0, dy0, dx1, dy1;
    shading->getDomain(&dx0, &dy0, &dx1, &dy1);
    const double* m = shading->getMatrix();
    bool invertible = false;
    const QTransform toDomain = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]).inverted(&invertible);
    // A matrix that cannot be inverted gives the domain no area to paint. True still reports the
    // shading as handled.
    if (!invertible) return true;
    return Shade(state, shading->getColorSpace(), [&](double x, double y, GfxColor& colour) {
      const QPointF p = toDomain.map(QPointF(x, y));
      // A function shading does not extend past its domain, so points outside it stay unpainted.
      if (p.x() < dx0 || p.x() > dx1 || p.y() < dy0 || p.y() > dy1) return false;
      shading->getColor(p.x(), p.y(), &colour);
      return true;
    });
  }

  // Where the page's links point, with their areas in device pixels.
  const QTransform& Base() const { return base_; }

 private:
  // Comes first in whatever draws or changes the clip, so that text keeps its place in the
  // painting order and its own clip. The run is dropped even when it has no text, so the next
  // character starts a new one.
  void FlushText() {
    if (run_ && !run_->text.empty()) canvas_.Text(*run_, runColour_);
    run_.reset();
  }

  TextRun NewRun(GfxState* state, const GfxFont& font) {
    TextRun run;
    const auto face = faces_.find(RefKey(*font.getID()));
    run.face = face != faces_.end() ? face->second.family : SubstituteFace(font);
    run.emPixels = static_cast<int>(std::lround(state->getTransformedFontSize()));
    const std::string name = font.getName() ? *font.getName() : std::string();
    // Some fonts carry their style only in their name, so the name is searched beside the flags
    // and the weight.
    run.bold = font.isBold() || font.getWeight() >= GfxFont::W700 || name.find("Bold") != std::string::npos;
    run.italic =
        font.isItalic() || name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos;
    double tx = 0, ty = 0, dx = 0, dy = 0;
    // Follows a unit step along the baseline from text space through user space to the device, so
    // a turn from either the text matrix or the page matrix shows in the angle.
    state->textTransformDelta(1, 0, &tx, &ty);
    state->transformDelta(tx, ty, &dx, &dy);
    // Tenths of a degree, counterclockwise, with y negated because it grows downwards. Text
    // running up the page gives 900; text running down gives −900, which becomes 2700, so the
    // result stays within 0 to 3599.
    const int angle = static_cast<int>(std::lround(std::atan2(-dy, dx) * 1800 / M_PI));
    run.escapement = (angle + 3600) % 3600;
    return run;
  }

  void Fill(GfxState* state, bool winding) {
    FlushText();
    if (Hidden()) return;
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    canvas_.Fill(Figures(state, state->getPath(), nullptr), Rgb(rgb), winding);
  }

  // Runs even while drawing is hidden, so that saves, restores and the end of a mask find the
  // right clip. A PDF clip can only narrow, hence the intersection; restoreState is what widens it
  // again.
  void Clip(GfxState* state, Qt::FillRule rule) {
    FlushText();
    QPainterPath outline;
    Figures(state, state->getPath(), &outline);
    const QRegion region = RegionOf(outline, rule);
    const std::optional<QRegion>& current = canvas_.Clip();
    canvas_.SetClip(current ? current->intersected(region) : region);
  }

  // Drawing that a group or a soft mask holds, which arrives captured.
  bool Hidden() const { return groups_ > 0 || mask_.has_value(); }

  // Whether the unit square lands as a rectangle of the page's axes, which
  // a block transfer can express; other images take a parallelogram, and
  // masks are captured.
  static bool QuarterTurn(GfxState* state) {
    const double* m = state->getCTM();
    // One sum is near zero for a turn of 0 or 180 degrees, the other for 90 or 270. The tolerance
    // is relative to the matrix, so it works at any scale. Turned by 45 degrees, both sums are
    // large and the answer is false.
    const double size = std::abs(m[0]) + std::abs(m[1]) + std::abs(m[2]) + std::abs(m[3]);
    return std::min(std::abs(m[1]) + std::abs(m[2]), std::abs(m[0]) + std::abs(m[3])) <= 1e-6 * size;
  }

  // The image's device rectangle, and the image turned and mirrored as the
  // page shows it, for a quarter turn.
  std::pair<QRect, QImage> Place(GfxState* state, const QImage& image) {
    const double* m = state->getCTM();
    const double w = image.width(), h = image.height();
    // Image pixels go to the unit square first, row 0 at its top, and then through the page
    // matrix; Qt applies the left factor first.
    const QTransform toDevice = QTransform(1 / w, 0, 0, -1 / h, 0, 1) * QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    const QRectF box = toDevice.mapRect(QRectF(0, 0, w, h));
    // Edges are rounded, not the width, so images that share an edge meet without a gap or
    // overlap. QRect includes its last pixel, hence the minus one: edges at 10.4 and 20.6 give
    // pixels 10 to 20, and a neighbour starts at 21.
    const QRect dest(
        QPoint(static_cast<int>(std::lround(box.left())), static_cast<int>(std::lround(box.top()))),
        QPoint(static_cast<int>(std::lround(box.right())) - 1, static_cast<int>(std::lround(box.bottom())) - 1));
    auto sign = [](double v) { return v < 0 ? -1.0 : 1.0; };
    // Only signs go into this matrix: it turns and mirrors the pixels, while scaling is left to
    // the canvas, which receives the rectangle. An upright image needs no change and is passed on
    // as it is.
    QTransform turn;
    if (std::abs(toDevice.m12()) < std::abs(toDevice.m11()))
      turn = QTransform(sign(toDevice.m11()), 0, 0, sign(toDevice.m22()), 0, 0);
    else
      turn = QTransform(0, sign(toDevice.m12()), sign(toDevice.m21()), 0, 0, 0);
    return {dest, turn.isIdentity() ? image : image.transformed(turn)};
  }

  // A box of user space on the page, within the clip.
  QRect DeviceArea(GfxState* state, const double* bbox) const {
    const double* m = state->getCTM();
    // The corners of a box may come in any order, so they are sorted first. The mapped box then
    // grows outwards to whole pixels, so that partly covered pixels at its edges are captured too.
    const QRectF user = QRectF(QPointF(bbox[0], bbox[1]), QPointF(bbox[2], bbox[3])).normalized();
    QRect area = QTransform(m[0], m[1], m[2], m[3], m[4], m[5])
                     .mapRect(user)
                     .toAlignedRect()
                     .intersected(QRect(QPoint(), canvas_.PageSize()));
    if (canvas_.Clip()) area = area.intersected(canvas_.Clip()->boundingRect());
    return area;
  }

  void Capture(GfxState* state, const double* bbox) { Capture(DeviceArea(state, bbox)); }

  void CaptureMesh(GfxState* state, const GfxShading& shading, const QPolygonF& corners) {
    // The points are in user space, like the shading's own bounding box, which can only make the
    // area smaller. Capture turns the result into device pixels.
    QRectF box = corners.boundingRect();
    if (shading.getHasBBox()) {
      double x0, y0, x1, y1;
      shading.getBBox(&x0, &y0, &x1, &y1);
      box = box.intersected(QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized());
    }
    const double bbox[4] = {box.left(), box.top(), box.right(), box.bottom()};
    if (!box.isEmpty()) Capture(state, bbox);
  }

  void EndSoftMask() {
    // The clip may have changed since the mask was set, so the area is drawn under the clip kept
    // with the mask and the present one is put back afterwards.
    const SoftMask mask = *mask_;
    mask_.reset();
    const std::optional<QRegion> saved = canvas_.Clip();
    canvas_.SetClip(mask.clip);
    Capture(mask.area);
    canvas_.SetClip(saved);
  }

  // The page as the library renders it in area, drawn as a picture.
  void Capture(const QRect& area) {
    // The library's picture of the area and the copy drawn of it.
    if (area.isEmpty() || !Holds(area.size(), 2)) return;
    SplashColor white = {0xFF, 0xFF, 0xFF};
    SplashOutputDev raster(splashModeRGB8, 4, false, white);
    raster.startDoc(&doc_);
    // Resolution, rotation, box and printing flags repeat those of DrawPage, so that area names
    // the same pixels in both renderings. If one side changes, captured pictures shift or scale
    // against the rest of the page.
    doc_.displayPageSlice(&raster, page_, dpi_, dpi_, 0, false, true, true, area.x(), area.y(), area.width(),
                          area.height());
    SplashBitmap* bitmap = raster.getBitmap();
    if (!bitmap) return;
    QImage picture(bitmap->getWidth(), bitmap->getHeight(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      // Rows are padded to a multiple of 4 bytes, so they are found by row size and not by width:
      // 5 pixels take 15 bytes but the row takes 16.
      const unsigned char* row = bitmap->getDataPtr() + static_cast<std::ptrdiff_t>(y) * bitmap->getRowSize();
      auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) out[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    canvas_.Image(QRect(area.topLeft(), picture.size()), picture);
  }

  // Draws the clip's area of a shading as a picture: colourAt gives the
  // colour at a point of user space, false where the shading paints nothing.
  bool Shade(GfxState* state, GfxColorSpace* space, const std::function<bool(double, double, GfxColor&)>& colourAt) {
    FlushText();
    if (Hidden()) return true;
    double xMin, yMin, xMax, yMax;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    QRect area = QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax))
                     .toAlignedRect()
                     .intersected(QRect(QPoint(), canvas_.PageSize()));
    if (canvas_.Clip()) area = area.intersected(canvas_.Clip()->boundingRect());
    if (area.isEmpty()) return true;
    const double* m = state->getCTM();
    bool invertible = false;
    const QTransform toUser = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]).inverted(&invertible);
    if (!invertible) return true;
    // Device pixels to a sample, at least one. An area of 3000 by 1500 gives about 2.93 and a
    // picture of 1024 by 512, which the canvas stretches over the area; one of 300 by 200 gets a
    // sample for each pixel.
    const double step = std::max(1.0, std::max(area.width(), area.height()) / double(kPdfShadingSamples));
    const int columns = std::max(1, static_cast<int>(std::ceil(area.width() / step)));
    const int rows = std::max(1, static_cast<int>(std::ceil(area.height() / step)));
    if (!Holds(QSize(columns, rows))) return true;
    QImage picture(columns, rows, QImage::Format_RGB32);
    QRegion covered;
    bool whole = true;
    for (int row = 0; row < rows; ++row) {
      auto* out = reinterpret_cast<QRgb*>(picture.scanLine(row));
      int spanStart = -1;
      // Goes one column past the end, where inside is false, so that a span reaching the right
      // edge is closed like the others.
      for (int column = 0; column <= columns; ++column) {
        bool inside = false;
        if (column < columns) {
          // The colour is taken at the middle of the sample, mapped back to user space.
          const QPointF user =
              toUser.map(QPointF(area.left() + (column + 0.5) * step, area.top() + (row + 0.5) * step));
          GfxColor colour;
          inside = colourAt(user.x(), user.y(), colour);
          GfxRGB rgb{};
          if (inside) space->getRGB(&colour, &rgb);
          out[column] = inside ? Rgb(rgb) : qRgb(255, 255, 255);
        }
        if (inside && spanStart < 0) spanStart = column;
        if (!inside && spanStart >= 0) {
          // The span's right and bottom edges are computed from the next column and row, less one
          // pixel, so neighbouring spans meet exactly even when step is not whole.
          const int left = area.left() + static_cast<int>(spanStart * step);
          const int top = area.top() + static_cast<int>(row * step);
          covered += QRect(QPoint(left, top), QPoint(area.left() + static_cast<int>(column * step) - 1,
                                                     area.top() + static_cast<int>((row + 1) * step) - 1));
          spanStart = -1;
        }
        if (!inside && column < columns) whole = false;
      }
    }
    const std::optional<QRegion> saved = canvas_.Clip();
    // Samples the shading does not paint are white in the picture, and the clip keeps them from
    // covering the page. When every sample is painted, no extra region is needed.
    if (!whole) canvas_.SetClip(saved ? saved->intersected(covered) : covered);
    canvas_.Image(area, picture);
    canvas_.SetClip(saved);
    return true;
  }

  // Whether the job may take copies pictures of size more; a page past the
  // job's memory ends its drawing as failed, and draws no more pictures.
  bool Holds(QSize size, int copies = 1) {
    // After the first refusal the page is bound to fail, so no further pictures are made and the
    // first reason is kept.
    if (!refused_.empty()) return false;
    // Starting from a 64-bit factor keeps the whole product from overflowing an int. At four bytes
    // a pixel, 1024 by 1024 asks for 4 MiB, and a capture of that size, with two copies, for 8
    // MiB.
    if (JobMemoryTakes(std::int64_t{copies} * size.width() * size.height() * sizeof(QRgb))) return true;
    refused_ = JobMemoryReason();
    return false;
  }

  // An image too large to read ends the page's drawing as failed.
  void Refuse(int width, int height) {
    if (refused_.empty())
      refused_ = "an image of " + std::to_string(width) + " by " + std::to_string(height) +
                 " pixels is larger than the printer takes";
  }

  JobCanvas& canvas_;
  std::string refused_;
  const std::map<std::uint64_t, PdfFace>& faces_;
  // The clip at each open save, innermost last; an empty entry means there was no clip. Its size
  // also tells when a soft mask's state is left.
  std::vector<std::optional<QRegion>> clips_;
  // Text shown but not yet on the canvas. runColour_ has a meaning only while this is set.
  std::optional<TextRun> run_;
  QRgb runColour_ = 0;
  PDFDoc& doc_;
  // Counted from 1, as the library does, while the document's own methods count from 0.
  const int page_;
  const double dpi_;
  int groups_ = 0;
  struct SoftMask {
    std::size_t depth;  // saved states when it was set
    QRect area;
    std::optional<QRegion> clip;
  };
  // While this is set, drawing is held back and its area waits to be captured.
  std::optional<SoftMask> mask_;
  QTransform base_;
};

// A web address is returned as it is and a place in the document as "#page=N". Other actions, and
// places that cannot be found, give empty text, which makes DrawPage skip the link.
std::u16string Target(PDFDoc& doc, const LinkAction* action) {
  if (!action) return {};
  if (action->getKind() == actionURI) return Wide(static_cast<const LinkURI*>(action)->getURI());
  if (action->getKind() != actionGoTo) return {};
  const auto* go = static_cast<const LinkGoTo*>(action);
  // Owns a destination looked up by name, so that dest does not dangle below. A direct destination
  // belongs to the action.
  std::unique_ptr<LinkDest> named;
  const LinkDest* dest = go->getDest();
  if (!dest && go->getNamedDest()) {
    named = doc.findDest(go->getNamedDest());
    dest = named.get();
  }
  if (!dest) return {};
  // A destination names its page by object or by number. An object that is not one of the pages
  // comes back as 0 and is rejected next.
  const int page = dest->isPageRef() ? doc.findPage(dest->getPageRef()) : dest->getPageNum();
  if (page < 1) return {};
  const std::string text = "#page=" + std::to_string(page);
  return std::u16string(text.begin(), text.end());
}

std::vector<PdfBookmark> Bookmarks(PDFDoc& doc, const std::vector<OutlineItem*>* items) {
  std::vector<PdfBookmark> out;
  if (!items) return out;
  for (OutlineItem* item : *items) {
    PdfBookmark mark{Utf16(item->getTitle(), item->getTitleLength()), Target(doc, item->getAction()), {}};
    if (item->hasKids()) {
      // The library loads an item's children only when it is opened, so this has to come before
      // getKids.
      item->open();
      mark.children = Bookmarks(doc, item->getKids());
    }
    out.push_back(std::move(mark));
  }
  return out;
}

std::string Fraction(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}

// The characters the text of CID fonts shows, by CID, with the Unicode the
// library reads for them through each font's character map and ToUnicode.
class PdfShownCharacters : public OutputDev {
 public:
  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  // The library then skips paths and images, so the extra pass over the pages costs little more
  // than decoding their text.
  bool needNonText() override { return false; }
  void drawChar(GfxState* state, double, double, double, double, double, double, CharCode code, int, const Unicode* u,
                int uLen) override {
    const std::shared_ptr<GfxFont>& font = state->getFont();
    // The first text seen for a CID is kept. Only CID fonts are gathered, since an 8-bit font's
    // 256 codes can simply be tried one by one.
    if (font && font->isCIDFont()) shown[RefKey(*font->getID())].emplace(code, Utf16(u, uLen));
  }

  std::map<std::uint64_t, std::map<CharCode, std::u16string>> shown;
};

// A character code of a font, the glyph it shows and its Unicode text.
struct PdfFaceCode {
  CharCode code;
  // Found by number with an empty name, or by name with number 0 for 8-bit fonts of PostScript
  // outlines.
  SourceGlyph glyph;
  std::u16string text;
};

// An 8-bit font's Unicode text for code.
std::u16string CodeText(GfxFont& font, CharCode code) {
  // Decodes a string of this one byte as if the page showed it, so the text matches what drawChar
  // would receive. A code without Unicode gives empty text, and FaceOf then assigns it a private
  // use unit.
  const char byte = static_cast<char>(code & 0xFF);
  CharCode shown = 0;
  const Unicode* u = nullptr;
  int n = 0;
  double dx, dy, ox, oy;
  font.getNextChar(&byte, 1, &shown, &u, &n, &dx, &dy, &ox, &oy);
  return Utf16(u, n);
}

// The codes of a TrueType font with their glyph numbers; a CID font's are the
// CIDs its text shows, through its CID-to-glyph map.
std::vector<PdfFaceCode> TrueTypeCodes(GfxFont& font, FoFiTrueType& file,
                                       const std::map<CharCode, std::u16string>& shown) {
  std::vector<PdfFaceCode> codes;
  if (font.isCIDFont()) {
    auto& cid = static_cast<GfxCIDFont&>(font);
    for (const auto& [code, text] : shown) {
      // Without a map the CID is the glyph number. A CID past the map's end counts as glyph 0, the
      // missing glyph, and is left out: with 100 entries, CID 120 gets no code.
      const int glyph = !cid.getCIDToGID()            ? static_cast<int>(code)
                        : code < cid.getCIDToGIDLen() ? cid.getCIDToGID()[code]
                                                      : 0;
      if (glyph > 0) codes.push_back({code, SourceGlyph{{}, static_cast<std::uint32_t>(glyph)}, text});
    }
  } else {
    // The library allocates this table and leaves it to the caller, hence the gfree. It may be
    // null, in which case the font yields no codes.
    int* codeToGid = static_cast<Gfx8BitFont&>(font).getCodeToGIDMap(&file);
    for (CharCode code = 0; code < 256; ++code)
      if (codeToGid && codeToGid[code] > 0)
        codes.push_back({code, SourceGlyph{{}, static_cast<std::uint32_t>(codeToGid[code])}, CodeText(font, code)});
    gfree(codeToGid);
  }
  return codes;
}

// The codes of a font of PostScript outlines: an 8-bit font's glyphs by the
// names its encoding gives, a CID font's by the CIDs its text shows.
std::vector<PdfFaceCode> OutlineCodes(GfxFont& font, const std::map<CharCode, std::u16string>& shown) {
  std::vector<PdfFaceCode> codes;
  if (font.isCIDFont()) {
    for (const auto& [code, text] : shown) codes.push_back({code, SourceGlyph{{}, code}, text});
    return codes;
  }
  auto& simple = static_cast<Gfx8BitFont&>(font);
  for (CharCode code = 0; code < 256; ++code) {
    const char* name = simple.getCharName(static_cast<int>(code));
    // Codes the encoding leaves out or names .notdef get no unit, so showing them draws nothing.
    if (name && std::string(name) != ".notdef") codes.push_back({code, SourceGlyph{name, 0}, CodeText(font, code)});
  }
  return codes;
}

// Gives each code a unit of the face's map: its Unicode character, or one of
// private use when it has none or another code took it.
template <typename Glyph>
PdfFace FaceOf(const std::vector<PdfFaceCode>& codes, const std::u16string& family,
               const std::function<Glyph(const SourceGlyph&)>& glyphOf, std::map<char16_t, Glyph>& map) {
  // Fills two maps that must agree: map goes into the font file and leads from unit to glyph,
  // while face.units leads drawChar from character code to the same unit.
  PdfFace face{family, {}};
  char16_t spare = kPdfPrivateUse;
  for (const PdfFaceCode& code : codes) {
    const std::u16string& text = code.text;
    // Only a single printable unit below the surrogates is used as it stands. A ligature whose
    // text is "fi" has two units and goes to private use. Units from text thus stay clear of the
    // spares, which start at 0xE000.
    char16_t unit = text.size() == 1 && text[0] >= 0x20 && text[0] < 0xD800 ? text[0] : 0;
    // White space that some writers give as a control character.
    if (text.size() == 1 && (text[0] == 0x09 || text[0] == 0x0A || text[0] == 0x0D)) unit = u' ';
    // The first code to claim a character keeps it: if codes 65 and 200 both read as "A", 65 gets
    // "A" and 200 gets 0xE000. Both stay drawable, even when their glyphs differ.
    if (!unit || map.count(unit)) unit = spare++;
    map.emplace(unit, glyphOf(code.glyph));
    face.units[code.code] = unit;
  }
  return face;
}

}  // namespace

struct PdfDocument::State {
  std::unique_ptr<PDFDoc> doc;
  // Filled by AddFaces and read by every page's device. Fonts that are not in it are drawn with a
  // substitute face.
  std::map<std::uint64_t, PdfFace> faces;
};

PdfDocument::PdfDocument(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, because destroying the unique_ptr needs the full type.
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::Open(const std::string& file, std::string& error) {
  static std::once_flag once;
  // The library's parameters and error callback are global to the process, and the parameters must
  // exist before the first document is opened. Later calls reuse them.
  std::call_once(once, [] {
    globalParams = std::make_unique<GlobalParams>();
    setErrorCallback(CountPdfError);
  });
  auto state = std::make_unique<State>();
  state->doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(file));
  // A file that cannot be parsed still yields a document object, so its state has to be asked for.
  // error is written only on failure.
  if (!state->doc->isOk()) {
    error = "not a readable PDF (error " + std::to_string(state->doc->getErrorCode()) + ")";
    return nullptr;
  }
  if (state->doc->getNumPages() < 1) {
    error = "the PDF has no pages";
    return nullptr;
  }
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(state)));
}

int PdfDocument::PageCount() const { return state_->doc->getNumPages(); }

QSizeF PdfDocument::PageSize(int index) const {
  const int page = index + 1;
  const double w = state_->doc->getPageCropWidth(page), h = state_->doc->getPageCropHeight(page);
  // In points, as the page is viewed: a crop box of 595 by 842 rotated by 90 or 270 degrees comes
  // out as 842 by 595.
  return state_->doc->getPageRotate(page) % 180 ? QSizeF(h, w) : QSizeF(w, h);
}

std::u16string PdfDocument::Info(const char* key) const {
  return TextString(state_->doc->getDocInfoStringEntry(key).get());
}

std::vector<PdfBookmark> PdfDocument::Outline() const {
  ::Outline* outline = state_->doc->getOutline();
  return outline ? Bookmarks(*state_->doc, outline->getItems()) : std::vector<PdfBookmark>{};
}

// Gives each embedded font that can be read a face of the job's own. It has to run before DrawPage
// for pages to use those faces; a font that drops out at any step here keeps its text and is shown
// in a substitute face.
void PdfDocument::AddFaces(PrivateFaces& faces) {
  PDFDoc& doc = *state_->doc;
  struct Embedded {
    Ref ref;
    bool trueType;
  };
  std::vector<Embedded> fonts;
  bool cidFonts = false;
  FontInfoScanner scanner(&doc, 0);
  for (FontInfo* info : scanner.scan(doc.getNumPages())) {
    const FontInfo::Type type = info->getType();
    const bool trueType = type == FontInfo::TrueType || type == FontInfo::TrueTypeOT || type == FontInfo::CIDTrueType ||
                          type == FontInfo::CIDTrueTypeOT;
    // Type 3 fonts have no font file to embed; their glyphs are drawn from page operations.
    if (type != FontInfo::Type3 && type != FontInfo::unknown && info->getEmbedded())
      fonts.push_back({info->getRef(), trueType});
    // Relies on the library's order of font types, in which the CID types come last, starting at
    // CIDType0.
    cidFonts = cidFonts || type >= FontInfo::CIDType0;
    // The scanner hands over ownership of each entry, so what is needed is copied out before this.
    delete info;
  }
  // The CIDs of a CID font reach its text through its own character map,
  // so the ones shown are read from the pages as the library decodes them.
  PdfShownCharacters shown;
  if (cidFonts)
    for (int page = 1; page <= doc.getNumPages(); ++page) doc.displayPage(&shown, page, 72, 72, 0, false, true, false);
  for (const Embedded& embedded : fonts) {
    const std::uint64_t key = RefKey(embedded.ref);
    if (state_->faces.count(key)) continue;
    Object dict = doc.getXRef()->fetch(embedded.ref);
    if (!dict.isDict()) continue;
    std::unique_ptr<GfxFont> font = GfxFont::makeFont(doc.getXRef(), "F", embedded.ref, dict.getDict());
    Ref file;
    if (!font || !font->getEmbeddedFontID(&file)) continue;
    const std::optional<std::vector<unsigned char>> bytes = font->readEmbFontFile(doc.getXRef());
    if (!bytes) continue;
    // Short enough for a font description's 31 units.
    const std::string family = "Skellion Job Face " + std::to_string(state_->faces.size() + 1);
    const std::u16string wideFamily(family.begin(), family.end());
    const std::string data(bytes->begin(), bytes->end());
    const auto found = shown.shown.find(key);
    const std::map<CharCode, std::u16string> none;
    const std::map<CharCode, std::u16string>& codes = found != shown.shown.end() ? found->second : none;
    if (embedded.trueType) {
      std::unique_ptr<FoFiTrueType> trueType = FoFiTrueType::make(bytes->data(), static_cast<int>(bytes->size()));
      if (!trueType) continue;
      std::map<char16_t, std::uint16_t> map;
      PdfFace face = FaceOf<std::uint16_t>(
          TrueTypeCodes(*font, *trueType, codes), wideFamily,
          [](const SourceGlyph& glyph) { return static_cast<std::uint16_t>(glyph.id); }, map);
      // Recorded only once the face has been accepted. Otherwise drawChar would send private units
      // to a family that does not exist.
      if (faces.Add(data, family, map)) state_->faces[key] = std::move(face);
    } else {
      std::map<char16_t, SourceGlyph> map;
      PdfFace face = FaceOf<SourceGlyph>(
          OutlineCodes(*font, codes), wideFamily, [](const SourceGlyph& glyph) { return glyph; }, map);
      if (faces.AddOutlines(data, family, map)) state_->faces[key] = std::move(face);
    }
  }
}

// Draws one page, counted from 0, and returns false with a reason when it was not drawn whole.
// What reached the canvas before the failure stays there, so the caller has to deal with a partly
// drawn page.
bool PdfDocument::DrawPage(int index, JobCanvas& canvas, std::string& error) {
  PDFDoc& doc = *state_->doc;
  const int page = index + 1;
  Page* pdfPage = doc.getPage(page);
  if (!pdfPage || !pdfPage->isOk()) {
    error = "page " + std::to_string(page) + " cannot be read";
    return false;
  }
  const QSizeF points = PageSize(index);
  const QSize pixels = canvas.PageSize();
  // The smaller ratio lets the whole page fit without distortion. A page of 595 by 842 points on
  // 4960 by 7016 pixels gives 8.336 and 8.333, and 8.333 is used, about 600 dpi.
  const double scale = std::min(pixels.width() / points.width(), pixels.height() / points.height());
  SkellionOutputDev device(canvas, state_->faces, doc, page, 72 * scale);
  pdfPageErrors = 0;
  doc.displayPage(&device, page, 72 * scale, 72 * scale, 0, false, true, true);
  // A refusal is checked before the error count because it carries its own reason.
  if (!device.Refused().empty()) {
    error = "page " + std::to_string(page) + ": " + device.Refused();
    return false;
  }
  if (pdfPageErrors > 0) {
    error = "page " + std::to_string(page) + " has errors";
    return false;
  }
  // The page may have left a clip in force, and it must not carry over to what the canvas receives
  // next.
  canvas.SetClip(std::nullopt);
  std::unique_ptr<Links> links = pdfPage->getLinks();
  for (AnnotLink* link : links ? links->getLinks() : std::vector<AnnotLink*>{}) {
    const std::u16string target = Target(doc, link->getAction());
    if (target.empty()) continue;
    double x1, y1, x2, y2;
    link->getRect(&x1, &y1, &x2, &y2);
    const QRectF area = device.Base().mapRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    const double w = pixels.width(), h = pixels.height();
    // Fractions of the page in the order right, left, bottom, top. On a page 4960 pixels wide, a
    // link from pixel 496 to 992 begins "0.200000 0.100000".
    const std::string rect = "Rect: " + Fraction(area.right() / w) + " " + Fraction(area.left() / w) + " " +
                             Fraction(area.bottom() / h) + " " + Fraction(area.top() / h);
    // The three commands belong together in this order: the target opens the link, the rectangle
    // gives its area, and the last one closes it before the next link begins.
    canvas.Command(u"BeginHyperlink: " + target);
    canvas.Command(std::u16string(rect.begin(), rect.end()));
    canvas.Command(u"EndHyperlink: ");
  }
  return true;
}

}  // namespace skellion_ipp
