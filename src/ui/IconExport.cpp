// Writes the program's icon in the sizes of the desktop's icon theme:
// quillon_icon_export FOLDER -> FOLDER/NxN/apps/quillon.png.
#include "ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(dir) ||
            !ProgramImage(size).save(dir + QStringLiteral("/quillon.png"), "PNG"))
            return 1;
    }
    return 0;
}
