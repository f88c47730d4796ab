// Writes the program icon as PNG files for the desktop's icon theme, or as one Windows icon
// file holding every size:
//   render_icons <folder> <size>...        ->   <folder>/<size>x<size>/apps/zentrivo.png
//   render_icons --ico <file> <size>...    ->   <file>
#include "ui/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {
int fail(const char* what, const QString& path)
{
    std::fprintf(stderr, "render_icons: %s %s\n", what, qPrintable(path));
    return 1;
}

void putLittleEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// A Windows icon file: a directory of the sizes, each picture stored as a PNG (which Windows
// reads in icon files since Vista). A size of 256 is written as 0, as the format has it.
QByteArray iconFile(const QList<int>& sizes)
{
    QList<QByteArray> pictures;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Pictures::iconImage(size).convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
        pictures << png;
    }
    QByteArray out;
    putLittleEndian(out, 0, 2); // reserved
    putLittleEndian(out, 1, 2); // an icon, not a cursor
    putLittleEndian(out, quint32(sizes.size()), 2);
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const quint32 side = sizes[i] >= 256 ? 0 : quint32(sizes[i]);
        putLittleEndian(out, side, 1); // width
        putLittleEndian(out, side, 1); // height
        putLittleEndian(out, 0, 1);    // no palette
        putLittleEndian(out, 0, 1);    // reserved
        putLittleEndian(out, 1, 2);    // colour planes
        putLittleEndian(out, 32, 2);   // bits per pixel
        putLittleEndian(out, quint32(pictures[i].size()), 4);
        putLittleEndian(out, offset, 4);
        offset += quint32(pictures[i].size());
    }
    for (const QByteArray& png : pictures)
        out += png;
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    // A build machine has no display to speak of; the icon is painted off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool ico = argc > 1 && qstrcmp(argv[1], "--ico") == 0;
    const int first = ico ? 3 : 2;
    if (argc <= first) {
        std::fprintf(stderr, "usage: render_icons <folder> <size>...\n"
                             "       render_icons --ico <file> <size>...\n");
        return 2;
    }
    QList<int> sizes;
    for (int i = first; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0 || size > (ico ? 256 : 1024))
            return fail("not an icon size:", QString::fromLocal8Bit(argv[i]));
        sizes << size;
    }
    if (ico) {
        QSaveFile file(QString::fromLocal8Bit(argv[2]));
        file.setDirectWriteFallback(false);
        if (!file.open(QIODevice::WriteOnly) || file.write(iconFile(sizes)) < 0 || !file.commit())
            return fail("cannot write", file.fileName());
        return 0;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int size : sizes) {
        const QString dir = root + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir))
            return fail("cannot make", dir);
        const QImage image = Pictures::iconImage(size);
        // Written whole or not at all, so a stopped build never installs a cut-off icon.
        QSaveFile file(dir + QStringLiteral("/zentrivo.png"));
        file.setDirectWriteFallback(false);
        if (image.size() != QSize(size, size) || !file.open(QIODevice::WriteOnly) ||
            !image.save(&file, "PNG") || !file.commit())
            return fail("cannot write", file.fileName());
    }
    return 0;
}
