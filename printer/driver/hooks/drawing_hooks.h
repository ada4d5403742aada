// The drawing hooks of the document printer's driver: lines, fills,
// block transfers and text become shapes, images and text runs of the
// page; what cannot be expressed so is drawn by the engine on the raster
// surface and captured from there.
#pragma once

#include "platform/gdi/ddi/ddi.h"

// The hook table casts these functions to a bare PFN, so their parameters must match the engine's
// calls; the compiler will not tell when they stop doing so.
BOOL DrvStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform, BRUSHOBJ* brush,
                   POINTL* brushOrigin, LINEATTRS* attributes, MIX mix);
// The options choose between alternate and winding fill.
BOOL DrvFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix,
                 FLONG options);
BOOL DrvStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform, BRUSHOBJ* strokeBrush,
                          LINEATTRS* attributes, BRUSHOBJ* fillBrush, POINTL* brushOrigin, MIX fillMix, FLONG options);
// Takes no path: the clip region is itself the area to paint.
BOOL DrvPaint(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix);
// The mode decides whether mesh holds rectangles or triangles, whose corners are indices into
// vertices.
BOOL DrvGradientFill(SURFOBJ* surface, CLIPOBJ* clip, XLATEOBJ* translation, TRIVERTEX* vertices, ULONG vertexCount,
                     void* mesh, ULONG meshCount, RECTL* extents, POINTL* ditherOrigin, ULONG mode);

// rop4 packs two ternary operations, the low byte for mask bits of 1 and the high byte for bits of
// 0; 0xCCCC copies the source either way. The source can be null when the operation uses none.
BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation, RECTL* targetRect,
               POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
BOOL DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
                   COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                   POINTL* maskPoint, ULONG mode);
// points holds three corners in 28.4 fixed point; the fourth follows as the second plus the third
// minus the first.
BOOL DrvPlgBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
               COLORADJUSTMENT* adjustment, POINTL* brushOrigin, POINTFIX* points, RECTL* sourceRect, POINTL* maskPoint,
               ULONG mode);
BOOL DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translation, RECTL* targetRect,
                 POINTL* sourcePoint);
BOOL DrvAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translation, RECTL* targetRect,
                   RECTL* sourceRect, BLENDOBJ* blend);
// Source pixels equal to transparentColour leave the target as it was.
BOOL DrvTransparentBlt(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translation, RECTL* targetRect,
                       RECTL* sourceRect, ULONG transparentColour, ULONG reserved);

BOOL DrvTextOut(SURFOBJ* surface, STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                BRUSHOBJ* foreground, BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix);
