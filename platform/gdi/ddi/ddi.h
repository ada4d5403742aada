// The printer graphics driver interface: the objects the engine hands a
// driver's hooks, the hooks' table, and the engine's services (Eng*) and
// object queries a driver calls back. A driver is a shared library that
// includes this header alone; the services are C symbols that the program
// hosting the driver exports (see ddi_exports.list), so that a driver's
// EngSetLastError sets the error the engine reads.
#pragma once

#include "platform/base/system/long_geometry.h"
#include "platform/gdi/printing.h"

using FIX = LONG;
using FLONG = ULONG;
using MIX = ULONG;
using ROP4 = ULONG;
using HGLYPH = ULONG;
using FLOATL = float;
using PWSTR = WCHAR*;

// Each handle type points to a struct of its own, so the compiler rejects one kind of handle
// passed for another. The member is a filler and carries no data.
struct HSURF__ {
  int unused;
};
using HSURF = HSURF__*;
// The engine's handle for the device, given to the driver in DrvEnablePDEV and passed back in
// EngAssociateSurface.
struct HDEV__ {
  int unused;
};
using HDEV = HDEV__*;
// The driver's own device handle: DrvEnablePDEV returns it and the later device hooks receive it.
// To the engine it is an opaque value.
struct DHPDEV__ {
  int unused;
};
using DHPDEV = DHPDEV__*;
struct DHSURF__ {
  int unused;
};
using DHSURF = DHSURF__*;

// A point in 28.4 fixed point, 16 units to the pixel: 40 means 2.5 pixels. Mixing it up with the
// whole-pixel POINTL scales a shape by 16.
struct POINTFIX {
  FIX x;
  FIX y;
};
// Bounds in the same fixed-point units, as PATHOBJ_vGetBounds fills them in.
struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};

// Bitmap formats.
constexpr ULONG BMF_1BPP = 1, BMF_4BPP = 2, BMF_8BPP = 3, BMF_16BPP = 4, BMF_24BPP = 5, BMF_32BPP = 6;
// EngCreateBitmap flags.
constexpr FLONG BMF_TOPDOWN = 0x01, BMF_NOZEROINIT = 0x02, BMF_DONTCACHE = 0x04, BMF_USERMEM = 0x08;
// A surface whose pixels lie in memory and can be reached through pvScan0.
constexpr USHORT STYPE_BITMAP = 0;

// The view of a surface that drawing hooks receive. A driver gets one from its own handle with
// EngLockSurface and gives it back with EngUnlockSurface.
struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  void* pvBits;
  void* pvScan0;  // the first scan line
  // Row y starts at pvScan0 + y * lDelta for either direction. A bottom-up 24-bit bitmap 10 pixels
  // wide has 30 bytes padded to 32, so lDelta is -32 and pvScan0 addresses the last row in memory.
  LONG lDelta;    // bytes from one scan line to the next, negative bottom-up
  // A driver that caches a surface compares this with the value it saw before, to tell whether its
  // copy is still current.
  ULONG iUniq;
  // One of the BMF_ formats, whose values are codes and not bit counts: 5 means 24 bits per pixel.
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

// Clip complexity and enumeration.
constexpr BYTE DC_TRIVIAL = 0, DC_RECT = 1, DC_COMPLEX = 3;
constexpr BYTE FC_RECT = 1, FC_RECT4 = 2, FC_COMPLEX = 3;
constexpr BYTE TC_RECTANGLES = 0;
constexpr ULONG CT_RECTANGLES = 0;
// The first four directions are made of two bits, 1 for leftward and 2 for upward, so LEFTUP is 3.
// CD_ANY leaves the order to the engine.
constexpr ULONG CD_RIGHTDOWN = 0, CD_LEFTDOWN = 1, CD_RIGHTUP = 2, CD_LEFTUP = 3, CD_ANY = 4;

// iDComplexity tells how to read the clip. For DC_TRIVIAL nothing needs clipping, for DC_RECT
// rclBounds is the whole clip, and for DC_COMPLEX the rectangles must be enumerated, rclBounds
// being only their outer limit.
struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
// The array runs on past its declared single element. A buffer for 20 rectangles needs the count
// plus 20 RECTLs, 4 + 20 * 16 = 324 bytes, and that size goes to CLIPOBJ_bEnum.
struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};

// Path flags.
constexpr FLONG PO_BEZIERS = 0x01, PO_ELLIPSE = 0x02;
// A subpath can be spread over several PATHDATA records; the begin and end flags mark where it
// starts and stops. PD_CLOSEFIGURE asks for a line back to its start.
constexpr FLONG PD_BEGINSUBPATH = 0x01, PD_ENDSUBPATH = 0x02, PD_RESETSTYLE = 0x04, PD_CLOSEFIGURE = 0x08,
                PD_BEZIERS = 0x10;

struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};
// One batch of a path. With PD_BEZIERS the points after the starting one come in threes, two
// control points and an end point, so six of them make two curves.
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};

// Compare the whole 32-bit value to detect a pattern: solid white is 0x00FFFFFF and differs from
// the marker only in the top byte.
struct BRUSHOBJ {
  ULONG iSolidColor;  // 0x00RRGGBB; 0xFFFFFFFF for a pattern brush
  void* pvRbrush;
  FLONG flColorType;
};

// XO_TRIVIAL means source colours can be used as they are; XO_TABLE means pulXlate can be indexed
// directly.
constexpr FLONG XO_TRIVIAL = 0x01, XO_TABLE = 0x02;
constexpr ULONG PAL_INDEXED = 0x01, PAL_BITFIELDS = 0x02, PAL_RGB = 0x04, PAL_BGR = 0x08;
constexpr ULONG XO_SRCPALETTE = 1, XO_DESTPALETTE = 2;

// Maps source colours to destination colours. With XO_TABLE, pulXlate[i] is the result for source
// index i, for i below cEntries; without a table each colour goes through XLATEOBJ_iXlate.
struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
};

// x' = x * eM11 + y * eM21 + eDx, and y' = x * eM12 + y * eM22 + eDy. With eM11 = 2, eM21 = 0 and
// eDx = 5, x = 10 maps to 25.
struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};
// Holds nothing a driver can use directly; the matrix is read with XFORMOBJ_iGetXform.
struct XFORMOBJ {
  ULONG ulReserved;
};
// What XFORMOBJ_iGetXform returns, from simplest to most general, so a driver can take a shortcut
// for the simple cases.
constexpr ULONG GX_IDENTITY = 0, GX_OFFSET = 1, GX_SCALE = 2, GX_GENERAL = 3;

// Line attributes.
constexpr FLONG LA_GEOMETRIC = 0x01, LA_ALTERNATE = 0x02, LA_STARTGAP = 0x04, LA_STYLED = 0x08;
constexpr ULONG JOIN_ROUND = 0, JOIN_BEVEL = 1, JOIN_MITER = 2;
constexpr ULONG ENDCAP_ROUND = 0, ENDCAP_SQUARE = 1, ENDCAP_BUTT = 2;

// Nothing in the union tells which member is set; LA_GEOMETRIC in LINEATTRS does. Reading the
// wrong one reinterprets the bits: 1.0 read as a LONG is 1065353216.
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};
// pstyle holds cstype dash and gap lengths, and a cstype of 0 means a solid line. elStyleState is
// the position in the pattern at which the line begins.
struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;  // float for a geometric line, whole pixels for a cosmetic one
  FLOATL eMiterLimit;
  ULONG cstype;
  FLOAT_LONG* pstyle;
  FLOAT_LONG elStyleState;
};

// Fonts.
constexpr FLONG FO_TYPE_RASTER = 0x01, FO_TYPE_DEVICE = 0x02, FO_TYPE_TRUETYPE = 0x04, FO_SIM_BOLD = 0x2000,
                FO_SIM_ITALIC = 0x4000, FO_DBCS_FONT = 0x01000000;

// Names a realized font. Its metrics, glyph set and transform are not stored here but fetched with
// the FONTOBJ_ queries below.
struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  void* pvConsumer;
  void* pvProducer;
};

// The leading part of the font metrics: the names (offsets in bytes from the
// start of the block to NUL-terminated UTF-16 strings) and the design grid.
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  // Add this to the address of the IFIMETRICS block, counted in bytes and not in WCHARs, to reach
  // the string. The other name offsets work alike.
  LONG_PTR dpwszFamilyName;
  LONG_PTR dpwszStyleName;
  LONG_PTR dpwszFaceName;
  LONG_PTR dpwszUniqueName;
  LONG_PTR dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  LONG_PTR dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  // The scale of the fwd metrics that follow. With 2048 units per em and an em of 100 pixels, an
  // ascender of 1638 is 1638 * 100 / 2048, about 80 pixels.
  SHORT fwdUnitsPerEm;
  SHORT fwdLowestPPEm;
  SHORT fwdWinAscender;
  SHORT fwdWinDescender;
  SHORT fwdAveCharWidth;
  SHORT fwdMaxCharInc;
};

constexpr FLONG GS_UNICODE_HANDLES = 0x01, GS_8BIT_HANDLES = 0x02, GS_16BIT_HANDLES = 0x04;
// Covers the characters wcLow to wcLow + cGlyphs - 1, with phg[i] the glyph for wcLow + i. In a
// run of 26 from 0x41, character 0x43 has handle phg[2].
struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
};
// awcrun continues for cRuns entries past the declared one, so sizeof does not give the block's
// size; cjThis does.
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};

// Declared by name only, so a driver using this header can pass the pointer on but cannot look
// inside.
struct GLYPHDATA;
struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDATA* pgdf;
  POINTL ptl;  // the glyph's origin on the baseline, device pixels
};
// Marks a string that reached the text call as glyph indices and not as characters.
constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x00000100;
// pgp may be null; the glyphs then have to be fetched in batches with STROBJ_bEnum. A non-zero
// ulCharInc is the constant advance of a fixed-pitch font.
struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;
  PWSTR pwszOrg;
};

struct BLENDOBJ {
  BLENDFUNCTION BlendFunction;
};
struct COLORADJUSTMENT;

// Device capabilities, filled by DrvEnablePDEV.
struct CIECHROMA {
  LONG x;
  LONG y;
  LONG Y;
};
struct COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LONG RedGamma, GreenGamma, BlueGamma, MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye, YellowInMagentaDye,
      CyanInYellowDye, MagentaInYellowDye;
};
// Filled by the driver, which is built separately, so the order and sizes of these members are
// part of the binary interface. Inserting or moving one shifts all that follow.
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;  // millimetres
  ULONG ulVertSize;
  ULONG ulHorzRes;  // pixels
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  // Ties pixels to paper: a width of 4960 pixels at 600 per inch is 8.27 inches, or 210 mm.
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  // Distance from the paper's corner to the printable area, in device pixels. szlPhysSize is the
  // whole sheet, margins included.
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  BYTE* pHTPatA;
  BYTE* pHTPatB;
  BYTE* pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};

// What the driver's path hooks can take, such as curves as they are or wide geometric lines.
constexpr FLONG GCAPS_BEZIERS = 0x01, GCAPS_GEOMETRICWIDE = 0x02, GCAPS_ALTERNATEFILL = 0x04, GCAPS_WINDINGFILL = 0x08,
                GCAPS_HALFTONE = 0x10;
struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};

// The device mode: the public part, followed by dmDriverExtra bytes of the
// driver's own at offset dmSize.
constexpr DWORD DM_ORIENTATION = 0x01, DM_PAPERSIZE = 0x02, DM_PAPERLENGTH = 0x04, DM_PAPERWIDTH = 0x08;
constexpr short DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1, DMPAPER_A4 = 9;
struct DEVMODEW {
  WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  // Also the offset of the driver's private bytes, so a copy must span dmSize + dmDriverExtra:
  // with 220 and 100 that is 320 bytes, and sizeof alone would lose the tail.
  WORD dmSize;
  WORD dmDriverExtra;
  // DM_ bits saying which members hold a value. With 0x03 the orientation and paper size count,
  // and the paper length and width are to be ignored.
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  // A4 is 2970 long and 2100 wide in these units.
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  WCHAR dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmNup;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};

// The hooks' table.
// The generic entry type, cast to each hook's own.
using PFN = void (*)();
// Pairs a hook with its INDEX_ number. pfn must be cast back to the PFN_ type belonging to that
// number before the call; calling through another type is undefined behaviour.
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
// Filled by DrvEnableDriver with c table entries. A hook is found by its iFunc and not by its
// position, and a driver lists only those it implements.
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};
constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x20000;

// The numbers are fixed by the interface and compiled into drivers, hence the gaps: a hook must
// keep its number.
constexpr ULONG INDEX_DrvEnablePDEV = 0, INDEX_DrvCompletePDEV = 1, INDEX_DrvDisablePDEV = 2,
                INDEX_DrvEnableSurface = 3, INDEX_DrvDisableSurface = 4, INDEX_DrvResetPDEV = 7,
                INDEX_DrvStrokePath = 14, INDEX_DrvFillPath = 15, INDEX_DrvStrokeAndFillPath = 16, INDEX_DrvPaint = 17,
                INDEX_DrvBitBlt = 18, INDEX_DrvCopyBits = 19, INDEX_DrvStretchBlt = 20, INDEX_DrvTextOut = 23,
                INDEX_DrvEscape = 24, INDEX_DrvSendPage = 32, INDEX_DrvStartPage = 33, INDEX_DrvEndDoc = 34,
                INDEX_DrvStartDoc = 35, INDEX_DrvStartBanding = 57, INDEX_DrvNextBand = 58, INDEX_DrvGradientFill = 68,
                INDEX_DrvPlgBlt = 70, INDEX_DrvAlphaBlend = 71, INDEX_DrvTransparentBlt = 74, INDEX_LAST = 89;

// Which drawing hooks a surface takes (EngAssociateSurface).
constexpr FLONG HOOK_BITBLT = 0x00001, HOOK_STRETCHBLT = 0x00002, HOOK_PLGBLT = 0x00004, HOOK_TEXTOUT = 0x00008,
                HOOK_PAINT = 0x00010, HOOK_STROKEPATH = 0x00020, HOOK_FILLPATH = 0x00040,
                HOOK_STROKEANDFILLPATH = 0x00080, HOOK_COPYBITS = 0x00400, HOOK_TRANSPARENTBLT = 0x08000,
                HOOK_ALPHABLEND = 0x10000, HOOK_GRADIENTFILL = 0x20000;

// Exactly one of the two is passed as the fill options, choosing how overlapping parts of a path
// are filled.
constexpr FLONG FP_ALTERNATEMODE = 1, FP_WINDINGMODE = 2;
// Passed to DrvEndDoc when the job is cancelled and not finished normally.
constexpr FLONG ED_ABORTDOC = 1;
constexpr ULONG DRVQUERY_USERMODE = 1;

using PFN_DrvEnablePDEV = DHPDEV (*)(DEVMODEW*, PWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, PWSTR,
                                     HANDLE);
using PFN_DrvCompletePDEV = void (*)(DHPDEV, HDEV);
using PFN_DrvDisablePDEV = void (*)(DHPDEV);
using PFN_DrvEnableSurface = HSURF (*)(DHPDEV);
using PFN_DrvDisableSurface = void (*)(DHPDEV);
using PFN_DrvResetPDEV = BOOL (*)(DHPDEV, DHPDEV);
using PFN_DrvStartDoc = BOOL (*)(SURFOBJ*, PWSTR, DWORD);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ*, FLONG);
using PFN_DrvStartPage = BOOL (*)(SURFOBJ*);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ*);
using PFN_DrvStartBanding = BOOL (*)(SURFOBJ*, POINTL*);
using PFN_DrvNextBand = BOOL (*)(SURFOBJ*, POINTL*);
using PFN_DrvBitBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                               POINTL*, ROP4);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                                   RECTL*, POINTL*, ULONG);
using PFN_DrvPlgBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, POINTFIX*,
                               RECTL*, POINTL*, ULONG);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
using PFN_DrvAlphaBlend = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, BLENDOBJ*);
using PFN_DrvTransparentBlt = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, ULONG, ULONG);
using PFN_DrvGradientFill = BOOL (*)(SURFOBJ*, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, void*, ULONG, RECTL*, POINTL*,
                                     ULONG);
using PFN_DrvPaint = BOOL (*)(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                          POINTL*, MIX, FLONG);
using PFN_DrvTextOut = BOOL (*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                                MIX);
using PFN_DrvEscape = ULONG (*)(SURFOBJ*, ULONG, ULONG, void*, ULONG, void*);
// The driver's exported entry points.
using PFN_DrvEnableDriver = BOOL (*)(ULONG, ULONG, DRVENABLEDATA*);
using PFN_DrvDisableDriver = void (*)();
using PFN_DrvQueryDriverInfo = BOOL (*)(DWORD, void*, DWORD, DWORD*);

extern "C" {

// Surfaces and palettes.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, void* pvBits);
BOOL EngDeleteSurface(HSURF hsurf);
// Each successful lock needs a matching EngUnlockSurface, and the SURFOBJ must not be used after
// that.
SURFOBJ* EngLockSurface(HSURF hsurf);
void EngUnlockSurface(SURFOBJ* pso);
// Called by the driver for its surface before returning it from DrvEnableSurface. Drawing calls
// whose HOOK_ bit is set go to the driver; the engine handles the others itself.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// For a surface smaller than the page: the page is then drawn once per band. With bands 1000 rows
// high, a 3000-row page is played at origins 0, 1000 and 2000.
BOOL EngMarkBandingSurface(HSURF hsurf);
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// iMode selects the arguments that count: PAL_INDEXED reads cColors entries from pulColors,
// PAL_BITFIELDS reads the three masks, such as 0xF800, 0x07E0 and 0x001F for 5-6-5 pixels.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue);
BOOL EngDeletePalette(HPALETTE hpal);
void EngSetLastError(ULONG iError);
ULONG EngGetLastError();

// Drawing on a surface.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode);
// pptfx gives three corners A, B and C in fixed point; the fourth is B + C - A. From (0, 0), (160,
// 0) and (32, 160) it is (192, 160), which is pixel (12, 10).
BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
               POINTL* pptlBrushOrg, POINTFIX* pptfx, RECTL* prcl, POINTL* pptl, ULONG iMode);
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, RECTL* prclSrc,
                   BLENDOBJ* pBlendObj);
// iTransColor is in the source's own format; source pixels equal to it leave the destination
// untouched.
BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, RECTL* prclSrc,
                       ULONG iTransColor, ULONG ulReserved);
BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, void* pMesh,
                     ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode);
// Takes no rectangle: the clip region itself is the shape to fill. The mix holds two R2 codes,
// foreground in the low byte and background in the next, so 0x0D0D is plain copying.
BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix);
BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions);
BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

// Object queries.
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Returns TRUE while more rectangles remain, so the last batch arrives together with FALSE. Use
// the buffer before testing the result. CLIPOBJ_cEnumStart must come first.
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The caller owns the returned path and releases it with EngDeletePath.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
void EngDeletePath(PATHOBJ* ppo);
void PATHOBJ_vEnumStart(PATHOBJ* ppo);
// As with the clip enumeration, the final batch comes with FALSE. Process ppd first, then decide
// whether to go on.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo);
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
void STROBJ_vEnumStart(STROBJ* pstro);
// Sets *ppgpos to a batch of *pc glyphs, and TRUE means that more follow. STROBJ_vEnumStart starts
// over from the first glyph.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
}
