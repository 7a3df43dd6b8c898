// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentpath.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace toolkit {

QString resolveContentPath(const QString &written)
{
    QString relative = written;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::current().filePath(relative);
}

QByteArray readContentFile(const QString &contentPath, qint64 maxBytes)
{
    const QString path = resolveContentPath(contentPath);
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > maxBytes || !file.open(QIODevice::ReadOnly)) {
        throw cannotOpenFile(contentPath);
    }
    // Room for what the file holds and a byte more, which tells a file grown since: a read of
    // maxBytes + 1 would take that much memory for every file, whatever its size.
    const qint64 size = file.size();
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size) {
        bytes += file.read(maxBytes + 1 - bytes.size());
    }
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError) {
        throw cannotOpenFile(contentPath);
    }
    return bytes;
}

} // namespace toolkit
