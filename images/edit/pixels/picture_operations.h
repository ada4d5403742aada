// The edits the image manipulator applies to a picture, in its own units:
// crop and resample in pixels, contrast and brightness from -100 to 100,
// sharpen from 0 to 10, rotation clockwise in quarter turns.
#pragma once

#include "images/edit/pixels/work_picture.h"

// The part of the picture inside the rectangle (clipped to it); false, with
// the picture unchanged, when nothing of it is left.
bool CropPicture(WorkPicture& picture, int left, int top, int right, int bottom);
// Scales to width x height with a triangle filter that widens when the
// picture shrinks, so that a reduction averages every source pixel.
bool ResamplePicture(WorkPicture& picture, int width, int height);
// Spreads (positive) or flattens (negative) the colours around the middle
// grey; 0 changes nothing.
void AdjustPictureContrast(WorkPicture& picture, int contrast);
// Adds brightness x 255 / 100 to every colour, clamped.
void AdjustPictureBrightness(WorkPicture& picture, int brightness);
// An unsharp mask over the eight neighbours, stronger with the amount.
void SharpenPicture(WorkPicture& picture, int amount);
// Turns the picture clockwise by the degrees (taken modulo 360); angles that
// are not a quarter turn are refused.
bool RotatePicture(WorkPicture& picture, int degrees);
