// "Courier New" where installed, else the system's fixed-pitch font, so that
// the report's columns line up on screen and on paper.
#pragma once

#include <QFont>

namespace varnel {

QFont FixedPitchFont();

}  // namespace varnel
