// The five window classes of the program; they share MainWindowProc.
#pragma once

namespace qrn {

constexpr const char* kMainClass = "Quarn";
constexpr const char* kToolWindowClass = "QRNTOOLWINDOW";
constexpr const char* kHistogramClass = "QRNHISTOGRAM";
constexpr const char* kAviWindowClass = "QRNAVIWINDOW";
constexpr const char* kBitmapWindowClass = "QRNBITMAPWINDOW";

// Registers all five, the main class last; false only when the main class
// could not be registered.
bool registerWindowClasses();

}  // namespace qrn
