// The text description vekanim builds ".b" files from.
//
// One statement per line; '#' starts a comment; paths are relative to the
// description's folder.
//
//   canvas W H                  canvas size in pixels
//   length MS / loopstart MS    length and loop start of the animation
//   memo TEXT
//   picture NAME FILE           a picture entry (kind from the extension:
//                               .bmp .jpg .png .m .argb .b); FILE "-" for none
//   sound NAME FILE             a sound entry (.wav or .ogg)
//   motion LABEL                starts a motion
//   layer LABEL [open|close]    starts a layer of the motion (a group opener
//                               or closer)
//   key TIME FIELD=VALUE ...    a key of the layer, starting from a new key
//
// Key fields: type (none fill picture stretch scale afterimage hitrect nested
// hitpicture crossfade rule mask, or a number), blend, image (image1), image2,
// srcx srcy srcw srch src2x src2y src2w src2h, frametime frametime2, x y w h,
// depth, rotation, addcolor, tint, opacity, progress, vague, anchor
// (dstanchor), srcanchor, srccurve geocurve colorcurve framecurve imagecurve
// (a number or: hold linear spline easeout easein hermite shake), srctension
// geotension colortension frametension imagetension, event (a number or: jump
// loop randomwait motion wait sound randomwaitcs waitcs stop settime synctime
// finish lipjump), arg1..arg4. Numbers are decimal, or hexadecimal after "$"
// or "0x".
#pragma once

#include <string>

#include "animation/AnimationBmpWriter.h"

namespace vek::tool {

// Parses the description in `text`; `folder` is where its files are read
// from. False with "line N: reason" in `error`.
bool ParseDescription(const std::string& text, const std::string& folder, TAnimationFile& out, std::string& error);

}  // namespace vek::tool
