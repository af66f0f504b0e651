// The fixed-pitch font of the notes and results fields.
#pragma once

#include <QFont>

namespace varnel {

QFont FixedPitchFont();

// The font at designPixels times factor, or smaller where its characters would
// grow faster than the field, so that lines that fit the design fit too.
QFont ScaledFixedPitchFont(int designPixels, double factor);

}  // namespace varnel
