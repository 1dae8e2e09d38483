// A window that keeps what is typed into it in a file: the end-to-end test types into it while
// Quillon watches the keyboard, to show that no key is held back or changed.
#include <QApplication>
#include <QFile>
#include <QLineEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("Quillon Key Sink"));
    QObject::connect(&edit, &QLineEdit::textChanged, [out](const QString& AText) {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(AText.toUtf8());
    });
    edit.resize(400, 40);
    edit.show();
    return QApplication::exec();
}
