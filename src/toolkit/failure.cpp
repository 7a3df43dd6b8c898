#include "failure.h"

#include "dialogs.h"

namespace toolkit {

Failure cannotOpenFile(const QString &writtenPath)
{
    return Failure(QStringLiteral("Cannot open file ") + writtenPath);
}

void guard(const std::function<void()> &handler) noexcept
{
    QString text;
    try {
        handler();
        return;
    } catch (const Failure &failure) {
        text = failure.text();
    } catch (const std::bad_alloc &) {
        text = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    try {
        showErrorBox(text);
    } catch (...) {
        // The report itself failed (no memory left); the program still goes on.
    }
}

} // namespace toolkit
