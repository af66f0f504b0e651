// A profile chart as a picture of fixed size, whatever the window's size: saved
// as PNG, SVG or PDF, or printed.
#pragma once

#include <optional>

#include <QSizeF>
#include <QString>

#include "scoring/ProfileChart.hpp"

class QPagedPaintDevice;

namespace varnel {

enum class ProfileFileType { Png, Svg, Pdf };

// Millimetres: 16 cm wide, a fixed height per row.
QSizeF ProfilePictureSize(const ProfileChart& chart);

// The type of a file name's extension, when it names one.
std::optional<ProfileFileType> ProfileFileTypeOf(const QString& fileName);

// Replaces the file with the picture, keeping the earlier file when the write
// fails; an empty text when it went well, else what failed.
QString SaveProfile(const ProfileChart& chart, const QString& fileName, ProfileFileType type);

// Prints the picture at the top left of the page, on a printer or a PDF
// writer, as one job.
QString PrintProfile(QPagedPaintDevice& pages, const ProfileChart& chart);

}  // namespace varnel
