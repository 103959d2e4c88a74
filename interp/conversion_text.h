// Text forms of floating-point numbers for FPSTR and FPVAL.
#pragma once
#include <cstddef>
#include <string>

namespace qrn {

// What `_gcvt(value, 16, buffer)` writes.  The Win32 build calls it; other
// builds follow the same rules: fixed notation while the decimal exponent is
// from -1 to 15, otherwise d.ddd with a signed three-digit exponent; 16
// significant digits, trailing fraction zeros dropped, the decimal point
// always kept ("7.", "0.5", "1.e+020", "1.5e-007").
std::string gcvtText(double value);

// The decimal number at the start of `text` as `atof` reads it: leading
// white space, a sign, digits with an optional point and fraction, an
// optional exponent; 0 when none stands there.  Reads at most `length`
// bytes and stops at a zero byte.
double leadingDecimalValue(const char* text, size_t length);

}  // namespace qrn
