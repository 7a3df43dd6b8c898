// SPDX-License-Identifier: GPL-3.0-or-later
// The failure rule: a toolkit operation that fails throws `Failure` with the failure's
// text; every handler is entered through `guard`, which catches it, shows the error box
// and lets the program go on. Nothing done before the failing step is rolled back.
//
// A failure is reported once: while a box of the same text from the same source is up, the
// same failure raised again (by a timer ticking under the box, say) shows no other.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace toolkit {

class Failure : public std::exception
{
public:
    // `source`, when known, is what failed (a player): the same text from another source is
    // another failure.
    explicit Failure(QString text, const void *source = nullptr)
        : m_text(std::move(text)), m_utf8(m_text.toUtf8()), m_source(source)
    {
    }
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    const void *source() const noexcept { return m_source; }

private:
    QString m_text;
    QByteArray m_utf8;
    const void *m_source;
};

// The text every failed file load reports, with the path as the program writes it.
Failure cannotOpenFile(const QString &writtenPath);

// Runs one handler to completion; a failure ends it at the failing step and is reported
// in the error box. No exception leaves this function.
void guard(const std::function<void()> &handler) noexcept;

// For a handler that runs again and again (a timer's tick): a failure is reported once, and
// the same failure again only after a run has succeeded, so that a failing tick cannot pile
// up error boxes while one is showing.
class RepeatingGuard
{
public:
    void run(const std::function<void()> &handler) noexcept;

private:
    QString m_reported;
};

// For a failure that arrives on its own, by a signal (a medium failing as it plays): its box
// is shown from the event loop, soon, rather than inside the signal that told of it.
void postFailure(const Failure &failure) noexcept;

// Wraps a member function so that a Qt connection enters it through `guard`.
template <class Object, class Method> auto handler(Object *object, Method method)
{
    return [object, method](auto &&...) { guard([&] { (object->*method)(); }); };
}

} // namespace toolkit
