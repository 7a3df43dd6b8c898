// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the program's dialogs in tests and records what they showed.
#pragma once

#include "toolkit/dialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPrinter>
#include <QString>
#include <QWidget>
#include <QtEndian>

#include <cmath>

#include <functional>

class RecordingResponder : public toolkit::Responder
{
public:
    RecordingResponder() : m_previous(toolkit::setResponder(this)) {}
    ~RecordingResponder() override { toolkit::setResponder(m_previous); }

    QList<toolkit::Box> boxes;
    QList<int> answers;       // button indexes to give, in turn; 0 when none is left
    bool confirmPrint = true; // what the print dialog answers
    std::function<void(QPrinter &)> preparePrinter; // e.g. point it at a PDF file
    QList<QWidget *> modals;
    // Run while a window is shown modally, as the user's turn: it may look at the window,
    // let time pass and close it. A window it leaves open is hidden when it returns.
    std::function<void(QWidget *)> whileModal;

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
        if (whileModal) {
            whileModal(window);
        }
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

// A mono 16-bit PCM WAV of a soft tone.
inline QByteArray wav(double seconds)
{
    const int rate = 44100;
    const int samples = int(seconds * rate);
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        qToLittleEndian<qint16>(qint16(3000 * std::sin(i * 2 * M_PI * 440 / rate)),
                                data.data() + 2 * i);
    }
    QByteArray h;
    auto u32 = [&h](quint32 v) { h.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&h](quint16 v) { h.append(reinterpret_cast<const char *>(&v), 2); };
    h += "RIFF";
    u32(36 + data.size());
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    h += "data";
    u32(data.size());
    return h + data;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// `film` with the size its JPEG frames claim set to `width` x `height`, from the frame
// numbered `from` on.
inline QByteArray claimingSize(QByteArray film, int width, int height, int from = 0)
{
    int frame = 0;
    for (qsizetype at = film.indexOf("\xff\xc0"); at >= 0 && at + 9 <= film.size();
         at = film.indexOf("\xff\xc0", at + 2)) {
        if (frame++ >= from) {
            qToBigEndian<quint16>(quint16(height), film.data() + at + 5);
            qToBigEndian<quint16>(quint16(width), film.data() + at + 7);
        }
    }
    return film;
}

} // namespace fixture
