#pragma once

#include <QString>

// The data and settings folders hold what users write to each other: only their owner may
// read them, also on a machine that several people share, and also where an earlier version
// created them under the usual umask.
namespace PrivateFiles {

// Creates ADir when missing and makes it and everything below it its owner's alone: folders
// 0700, files without any bit for group or others (their owner's bits stay). Symbolic links
// are neither followed nor changed. False when the folder or an entry could not be changed.
bool SecureFolder(const QString& ADir);
// Takes the group's and others' bits from one file, as after a library created it under the
// umask; false when it could not.
bool SecureFile(const QString& AFileName);

} // namespace PrivateFiles
