// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlotImage.h"

#include "analysis/Errors.h"
#include "files/SafeFileWriter.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QSvgGenerator>

#include <algorithm>
#include <cstddef>
#include <string_view>

// Draws a rectangle of a scene into PNG or SVG bytes held in memory and, as a separate step,
// writes such bytes to a file. Drawing is finished before WritePlotImage is called with its
// result, so a picture that cannot be drawn never reaches the file. The caller picks the format
// from the file name and passes it in.
bool IsSvgImageName(const std::string& path) {
    return QString::fromStdString(path).endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

double ImageScale(QSize size, QSize shown) {
    return std::max(1.0, std::min(static_cast<double>(size.width()) / shown.width(),
                                  static_cast<double>(size.height()) / shown.height()));
}

QByteArray DrawPlotImage(QGraphicsScene& scene, bool svg, QSize size, const QRectF& source) {
    QByteArray bytes;
    const QRectF target(QPointF(0, 0), QSizeF(size));
    if (svg) {
        QBuffer buffer(&bytes);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("absinhib plot"));
        QPainter painter(&generator);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        scene.render(&painter, target, source);
        // The generator writes the document to the buffer when painting ends, so the bytes can be
        // edited only after this.
        painter.end();
        // The generator gives the size in millimetres at its resolution, which readers turn back into
        // pixels each at their own: the size goes in plain pixels instead.
        static const QRegularExpression svgSize(QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
        // The match positions count characters but are used below as byte offsets, which agree as
        // long as the text before the tag is ASCII.
        const QString header = QString::fromUtf8(bytes.left(200));
        const QRegularExpressionMatch match = svgSize.match(header);
        if (match.hasMatch()) {
            bytes.replace(static_cast<qsizetype>(match.capturedStart()),
                          static_cast<qsizetype>(match.capturedLength()),
                          QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                              .arg(size.width())
                              .arg(size.height())
                              .toUtf8());
        }
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // An image whose pixels cannot be allocated comes back null instead of throwing.
        if (image.isNull()) {
            throw OutOfMemoryError();
        }
        // The pixels of a new QImage are uninitialised, so they need a colour before anything is
        // drawn over them.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        scene.render(&painter, target, source);
        painter.end();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            throw OutOfMemoryError();
        }
    }
    return bytes;
}

void WritePlotImage(const std::string& path, const QByteArray& bytes) {
    SafeFileWriter file(path);
    file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Reached only when Write has not thrown, so a partly written file is not closed as a complete
    // one.
    file.Close();
}
