// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in pictures reach a program that merely links quelvaro_builtin.
#include "builtin/quelvaro_builtin.h"

#include <QFile>
#include <QImage>
#include <QtTest>

class TestBuiltin : public QObject
{
    Q_OBJECT

private slots:
    void picture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("main_gradient") << "main_gradient" << QSize(800, 100);
        QTest::newRow("main_bust") << "main_bust" << QSize(192, 240);
        QTest::newRow("main_relief") << "main_relief" << QSize(174, 248);
        QTest::newRow("kepler_first") << "kepler_first" << QSize(200, 150);
        QTest::newRow("kepler_second") << "kepler_second" << QSize(400, 211);
        QTest::newRow("kepler_third") << "kepler_third" << QSize(62, 47);
        QTest::newRow("retro_parchment") << "retro_parchment" << QSize(128, 128);
        QTest::newRow("retro_mars") << "retro_mars" << QSize(231, 372);
        QTest::newRow("info_book") << "info_book" << QSize(530, 356);
    }
    void picture()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QString path = quelvaro::builtin::path(name);
        QCOMPARE(path, QStringLiteral(":/builtin/%1.png").arg(name));
        QVERIFY2(QFile(path).exists(), qPrintable(path));
        const QImage img(path);
        QVERIFY2(!img.isNull(), qPrintable(path));
        QCOMPARE(img.size(), size);
        // a drawn picture, not a blank: some spread of colours
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                colours.insert(img.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }

    void icon_data()
    {
        QTest::addColumn<int>("size");
        for (const int s : {16, 22, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QString::number(s))) << s;
    }
    void icon()
    {
        QFETCH(int, size);
        const QImage img(quelvaro::builtin::iconPath(size));
        QVERIFY(!img.isNull());
        QCOMPARE(img.size(), QSize(size, size));
        QVERIFY(img.hasAlphaChannel());
        // transparent corners round an opaque sphere in the middle
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(size - 1, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += qAlpha(img.pixel(x, y)) > 200;
        QVERIFY2(opaque > size * size / 10, qPrintable(QString::number(opaque)));
    }
};

QTEST_GUILESS_MAIN(TestBuiltin)
#include "tst_builtin.moc"
