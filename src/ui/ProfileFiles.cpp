/*
 * Renders a profile chart at a fixed size in millimetres, as a PNG, SVG or PDF file or on a
 * printer's page. ProfilePictureSize() sets the size for all of them, each output converts it to
 * its own resolution, and PaintProfile() does the drawing. SaveProfile() collects the finished
 * bytes in a buffer before the file is touched.
 */
#include "ui/ProfileFiles.hpp"

#include <algorithm>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "ui/FileReplacement.hpp"
#include "ui/ProfilePainter.hpp"
#include "ui/QtText.hpp"

namespace varnel {

namespace {

constexpr double PictureWidthMm = 160;
constexpr double PictureHeadMm = 24;  // margins, caption and headings
constexpr double RowHeightMm = 9;
constexpr int ImageDpi = 300;
constexpr int SvgDpi = 96;
constexpr double MmPerInch = 25.4;

// Rounds to whole pixels: 160 mm at 300 dpi is 1889.76, so 1890; at 96 dpi it is 604.7, so 605.
QSize Pixels(const QSizeF& millimetres, int dpi) {
    return (millimetres * dpi / MmPerInch).toSize();
}

bool WritePng(QIODevice& device, const ProfileChart& chart) {
    QImage image(Pixels(ProfilePictureSize(chart), ImageDpi), QImage::Format_RGB32);
    // 300 / 25.4 * 1000 gives 11811. This must be set before painting, because the chart's layout
    // takes its millimetres and font sizes from the image's resolution.
    const int dotsPerMetre = qRound(ImageDpi / MmPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        PaintProfile(painter, image.rect(), chart);
    }
    return image.save(&device, "PNG");
}

bool WriteSvg(QIODevice& device, const ProfileChart& chart) {
    const QSize size = Pixels(ProfilePictureSize(chart), SvgDpi);
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setResolution(SvgDpi);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(ToQString(chart.caption));
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    PaintProfile(painter, QRectF(QPointF(0, 0), size), chart);
    // The end of the document is written here, so the result belongs to the success of the
    // drawing.
    return painter.end();
}

bool WritePdf(QIODevice& device, const ProfileChart& chart) {
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(ProfilePictureSize(chart), QPageSize::Millimeter));
    // Without margins the writer's width and height are those of the whole page, which is exactly
    // the picture.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(ImageDpi);
    writer.setTitle(ToQString(chart.caption));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    PaintProfile(painter, QRectF(0, 0, writer.width(), writer.height()), chart);
    return painter.end();
}

bool WritePicture(QIODevice& device, const ProfileChart& chart, ProfileFileType type) {
    switch (type) {
        case ProfileFileType::Png:
            return WritePng(device, chart);
        case ProfileFileType::Svg:
            return WriteSvg(device, chart);
        case ProfileFileType::Pdf:
            return WritePdf(device, chart);
    }
    return false;
}

}  // namespace

QSizeF ProfilePictureSize(const ProfileChart& chart) {
    // Five rows give 24 + 5 * 9 = 69 mm of height.
    return {PictureWidthMm, PictureHeadMm + RowHeightMm * static_cast<double>(chart.rows.size())};
}

std::optional<ProfileFileType> ProfileFileTypeOf(const QString& fileName) {
    // Only the last extension counts, in any case: "a.pdf.PNG" is a PNG, and a name without an
    // extension gives no type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return ProfileFileType::Png;
    if (suffix == QLatin1String("svg")) return ProfileFileType::Svg;
    if (suffix == QLatin1String("pdf")) return ProfileFileType::Pdf;
    return std::nullopt;
}

// The whole picture is drawn in memory first: the file is replaced only by a
// complete one, and a failed write leaves the earlier file as it was.
QString SaveProfile(const ProfileChart& chart, const QString& fileName, ProfileFileType type) {
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    if (!WritePicture(buffer, chart, type)) return QStringLiteral("The picture could not be drawn.");
    return ReplaceFileContentsOrExplain(QStringLiteral("file"), fileName, picture);
}

QString PrintProfile(QPagedPaintDevice& pages, const ProfileChart& chart) {
    QPainter painter;
    if (!painter.begin(&pages)) return QStringLiteral("The print job could not be started.");
    // The full size in device pixels: 160 mm at 1200 dpi is about 7559.
    const QSizeF size = ProfilePictureSize(chart) * pages.logicalDpiX() / MmPerInch;
    // A page narrower than the picture gets it scaled down, never cut.
    const double scale = std::min(1.0, pages.width() / size.width());
    // The painter is scaled rather than the area, so text and lines shrink with the rest. A page
    // 6000 pixels wide would give a factor of about 0.79 for a picture of 7559.
    painter.scale(scale, scale);
    PaintProfile(painter, QRectF(QPointF(0, 0), size), chart);
    if (!painter.end()) return QStringLiteral("The print job could not be finished.");
    return {};
}

}  // namespace varnel
