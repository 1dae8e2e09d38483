// The RTF the program writes, read back by the word processors and converters of this machine:
// LibreOffice must read every text exactly; pandoc and unrtf, which know fewer characters, must
// at least keep every letter of the Latin alphabet and every digit in its place (a character
// written as \uN must not take the one after it along). Exits 77 when none of them is installed.
#include "RtfRef.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Several samples put a Latin letter right behind a foreign character ("Жx", "文y", "😀z"), where a
// reader that skips too much would lose it. The emoji take two UTF-16 units each. The others cover
// the characters RTF itself uses, a tab, and an empty line between paragraphs.
const QStringList& Samples()
{
    static const QStringList samples{
        QStringLiteral("Grüße, 5 € – „so“ und ‚so‘…"),
        QStringLiteral("Жx Kyrillisch: Привет, Ελληνικά, 中文y"),
        QStringLiteral("😀z Emoji und 🎉 Fest"),
        QStringLiteral("{Klammern} und \\Backslash\\ und\tTab"),
        QStringLiteral("eins\r\nzwei\r\n\r\nvier"),
    };
    return samples;
}

// Returns the standard output, or an empty text when the program does not start, crashes or takes
// over two minutes. The exit code is not looked at. An empty result needs no handling by the
// callers, since it differs from every sample and is reported by Check.
QString Run(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Evens out what a text file may add: a byte order mark, line ends and closing empty lines. The
// line ends come first, since chopping "\n" from "\r\n" would leave the "\r" behind. Empty lines
// inside the text stay and are compared.
QString Lines(QString AText)
{
    AText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (AText.startsWith(QChar(0xFEFF)))
        AText.remove(0, 1);
    while (AText.endsWith(QLatin1Char('\n')))
        AText.chop(1);
    return AText;
}

// Keeps ASCII letters and digits in their order: "Grüße, 5 €" becomes "Gre5". The ranges are
// spelled out because QChar's own letter test would also accept ü and Cyrillic, which these
// readers may not know.
QString Latin(const QString& AText)
{
    QString result;
    for (const QChar c : AText)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            result += c;
    return result;
}

// Counted instead of ending at the first one, so a run reports all readers and samples; main turns
// it into the exit code.
int Failures = 0;

void Check(const char* AReader, int ASample, const QString& AExpected, const QString& AActual)
{
    if (AExpected == AActual) {
        std::printf("ok   %s sample %d\n", AReader, ASample);
        return;
    }
    ++Failures;
    std::printf("FAIL %s sample %d\n  expected: %s\n  actual:   %s\n", AReader, ASample,
                AExpected.toUtf8().constData(), AActual.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // One reader is enough for a real run; those that are absent are passed over below without
    // counting as failures.
    if (soffice.isEmpty() && pandoc.isEmpty() && unrtf.isEmpty()) {
        std::printf("SKIPPED: neither LibreOffice, pandoc nor unrtf is installed\n");
        return 77;
    }
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < Samples().size(); ++i) {
        const QString file = dir.filePath(QStringLiteral("sample%1.rtf").arg(i));
        // Closed at the end of each round, so the text is on disk before a reader opens it.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(PlainTextToRtf(Samples().at(i))) < 0)
            return 1;
        files << file;
    }

    if (!soffice.isEmpty()) {
        // One start converts every sample, with a profile of its own.
        const QString outDir = dir.filePath(QStringLiteral("lo"));
        // The result is not used: if the conversion fails, the text files are missing, are read as
        // empty and fail in Check. The separate profile keeps this run apart from a LibreOffice
        // the user has open.
        Run(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                     dir.filePath(QStringLiteral("profile")),
                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                 QStringLiteral("txt:Text (encoded):UTF8"),
                                 QStringLiteral("--outdir"), outDir} +
                         files);
        for (int i = 0; i < files.size(); ++i) {
            // LibreOffice keeps the base name: sample0.rtf becomes lo/sample0.txt.
            QFile text(outDir + QStringLiteral("/sample%1.txt").arg(i));
            const QString read =
                text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
            Check("LibreOffice", i, Lines(Samples().at(i)), Lines(read));
        }
    }
    if (!pandoc.isEmpty()) {
        for (int i = 0; i < files.size(); ++i)
            Check("pandoc", i, Latin(Samples().at(i)),
                  Latin(Run(pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"),
                                     QStringLiteral("-t"), QStringLiteral("plain"),
                                     QStringLiteral("--wrap=none"), files.at(i)})));
    }
    if (!unrtf.isEmpty()) {
        for (int i = 0; i < files.size(); ++i) {
            // unrtf heads its text with lines of its own.
            QStringList lines =
                Run(unrtf, {QStringLiteral("--text"), files.at(i)}).split(QLatin1Char('\n'));
            // Drops everything up to the dashed line, and then that line too. If there is none,
            // the list ends up empty, which the check before the last removal allows for, and the
            // sample fails.
            while (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("-----")))
                lines.removeFirst();
            if (!lines.isEmpty())
                lines.removeFirst();
            Check("unrtf", i, Latin(Samples().at(i)), Latin(lines.join(QLatin1Char('\n'))));
        }
    }
    return Failures == 0 ? 0 : 1;
}
