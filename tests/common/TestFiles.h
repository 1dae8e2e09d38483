#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadBytes(const QString& AFile)
{
    QFile f(AFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes an executable shell script with the given body to APath; returns APath.
inline QString WriteScript(const QString& APath, const QString& ABody)
{
    QFile f(APath);
    if (f.open(QIODevice::WriteOnly))
        f.write(("#!/bin/sh\n" + ABody + "\n").toUtf8());
    f.close();
    QFile::setPermissions(APath, QFile::permissions(APath) | QFileDevice::ExeOwner);
    return APath;
}

// A script at APath that writes its arguments, each followed by "|", to AOut.
inline QString WriteArgsRecorder(const QString& APath, const QString& AOut)
{
    return WriteScript(APath, QStringLiteral("printf '%s|' \"$@\" > '") + AOut + "'");
}
