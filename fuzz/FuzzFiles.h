/*
 * Gives fuzz targets that read from disk a scratch folder and a way to put raw input bytes into
 * it.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

// A private folder for one fuzzing process, emptied before each input.
inline QString FuzzFolder()
{
    // Built once per process; the process id keeps parallel fuzzers apart, and the trailing slash
    // lets callers append a file name directly.
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/quillon-fuzz-") +
                             QString::number(getpid()) + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }();
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    return folder;
}

inline void WriteBytes(const QString& AFile, const QByteArray& AData)
{
    QFile file(AFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(AData);
}
