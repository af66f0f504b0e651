// What a screen reader is told a window is: the worksheet and the profile are
// windows of their own (AT-SPI's "frame"), as the results window, a main
// window, already is; a plain widget would be a "filler" it passes over.
#pragma once

namespace varnel {

// Installs, once, the accessibility of the program's plain-widget windows.
void InstallWindowAccessibility();

}  // namespace varnel
