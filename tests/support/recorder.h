// Answers the program's dialogs in tests and records what they showed.
#pragma once

#include "dialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPrinter>
#include <QString>
#include <QWidget>

#include <functional>

class RecordingResponder : public toolkit::Responder
{
public:
    RecordingResponder() : m_previous(toolkit::setResponder(this)) {}
    ~RecordingResponder() override { toolkit::setResponder(m_previous); }

    QList<toolkit::Box> boxes;
    QList<int> answers;        // button indexes to give, in turn; 0 when none is left
    bool confirmPrint = true;  // what the print dialog answers
    std::function<void(QPrinter &)> preparePrinter; // e.g. point it at a PDF file
    QList<QWidget *> modals;

    int messageBox(const toolkit::Box &box, QWidget *) override
    {
        boxes.append(box);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    bool printDialog(QPrinter &printer, QWidget *) override
    {
        if (preparePrinter) {
            preparePrinter(printer);
        }
        return confirmPrint;
    }
    void showModal(QWidget *window) override
    {
        modals.append(window);
        window->show();
        window->hide();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const toolkit::Box &b : boxes) {
            out.append(b.text);
        }
        return out;
    }

private:
    toolkit::Responder *m_previous;
};

namespace fixture {

// A solid BMP of the given size and colour at `path` (folders made as needed).
inline void writeBmp(const QString &path, QSize size, QColor colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "BMP");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace fixture
