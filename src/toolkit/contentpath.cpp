#include "contentpath.h"

#include <QDir>

namespace toolkit {

QString resolveContentPath(const QString &written)
{
    QString relative = written;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::current().filePath(relative);
}

} // namespace toolkit
