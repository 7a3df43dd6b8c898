#include "failure.h"

#include "dialogs.h"

namespace toolkit {

Failure cannotOpenFile(const QString &writtenPath)
{
    return Failure(QStringLiteral("Cannot open file ") + writtenPath);
}

namespace {

// Runs the handler; returns the failure's text, or a null string when it succeeded.
QString failureText(const std::function<void()> &handler) noexcept
{
    QString text;
    try {
        handler();
        return QString();
    } catch (const Failure &failure) {
        text = failure.text();
    } catch (const std::bad_alloc &) {
        text = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    return text.isNull() ? QStringLiteral("Unknown error") : text;
}

void report(const QString &text) noexcept
{
    try {
        showErrorBox(text);
    } catch (...) {
        // The report itself failed (no memory left); the program still goes on.
    }
}

} // namespace

void guard(const std::function<void()> &handler) noexcept
{
    const QString text = failureText(handler);
    if (!text.isNull()) {
        report(text);
    }
}

void RepeatingGuard::run(const std::function<void()> &handler) noexcept
{
    const QString text = failureText(handler);
    if (text.isNull()) {
        m_reported.clear();
    } else if (text != m_reported) {
        m_reported = text;
        report(text);
    }
}

} // namespace toolkit
