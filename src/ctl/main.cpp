/*
 * Sets up the application, its language and a context over the standard streams, then returns what
 * Run returns as the exit status.
 */
#include "Ctl.h"
#include "Language.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillonctl"));
    // The messages in the language of the administrator's desktop.
    TLanguageTexts language;
    language.Choose(QString());
    QTextStream out(stdout);
    QTextStream err(stderr);
    Ctl::TContext context = Ctl::SystemContext(out, err);
    // mid(1) drops the program's name, which Run does not expect.
    const int code = Ctl::Run(context, QCoreApplication::arguments().mid(1));
    out.flush();
    err.flush();
    return code;
}
