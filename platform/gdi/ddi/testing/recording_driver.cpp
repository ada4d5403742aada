// A printer driver for the tests that hooks every call and logs each with the
// contents of its objects, one line per call, to the file its device mode
// names. It draws nothing; it refuses curves or winding fills when asked.
#include <cstdio>
#include <string>

#include "platform/gdi/ddi/testing/driver_device.h"

namespace {

using ddi_test::Device;
using ddi_test::DeviceOf;

// Writes a text line for each driver call, spelling out the paths, clips, brushes and glyphs it
// was given. The hooks in kHooks get the Device back from the DHPDEV or the surface, build the
// line with helpers such as Clip and Path, and pass it to Log, which appends it to the file named
// in the options. Log opens and closes that file for each line, so nothing waits in a buffer, and
// it ignores a null device. StrokePath and FillPath can log a call and still refuse it;
// StartBanding and NextBand share the device's bandTop.
void Log(Device* device, const std::string& line) {
  if (!device) return;
  if (std::FILE* f = std::fopen(device->options.output, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// At least six digits: 0xF0F0 becomes 00F0F0, and a value above 24 bits shows up to eight.
std::string Hex(ULONG v) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", v);
  return text;
}

std::string Rect(const RECTL& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Anything outside ASCII becomes one question mark per UTF-16 unit, so lengths in the result match
// lengths in the source; null gives an empty string.
std::string Utf8(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

std::string Clip(CLIPOBJ* co) {
  if (!co || co->iDComplexity == DC_TRIVIAL) return "trivial";
  if (co->iDComplexity == DC_RECT) return "rect " + Rect(co->rclBounds);
  std::string out = "complex";
  CLIPOBJ_cEnumStart(co, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
  // Room for two rectangles per call, so a clip with more of them takes several turns of the loop.
  struct {
    ULONG c;
    RECTL arcl[2];
  } batch;
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(co, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < batch.c; ++i) out += " " + Rect(batch.arcl[i]);
  } while (more);
  return out;
}

// Writes each batch of points in its own brackets, with M, B and Z for a subpath's start, Bezier
// points and a closed figure. Coordinates are the raw 28.4 numbers, so 160 means pixel 10.
std::string Path(PATHOBJ* po) {
  std::string out;
  PATHOBJ_vEnumStart(po);
  PATHDATA pd;
  BOOL more;
  do {
    more = PATHOBJ_bEnum(po, &pd);
    out += "[";
    if (pd.flags & PD_BEGINSUBPATH) out += "M";
    if (pd.flags & PD_BEZIERS) out += "B";
    if (pd.flags & PD_CLOSEFIGURE) out += "Z";
    for (ULONG i = 0; i < pd.count; ++i)
      out += " " + std::to_string(pd.pptfx[i].x) + "," + std::to_string(pd.pptfx[i].y);
    out += "]";
  } while (more);
  return out;
}

std::string Brush(BRUSHOBJ* bo) { return bo ? Hex(bo->iSolidColor) : "none"; }

DHPDEV EnablePDEV(DEVMODEW* dm, PWSTR, ULONG, HSURF*, ULONG capsSize, ULONG* caps, ULONG infoSize, DEVINFO* info,
                  HDEV hdev, PWSTR name, HANDLE) {
  // Null if the options are refused or kFailEnable is set; Log then writes nothing and the null
  // goes back to the engine.
  Device* device = ddi_test::EnableDevice(dm, capsSize, caps, infoSize, info, hdev);
  Log(device, "EnablePDEV " + Utf8(name));
  return reinterpret_cast<DHPDEV>(device);
}

void CompletePDEV(DHPDEV dev, HDEV) { Log(reinterpret_cast<Device*>(dev), "CompletePDEV"); }

BOOL ResetPDEV(DHPDEV from, DHPDEV to) {
  Log(reinterpret_cast<Device*>(from), "ResetPDEV");
  Log(reinterpret_cast<Device*>(to), "ResetPDEV taken");
  return TRUE;
}

void DisablePDEV(DHPDEV dev) {
  auto* device = reinterpret_cast<Device*>(dev);
  // Logged before the delete, because Log reads the file's name from the device.
  Log(device, "DisablePDEV");
  delete device;
}

HSURF EnableSurface(DHPDEV dev) {
  auto* device = reinterpret_cast<Device*>(dev);
  Log(device, "EnableSurface");
  // The nonzero hook flags ask for drawing calls on this surface to come to the driver, where the
  // minimal driver passes 0.
  return ddi_test::EnableSurface(device, 0x000384FF);
}

void DisableSurface(DHPDEV dev) {
  auto* device = reinterpret_cast<Device*>(dev);
  Log(device, "DisableSurface");
  ddi_test::DisableSurface(device);
}

BOOL StartDoc(SURFOBJ* so, PWSTR name, DWORD job) {
  Log(DeviceOf(so), "StartDoc " + Utf8(name) + " " + std::to_string(job));
  return TRUE;
}

// fl is 0 for a document that ended normally and 1 for an aborted one.
BOOL EndDoc(SURFOBJ* so, FLONG fl) {
  Log(DeviceOf(so), "EndDoc " + std::to_string(fl));
  return TRUE;
}

BOOL StartPage(SURFOBJ* so) {
  Log(DeviceOf(so), "StartPage");
  return TRUE;
}

BOOL SendPage(SURFOBJ* so) {
  Log(DeviceOf(so), "SendPage");
  return TRUE;
}

BOOL StartBanding(SURFOBJ* so, POINTL* origin) {
  Device* device = DeviceOf(so);
  // Starts again at the top for each page, since NextBand only adds to it.
  device->bandTop = 0;
  *origin = {0, 0};
  Log(device, "StartBanding 0,0");
  return TRUE;
}

BOOL NextBand(SURFOBJ* so, POINTL* origin) {
  Device* device = DeviceOf(so);
  // With 100 rows and bands of 40 the top goes to 40, 80 and then 120, which is past the page and
  // answers -1,-1 to end the banding.
  device->bandTop += device->options.bandHeight;
  *origin = device->bandTop < device->options.height ? POINTL{0, device->bandTop} : POINTL{-1, -1};
  Log(device, "NextBand " + std::to_string(origin->x) + "," + std::to_string(origin->y));
  return TRUE;
}

// Refuses a path with curves if kRefuseBeziers is set. The call is logged either way, and after
// FALSE the engine tries again with lines.
BOOL StrokePath(SURFOBJ* so, PATHOBJ* po, CLIPOBJ* co, XFORMOBJ*, BRUSHOBJ* bo, POINTL*, LINEATTRS* la, MIX mix) {
  Device* device = DeviceOf(so);
  const bool refuse = (device->options.flags & ddi_test::kRefuseBeziers) && (po->fl & PO_BEZIERS);
  // A geometric width is a float printed with six decimals, 3 as 3.000000; without line attributes
  // the pen counts as cosmetic.
  const std::string width = la && (la->fl & LA_GEOMETRIC) ? std::to_string(la->elWidth.e) : "cosmetic";
  Log(device, std::string(refuse ? "StrokePath refused " : "StrokePath ") + Path(po) + " clip=" + Clip(co) +
                  " brush=" + Brush(bo) + " width=" + width + " mix=" + Hex(mix));
  return refuse ? FALSE : TRUE;
}

BOOL FillPath(SURFOBJ* so, PATHOBJ* po, CLIPOBJ* co, BRUSHOBJ* bo, POINTL*, MIX mix, FLONG options) {
  Device* device = DeviceOf(so);
  // Two independent reasons to refuse, curves in the path or winding mode, each only when its flag
  // is set.
  const bool refuse = ((device->options.flags & ddi_test::kRefuseBeziers) && (po->fl & PO_BEZIERS)) ||
                      ((device->options.flags & ddi_test::kRefuseWinding) && (options & FP_WINDINGMODE));
  Log(device, std::string(refuse ? "FillPath refused " : "FillPath ") + Path(po) + " clip=" + Clip(co) + " brush=" +
                  Brush(bo) + " mix=" + Hex(mix) + ((options & FP_WINDINGMODE) ? " winding" : " alternate"));
  return refuse ? FALSE : TRUE;
}

BOOL StrokeAndFillPath(SURFOBJ* so, PATHOBJ* po, CLIPOBJ* co, XFORMOBJ*, BRUSHOBJ* stroke, LINEATTRS*, BRUSHOBJ* fill,
                       POINTL*, MIX mix, FLONG) {
  Log(DeviceOf(so), "StrokeAndFillPath " + Path(po) + " clip=" + Clip(co) + " stroke=" + Brush(stroke) +
                        " fill=" + Brush(fill) + " mix=" + Hex(mix));
  return TRUE;
}

BOOL Paint(SURFOBJ* so, CLIPOBJ* co, BRUSHOBJ* bo, POINTL*, MIX mix) {
  Log(DeviceOf(so), "Paint clip=" + Clip(co) + " brush=" + Brush(bo) + " mix=" + Hex(mix));
  return TRUE;
}

BOOL BitBlt(SURFOBJ* so, SURFOBJ* src, SURFOBJ*, CLIPOBJ* co, XLATEOBJ*, RECTL* dest, POINTL* from, POINTL*,
            BRUSHOBJ* bo, POINTL*, ROP4 rop) {
  std::string line = "BitBlt " + Rect(*dest) + " rop=" + Hex(rop) + " brush=" + Brush(bo) + " clip=" + Clip(co);
  // A fill has no source, so its line ends at the clip; a copy adds the source's size and starting
  // point.
  if (src && from)
    line += " src=" + std::to_string(src->sizlBitmap.cx) + "x" + std::to_string(src->sizlBitmap.cy) + " from " +
            std::to_string(from->x) + "," + std::to_string(from->y);
  Log(DeviceOf(so), line);
  return TRUE;
}

BOOL StretchBlt(SURFOBJ* so, SURFOBJ* src, SURFOBJ*, CLIPOBJ* co, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL* dest,
                RECTL* from, POINTL*, ULONG mode) {
  Log(DeviceOf(so), "StretchBlt " + Rect(*dest) + " from " + Rect(*from) + " of " + std::to_string(src->sizlBitmap.cx) +
                        "x" + std::to_string(src->sizlBitmap.cy) + " mode=" + std::to_string(mode) +
                        " clip=" + Clip(co));
  return TRUE;
}

BOOL CopyBits(SURFOBJ* so, SURFOBJ* src, CLIPOBJ* co, XLATEOBJ*, RECTL* dest, POINTL* from) {
  Log(DeviceOf(so), "CopyBits " + Rect(*dest) + " from " + std::to_string(from->x) + "," + std::to_string(from->y) +
                        " of " + std::to_string(src->sizlBitmap.cx) + "x" + std::to_string(src->sizlBitmap.cy) +
                        " clip=" + Clip(co));
  return TRUE;
}

BOOL PlgBlt(SURFOBJ* so, SURFOBJ*, SURFOBJ*, CLIPOBJ* co, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, POINTFIX* corners,
            RECTL* from, POINTL*, ULONG) {
  std::string line = "PlgBlt";
  // Three corners fix a parallelogram, so the fourth is not passed; they are POINTFIX, so these
  // are 28.4 numbers too.
  for (int i = 0; i < 3; ++i) line += " " + std::to_string(corners[i].x) + "," + std::to_string(corners[i].y);
  Log(DeviceOf(so), line + " from " + Rect(*from) + " clip=" + Clip(co));
  return TRUE;
}

BOOL AlphaBlend(SURFOBJ* so, SURFOBJ*, CLIPOBJ* co, XLATEOBJ*, RECTL* dest, RECTL*, BLENDOBJ*) {
  Log(DeviceOf(so), "AlphaBlend " + Rect(*dest) + " clip=" + Clip(co));
  return TRUE;
}

BOOL TransparentBlt(SURFOBJ* so, SURFOBJ*, CLIPOBJ* co, XLATEOBJ*, RECTL* dest, RECTL*, ULONG colour, ULONG) {
  Log(DeviceOf(so), "TransparentBlt " + Rect(*dest) + " key=" + Hex(colour) + " clip=" + Clip(co));
  return TRUE;
}

// Logs how many vertices and mesh entries came, not their contents.
BOOL GradientFill(SURFOBJ* so, CLIPOBJ* co, XLATEOBJ*, TRIVERTEX*, ULONG vertices, void*, ULONG meshes, RECTL*, POINTL*,
                  ULONG mode) {
  Log(DeviceOf(so), "GradientFill " + std::to_string(vertices) + " " + std::to_string(meshes) +
                        " mode=" + std::to_string(mode) + " clip=" + Clip(co));
  return TRUE;
}

BOOL TextOut(SURFOBJ* so, STROBJ* str, FONTOBJ* fo, CLIPOBJ* co, RECTL*, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ*,
             POINTL*, MIX mix) {
  // pwszOrg is cut to cGlyphs characters, which fits as long as each character gives one glyph.
  std::string line = "TextOut \"" + Utf8(str->pwszOrg).substr(0, str->cGlyphs) + "\" glyphs";
  STROBJ_vEnumStart(str);
  ULONG count = 0;
  GLYPHPOS* glyphs = nullptr;
  BOOL more;
  do {
    more = STROBJ_bEnum(str, &count, &glyphs);
    for (ULONG i = 0; i < count; ++i)
      line += " " + std::to_string(glyphs[i].hg) + "@" + std::to_string(glyphs[i].ptl.x) + "," +
              std::to_string(glyphs[i].ptl.y);
  } while (more);
  IFIMETRICS* ifi = FONTOBJ_pifi(fo);
  // The family name lies dpwszFamilyName bytes from the start of the block, hence the arithmetic
  // on a char pointer.
  if (ifi)
    line += " face=" + Utf8(reinterpret_cast<const WCHAR*>(reinterpret_cast<const char*>(ifi) + ifi->dpwszFamilyName)) +
            " em=" + std::to_string(ifi->fwdUnitsPerEm);
  FD_GLYPHSET* set = FONTOBJ_pfdg(fo);
  if (set) line += " runs=" + std::to_string(set->cRuns);
  XFORML m{};
  // Only the complexity code is logged, not the matrix; 0 means identity.
  line += " xform=" + std::to_string(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fo), &m));
  line += " fore=" + Brush(fore) + " mix=" + Hex(mix) + " clip=" + Clip(co);
  // Appears only if the engine leaves the opaque rectangle to this call; the tests expect a BitBlt
  // beforehand instead.
  if (opaque) line += " opaque=" + Rect(*opaque);
  Log(DeviceOf(so), line);
  return TRUE;
}

ULONG Escape(SURFOBJ* so, ULONG code, ULONG inSize, void* in, ULONG, void*) {
  std::string line = "Escape " + std::to_string(code);
  for (ULONG i = 0; i < inSize; ++i) {
    // A space, two digits and the terminator fill the four bytes exactly; the unsigned cast below
    // keeps FF from growing to eight digits.
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02X", static_cast<const unsigned char*>(in)[i]);
    line += byte;
  }
  Log(DeviceOf(so), line);
  // The whole input counts as taken, which the tests see as ExtEscape answering 3 for three bytes.
  return inSize;
}

template <typename Fn>
PFN Entry(Fn fn) {
  return reinterpret_cast<PFN>(fn);
}

// Pairs each index with its function; a hook is known by its index and not by its position, so the
// order here is free.
DRVFN kHooks[] = {
    {INDEX_DrvEnablePDEV, Entry(EnablePDEV)},
    {INDEX_DrvCompletePDEV, Entry(CompletePDEV)},
    {INDEX_DrvDisablePDEV, Entry(DisablePDEV)},
    {INDEX_DrvResetPDEV, Entry(ResetPDEV)},
    {INDEX_DrvEnableSurface, Entry(EnableSurface)},
    {INDEX_DrvDisableSurface, Entry(DisableSurface)},
    {INDEX_DrvStartDoc, Entry(StartDoc)},
    {INDEX_DrvEndDoc, Entry(EndDoc)},
    {INDEX_DrvStartPage, Entry(StartPage)},
    {INDEX_DrvSendPage, Entry(SendPage)},
    {INDEX_DrvStartBanding, Entry(StartBanding)},
    {INDEX_DrvNextBand, Entry(NextBand)},
    {INDEX_DrvBitBlt, Entry(BitBlt)},
    {INDEX_DrvStretchBlt, Entry(StretchBlt)},
    {INDEX_DrvPlgBlt, Entry(PlgBlt)},
    {INDEX_DrvCopyBits, Entry(CopyBits)},
    {INDEX_DrvPaint, Entry(Paint)},
    {INDEX_DrvAlphaBlend, Entry(AlphaBlend)},
    {INDEX_DrvGradientFill, Entry(GradientFill)},
    {INDEX_DrvTransparentBlt, Entry(TransparentBlt)},
    {INDEX_DrvStrokePath, Entry(StrokePath)},
    {INDEX_DrvFillPath, Entry(FillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(StrokeAndFillPath)},
    {INDEX_DrvTextOut, Entry(TextOut)},
    {INDEX_DrvEscape, Entry(Escape)},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* data) {
  if (version < DDI_DRIVER_VERSION_NT5 || size < sizeof(DRVENABLEDATA) || !data) return FALSE;
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  // Counted from the array, so a new hook needs only its row above.
  data->c = sizeof kHooks / sizeof kHooks[0];
  data->pdrvfn = kHooks;
  return TRUE;
}
