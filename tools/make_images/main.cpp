// Draws the program's pictures into the folder given on the command line.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor("#0081E3"));
    return icon.save(out + QStringLiteral("/veyraToolbarIcon.png")) ? 0 : 1;
}
