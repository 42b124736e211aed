// Renders one size of the program's icon as a PNG, at build time:
//   biorhythm_render_icon SOURCE SIZE OUTPUT
// An SVG source is drawn at SIZE x SIZE pixels. Any other source is a hand-drawn
// bitmap (XPM) of exactly that size, written as it is: its pixels are never scaled.

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

QImage drawnSvg(const QString &source, int size, QString &error)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        error = QStringLiteral("cannot read the SVG drawing");
        return {};
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

QImage handDrawn(const QString &source, int size, QString &error)
{
    const QImage image(source);
    if (image.isNull()) {
        error = QStringLiteral("cannot read the bitmap");
        return {};
    }
    if (image.size() != QSize(size, size)) {
        error = QStringLiteral("the bitmap is %1 x %2 pixels, not %3 x %3")
                    .arg(image.width())
                    .arg(image.height())
                    .arg(size);
        return {};
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    bool sizeOk = false;
    const int size = arguments.size() == 4 ? arguments.at(2).toInt(&sizeOk) : 0;
    if (!sizeOk || size < 1) {
        err << "usage: biorhythm_render_icon SOURCE SIZE OUTPUT" << Qt::endl;
        return 2;
    }
    const QString &source = arguments.at(1);
    const QString &output = arguments.at(3);

    QString error;
    const QImage image = source.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
                             ? drawnSvg(source, size, error)
                             : handDrawn(source, size, error);
    if (image.isNull()) {
        err << source << ": " << error << Qt::endl;
        return 1;
    }
    // Straight RGBA, as icon themes expect, whatever the source's palette.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(output, "PNG")) {
        err << output << ": cannot write the PNG" << Qt::endl;
        return 1;
    }
    return 0;
}
