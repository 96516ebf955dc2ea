#pragma once
// Whole-file reads and writes for tests that compare or plant bytes on disk.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing {

// Empty when the file cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's contents; true only when every byte was written.
inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace testing
