// SPDX-License-Identifier: GPL-3.0-or-later
#include "quelvaro_builtin.h"

namespace quelvaro::builtin {

QString path(const QString &name)
{
    return QStringLiteral(":/builtin/%1.png").arg(name);
}

QString iconPath(int size)
{
    return QStringLiteral(":/builtin/icon-%1.png").arg(size);
}

} // namespace quelvaro::builtin
