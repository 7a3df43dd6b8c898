// SPDX-License-Identifier: GPL-3.0-or-later
// The page pictures the build draws, shown on their pages as the program lays them out: no
// picture reaches the navigation row, every link lies on bare ground, and what one picture
// hides of another is bare ground too. The rooms are read off the live window on every way
// into every page, so the test follows the layout wherever it changes.
#include "programfixture.h"

#include "app/Main.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"

#include <QTest>

namespace {

// Whether a part of a bitmap is bare ground: one colour, give or take a little grain.
bool bare(const QImage &image, const QRect &part, QString *why)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (hi[k] - lo[k] > 24) {
            *why =
                QStringLiteral("colours range %1 to %2 in channel %3").arg(lo[k]).arg(hi[k]).arg(k);
            return false;
        }
    }
    return true;
}

// Where a picture's bitmap shows: from its control's corner, clipped to it and the client.
QRect drawn(const toolkit::Picture *p, const TForm1 &form)
{
    return QRect(p->pos(), p->pixmap().size()) & p->geometry() & form.client()->rect();
}

} // namespace

class TestRooms : public QObject
{
    Q_OBJECT
    ProgramFixture m_fx;

private slots:
    void initTestCase()
    {
        // The pictures the build drew, in place of the fixture's plain ones.
        const QDir built(QStringLiteral(QUELVARO_RUNDIR "/Pic"));
        for (const char *name : ProgramFixture::kPictures) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".bmp");
            QFile::remove(QStringLiteral("Pic/") + file);
            QVERIFY2(QFile::copy(built.filePath(file), QStringLiteral("Pic/") + file),
                     qPrintable(file));
        }
        m_fx.start();
    }

    void everyPagePictureFitsItsRoom_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("page");
        for (int from = 1; from <= 6; ++from) {
            for (int page = 1; page <= 6; ++page) {
                QTest::addRow("page %d from %d", page, from) << from << page;
            }
        }
    }
    void everyPagePictureFitsItsRoom()
    {
        QFETCH(int, from);
        QFETCH(int, page);
        TForm1 &form = *Form1;
        for (int p : {from, page}) {
            Form1->PageNumber = p;
            m_fx.run(Form1, &TForm1::ShowPage);
        }
        QCOMPARE(m_fx.boxes->texts(), QStringList());

        QRect row;
        for (const toolkit::Label *l : {form.Label4, form.Label5, form.Label3, form.Label2}) {
            row |= l->geometry();
        }
        const toolkit::Label *links[] = {form.Label6, form.Label7, form.Label8, form.Label9,
                                         form.Label10};
        // Lowest first: Image2 lies over Image3.
        const toolkit::Picture *pictures[] = {form.Image3, form.Image2};
        for (int i = 0; i < 2; ++i) {
            const toolkit::Picture *p = pictures[i];
            QVERIFY(p->isVisibleTo(&form));
            const QImage bitmap = p->pixmap().toImage();
            const QRect shows = drawn(p, form);
            const QString name = p->fileName();
            QVERIFY2(!shows.intersects(row),
                     qPrintable(name + QStringLiteral(" reaches the navigation row")));
            QCOMPARE(shows.size(), bitmap.size()); // nothing of it cut off

            QList<QPair<QString, QRect>> over;
            for (const toolkit::Label *l : links) {
                if (l->isVisibleTo(&form)) {
                    over.append({l->caption(), l->geometry()});
                }
            }
            for (int j = i + 1; j < 2; ++j) {
                over.append({pictures[j]->fileName(), drawn(pictures[j], form)});
            }
            for (const auto &[what, rect] : over) {
                const QRect part = (rect & shows).translated(-p->pos());
                QString why;
                QVERIFY2(part.isEmpty() || bare(bitmap, part, &why),
                         qPrintable(QStringLiteral("%1 over %2 at %3,%4 %5x%6: %7")
                                        .arg(what, name)
                                        .arg(part.x())
                                        .arg(part.y())
                                        .arg(part.width())
                                        .arg(part.height())
                                        .arg(why)));
            }
        }
    }
};

QTEST_MAIN(TestRooms)
#include "tst_rooms.moc"
