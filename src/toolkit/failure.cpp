// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure.h"

#include "dialogs.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

#include <optional>

namespace toolkit {

Failure cannotOpenFile(const QString &writtenPath)
{
    return Failure(QStringLiteral("Cannot open file ") + writtenPath);
}

namespace {

struct Report
{
    QString text;
    const void *source = nullptr;
    bool operator==(const Report &) const = default;
};

// Runs the handler; returns its failure, or nothing when it succeeded.
std::optional<Report> failureOf(const std::function<void()> &handler) noexcept
{
    Report report;
    try {
        handler();
        return std::nullopt;
    } catch (const Failure &failure) {
        report = {failure.text(), failure.source()};
    } catch (const std::bad_alloc &) {
        report.text = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        report.text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        report.text = QStringLiteral("Unknown error");
    }
    if (report.text.isNull()) {
        report.text = QStringLiteral("Unknown error");
    }
    return report;
}

// The reports whose box is up, or posted and about to be (the user-interface thread's).
QList<Report> &upNow()
{
    static QList<Report> reports;
    return reports;
}

// Shows the box of a report already counted as up, and counts it down when the box ends.
void showCounted(const Report &report) noexcept
{
    try {
        struct Down
        {
            const Report &report;
            ~Down() { upNow().removeOne(report); }
        } down{report};
        showErrorBox(report.text);
    } catch (...) {
        // The report itself failed (no memory left); the program still goes on.
    }
}

// Shows the report's box unless the same one is up already.
void report(const Report &report) noexcept
{
    try {
        if (upNow().contains(report)) {
            return;
        }
        upNow().append(report);
    } catch (...) {
        return;
    }
    showCounted(report);
}

} // namespace

void guard(const std::function<void()> &handler) noexcept
{
    if (const std::optional<Report> failure = failureOf(handler)) {
        report(*failure);
    }
}

void RepeatingGuard::run(const std::function<void()> &handler) noexcept
{
    const std::optional<Report> failure = failureOf(handler);
    if (!failure) {
        m_reported.clear();
    } else if (failure->text != m_reported) {
        m_reported = failure->text;
        report(*failure);
    }
}

void postFailure(const Failure &failure) noexcept
{
    try {
        const Report posted{failure.text().isNull() ? QStringLiteral("Unknown error")
                                                    : failure.text(),
                            failure.source()};
        if (upNow().contains(posted)) {
            return;
        }
        upNow().append(posted);
        QTimer::singleShot(0, QCoreApplication::instance(), [posted] { showCounted(posted); });
    } catch (...) {
        // As a box that cannot be shown: the program still goes on.
    }
}

} // namespace toolkit
