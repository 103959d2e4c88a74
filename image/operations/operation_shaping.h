// How the image commands turn a script's numbers into the arguments of the
// library operations.  The wrap-around rules keep old scripts working that
// pass, say, 450 degrees or a blur size of 150.
#pragma once
#include <cstdint>

namespace qrn {

// Sizes of AVERAGEIMAGE, BLURIMAGE, SHARPENIMAGE and GAUSSIANBLURIMAGE:
// the size itself below 100, else size mod 99.  A result of 0 or less means
// the command does nothing.
int32_t shapeKernelSize(int32_t size);
// ADDNOISETOIMAGE: the amount itself up to 99, else amount mod 99.
int32_t shapeNoiseAmount(int32_t amount);
// EMBOSSIMAGE: depth up to 7, else depth mod 7; only the low byte counts
// and 0 means the command does nothing.
int32_t shapeEmbossDepth(int32_t depth);
// ROTATEIMAGE: degrees below 360 in magnitude, else degrees mod 360 with
// the sign of degrees.
int32_t shapeRotation(int32_t degrees);
// TUNEIMAGE: a component above 100 becomes component mod 100.
int32_t shapeTuneComponent(int32_t value);
// GAMMACORRECTIMAGE: hundredths.
inline float gammaFromPercent(int32_t percent) { return float(percent * 0.01); }
// GAUSSIANBLURIMAGE: the shaped size times 0.2 is the radius.
inline float gaussianRadius(int32_t shapedSize) { return float(shapedSize * 0.2); }

}  // namespace qrn
