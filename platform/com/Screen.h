#pragma once

// The screen as hosted controls measure it: positions and sizes in 1/1440
// inch ("twips"), with a whole number of them per pixel (15 at 96 dots per
// inch).
namespace platform::com::screen {

int twipsPerPixelX();
int twipsPerPixelY();

// Twips to whole pixels, rounded, in each direction.
int pixelsX(int twips);
int pixelsY(int twips);

} // namespace platform::com::screen
