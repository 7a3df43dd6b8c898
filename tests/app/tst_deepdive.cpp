// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswer.h"
#include "mainfixture.h"
#include "printed.h"
#include "tools.h"

#include "app/Approf.h"
#include "toolkit/menu.h"
#include "toolkit/printdialog.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace {

// Puts up the real print dialog and answers it by its buttons, as the user does; records the
// window each dialog belonged to.
class PrintDialogAnswerer : public RecordingResponder
{
public:
    QList<QWidget *> printOwners;

    bool printDialog(QPrinter &printer, QWidget *parent) override
    {
        if (preparePrinter) {
            preparePrinter(printer);
        }
        answerWhenUp<QPrintDialog>([this](QPrintDialog *dialog) {
            printOwners.append(dialog->parentWidget());
            clickButton(dialog,
                        confirmPrint ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole);
        });
        return toolkit::realResponder().printDialog(printer, parent);
    }
};

// Makes `window` the active one, as a click into it from another window does.
void activate(QWidget *window)
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}

// Opens `menu` as the user does and clicks `item` in it. A menu takes no item under the pointer
// until the pointer has moved away from where it was when the menu opened, so that a click that
// opens a menu does not choose from it: the pointer comes from beside the menu, as a hand
// brings it, onto the item, and clicks.
void choose(QMenu *menu, QAction *item, QPoint at)
{
    QWidget *window = QApplication::activeWindow();
    QVERIFY(window);
    QTest::mouseMove(window, window->mapFromGlobal(at - QPoint(60, 60)));
    menu->popup(at);
    QTRY_VERIFY(menu->isVisible());
    const QPoint centre = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, centre);
    QTRY_COMPARE(menu->activeAction(), item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, centre);
}

} // namespace

// The deep-dive window and the printing and copying of the page and deep-dive texts.
class TestDeepDive : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fx;
    std::unique_ptr<TAppForm> m_app;
    int m_prints = 0;

    TForm1 &form() { return m_fx.form(); }
    template <class Form> void run(Form *f, void (Form::*h)())
    {
        toolkit::guard([&] { (f->*h)(); });
    }

    // The print dialogs are the real ones from here on, answered by their buttons.
    PrintDialogAnswerer *answerPrintDialogs()
    {
        auto prepare = m_fx.boxes->preparePrinter;
        m_fx.boxes.reset();
        m_fx.boxes = std::make_unique<PrintDialogAnswerer>();
        m_fx.boxes->preparePrinter = prepare;
        return static_cast<PrintDialogAnswerer *>(m_fx.boxes.get());
    }
    // The next confirmed print dialogs write numbered PDF files into the working folder.
    QString nextPdf() const
    {
        return QDir::current().filePath(QStringLiteral("stampa%1.pdf").arg(m_prints));
    }

    static QString pdfInfo(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void init()
    {
        fixture::writeBmp(QStringLiteral("Pic/tolomem.bmp"), {10, 10}, Qt::gray);
        fixture::writeBmp(QStringLiteral("Pic/Aristotele.bmp"), {10, 10}, Qt::gray);
        fixture::writeFile(QStringLiteral("testi/1.rtf"),
                           "{\\rtf1\\ansi Il testo della pagina uno\\par}");
        fixture::writeFile(QStringLiteral("testi/almagesto.rtf"),
                           "{\\rtf1\\ansi Il grande libro di Tolomeo\\par}");
        fixture::writeFile(QStringLiteral("testi/epicicli.rtf"),
                           "{\\rtf1\\ansi Deferenti ed epicicli\\par}");
        fixture::writeFile(QStringLiteral("Audio/a038.wav"), fixture::wav(0.2));
        m_fx.start();
        m_app = std::make_unique<TAppForm>();
        AppForm = m_app.get();
        form().adopt(*m_app);
        m_prints = 0;
        m_fx.boxes->preparePrinter = [this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(nextPdf());
            ++m_prints;
        };
    }
    void cleanup()
    {
        m_app.reset();
        AppForm = nullptr;
        m_fx.stop();
    }

    void theWindowBeforeAnyText()
    {
        QCOMPARE(m_app->windowTitle(), QStringLiteral("Approfondimenti"));
        QCOMPARE(m_app->client()->size(), QSize(538, 273));
        QCOMPARE(m_app->RichEdit1->geometry(), QRect(0, 0, 538, 254));
        QCOMPARE(m_app->StatusBar1->geometry(), QRect(0, 254, 538, 19));
        QVERIFY(m_app->RichEdit1->isReadOnly());
        QCOMPARE(m_app->RichEdit1->toPlainText(),
                 QStringLiteral("Errore, non è stato trovato il file!"));
        QCOMPARE(m_app->RichEdit1->document()->firstBlock().blockFormat().alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QVERIFY(!m_app->isVisible());
    }

    void openingReplacesTextAndTitleAndRaisesOneWindow()
    {
        toolkit::guard([&] {
            m_app->OpenDeepDive(QStringLiteral("testi\\almagesto.rtf"),
                                QStringLiteral("Tolomeo e l'Almagesto"));
        });
        QVERIFY(m_app->isVisible());
        QCOMPARE(m_app->StatusBar1->text(), QStringLiteral("Tolomeo e l'Almagesto"));
        QVERIFY(
            m_app->RichEdit1->toPlainText().contains(QStringLiteral("Il grande libro di Tolomeo")));
        toolkit::guard([&] {
            m_app->OpenDeepDive(QStringLiteral("testi\\epicicli.rtf"),
                                QStringLiteral("Tolomeo: gli epicicli"));
        });
        QCOMPARE(m_app->StatusBar1->text(), QStringLiteral("Tolomeo: gli epicicli"));
        QVERIFY(m_app->RichEdit1->toPlainText().contains(QStringLiteral("Deferenti ed epicicli")));
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void aMissingTextLeavesTheWindowAlone()
    {
        toolkit::guard([&] {
            m_app->OpenDeepDive(QStringLiteral("testi\\manca.rtf"), QStringLiteral("Titolo"));
        });
        QCOMPARE(m_fx.boxes->texts(),
                 QStringList{QStringLiteral("Cannot open file testi\\manca.rtf.")});
        QVERIFY(!m_app->isVisible());
        QCOMPARE(m_app->StatusBar1->text(), QString());
        QCOMPARE(m_app->RichEdit1->toPlainText(),
                 QStringLiteral("Errore, non è stato trovato il file!"));
    }

    void activationEnablesTheMainWindowsDeepDivePrint()
    {
        QVERIFY(!form().Stampaapprofondimento1->enabled());
        run(m_app.get(), &TAppForm::FormActivate);
        QVERIFY(form().Stampaapprofondimento1->enabled());
        // The real activation path.
        form().Stampaapprofondimento1->setEnabled(false);
        m_app->show();
        m_app->activateWindow();
        QTRY_VERIFY(form().Stampaapprofondimento1->enabled());
    }

    // The deep-dive print, from the window's popup or from the "File" menu, confirmed or
    // cancelled, disables "Stampa approfondimento" however the deep-dive window stands. Its
    // print dialog belongs to the window the command came from and gives that window the
    // activation back, which is no activation of it: only a click into the deep-dive window,
    // or its opening again, enables the item.
    void theDeepDivePrintDisablesTheItemUntilTheWindowIsActivated_data()
    {
        QTest::addColumn<bool>("fromPopup");
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("popup, confirmed") << true << true << true;
        QTest::newRow("popup, cancelled") << true << true << false;
        QTest::newRow("File menu, window open, confirmed") << false << true << true;
        QTest::newRow("File menu, window open, cancelled") << false << true << false;
        QTest::newRow("File menu, window closed, confirmed") << false << false << true;
        QTest::newRow("File menu, window closed, cancelled") << false << false << false;
    }
    void theDeepDivePrintDisablesTheItemUntilTheWindowIsActivated()
    {
        QFETCH(bool, fromPopup);
        QFETCH(bool, windowOpen);
        QFETCH(bool, confirmed);
        QUELVARO_REQUIRE_TOOL("pdfinfo");
        QUELVARO_REQUIRE_TOOL("pdftotext");
        const QString pdf = nextPdf();
        QFile::remove(pdf);
        PrintDialogAnswerer *answers = answerPrintDialogs();
        answers->confirmPrint = confirmed;
        Form1->CreditsPending = false;
        toolkit::MenuItem *item = form().Stampaapprofondimento1;
        auto openDeepDive = [this] {
            toolkit::guard([&] {
                m_app->OpenDeepDive(QStringLiteral("testi\\almagesto.rtf"),
                                    QStringLiteral("Tolomeo e l'Almagesto"));
            });
        };

        form().show();
        activate(&form());
        openDeepDive();
        QTRY_VERIFY(m_app->isActiveWindow());
        QVERIFY(item->enabled());
        if (!fromPopup) {
            if (!windowOpen) {
                m_app->close();
            }
            activate(&form());
            QVERIFY(item->enabled()); // closing the window does not disable it
        }

        if (fromPopup) {
            choose(m_app->PopupMenu1, m_app->Stampa1->action(),
                   m_app->RichEdit1->mapToGlobal(QPoint(40, 40)));
        } else {
            QMenu *file = form().menuBar()->actions().first()->menu();
            QCOMPARE(file->title(), QStringLiteral("&File"));
            choose(file, item->action(), form().mapToGlobal(QPoint(10, 10)));
        }
        QWidget *origin = fromPopup ? static_cast<QWidget *>(m_app.get()) : &form();
        QCOMPARE(answers->printOwners, QList<QWidget *>{origin});
        QTRY_VERIFY(origin->isActiveWindow());
        QTest::qWait(50); // what else the window system has to deliver
        QVERIFY(origin->isActiveWindow());
        QVERIFY(!item->enabled());

        QCOMPARE(QFile::exists(pdf), confirmed);
        if (confirmed) {
            QVERIFY(pdfInfo(pdf).contains(
                QRegularExpression(QStringLiteral("Title:\\s+Approfondimenti\\n"))));
            QVERIFY(pdfText(pdf).contains(QStringLiteral("Il grande libro di Tolomeo")));
        }

        if (windowOpen) {
            if (!m_app->isActiveWindow()) {
                activate(m_app.get());
            }
            QTest::mouseClick(m_app->RichEdit1->viewport(), Qt::LeftButton);
        } else {
            openDeepDive();
        }
        QTRY_VERIFY(item->enabled());
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    // A printed sheet keeps 15 mm clear of its edges and ends
    // with the program's name, the title of the text printed (the deep-dive's, as its status
    // bar gives it, or the page's) and the page's number; the job keeps its title.
    void printedSheetsNameTheirText_data()
    {
        QTest::addColumn<bool>("deepDive");
        QTest::newRow("the deep-dive text") << true;
        QTest::newRow("the page text") << false;
    }
    void printedSheetsNameTheirText()
    {
        QFETCH(bool, deepDive);
        QUELVARO_REQUIRE_TOOL("pdfinfo");
        QUELVARO_REQUIRE_TOOL("pdftotext");
        QUELVARO_REQUIRE_TOOL("pdftoppm");
        const QString pdf = nextPdf();
        QString title;
        if (deepDive) {
            answerPrintDialogs(); // the real dialog, which keeps the printer's margins
            toolkit::guard([&] {
                m_app->OpenDeepDive(QStringLiteral("testi\\almagesto.rtf"),
                                    QStringLiteral("Tolomeo e l'Almagesto"));
            });
            run(m_app.get(), &TAppForm::Stampa1Click);
            title = QStringLiteral("Tolomeo e l'Almagesto");
        } else {
            run(&form(), &TForm1::Stampa1Click);
            title = form().StatusBar1->text();
            QVERIFY(!title.isEmpty());
        }
        QVERIFY(pdfInfo(pdf).contains(QRegularExpression(
            QStringLiteral("Title:\\s+") +
            QRegularExpression::escape(deepDive ? QStringLiteral("Approfondimenti")
                                                : form().windowTitle()) +
            QStringLiteral("\\n"))));
        const QList<printed::Page> pages = printed::read(pdf);
        QCOMPARE(pages.size(), 1);
        const QMarginsF ink = pages.first().inkMargins();
        for (double side : {ink.left(), ink.top(), ink.right(), ink.bottom()}) {
            QVERIFY2(printed::mm(side) >= 14.8, qPrintable(QString::number(printed::mm(side))));
        }
        QCOMPARE(printed::Page::text(pages.first().lastLine()),
                 QStringLiteral("Quelvaro \u2014 %1 pagina 1 di 1").arg(title));
        QCOMPARE(m_fx.boxes->texts(), QStringList());
        QFile::remove(pdf); // the folder stays for the next test, which counts its prints
    }

    void pagePrintIsTheSameFromBothCommands()
    {
        QUELVARO_REQUIRE_TOOL("pdfinfo");
        m_fx.boxes->confirmPrint = false;
        run(&form(), &TForm1::Stampascheda1Click); // cancelled: nothing happens
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("stampa0.pdf"))));
        m_fx.boxes->confirmPrint = true;
        run(&form(), &TForm1::Stampascheda1Click);
        run(&form(), &TForm1::Stampa1Click);
        for (const char *name : {"stampa1.pdf", "stampa2.pdf"}) {
            const QString pdf = QDir::current().filePath(QString::fromLatin1(name));
            QVERIFY2(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral(
                         "Title:\\s+Quelvaro - Programma di Dalvenno  Lorsenna\\n"))),
                     name);
            QVERIFY(pdfText(pdf).contains(QStringLiteral("Il testo della pagina uno")));
        }
    }

    // The deep dive on Kepler as the build completes it: its still of the systems' errors is
    // shown in the window, printed with the text and copied with it, as RTF and as HTML.
    void theKeplerStillIsShownPrintedAndCopied()
    {
        QUELVARO_REQUIRE_TOOL("pdfimages");
        QUELVARO_REQUIRE_TOOL("pdftotext");
        QFile built(QStringLiteral(QUELVARO_RUNDIR "/testi/Kepler.rtf"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        fixture::writeFile(QStringLiteral("testi/Kepler.rtf"), built.readAll());
        toolkit::guard([&] {
            m_app->OpenDeepDive(QStringLiteral("testi\\Kepler.rtf"), QStringLiteral("Keplero"));
        });
        QVERIFY(m_app->isVisible());

        // The picture, and where it stands in the text.
        QTextDocument *doc = m_app->RichEdit1->document();
        int at = -1;
        QTextImageFormat picture;
        for (QTextBlock b = doc->begin(); b.isValid() && at < 0; b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    at = it.fragment().position();
                    picture = it.fragment().charFormat().toImageFormat();
                    break;
                }
        QVERIFY(at >= 0);
        const QImage held =
            doc->resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
        QVERIFY(!held.isNull());
        const QSize shown(qRound(picture.width()), qRound(picture.height()));
        QVERIFY2(shown.width() <= m_app->RichEdit1->viewport()->width(),
                 qPrintable(QString::number(shown.width())));

        // Shown: scrolled to, the window paints the still's curves (their green and their
        // blue, inks the text itself never uses).
        QTextCursor cursor(doc);
        cursor.setPosition(at);
        m_app->RichEdit1->setTextCursor(cursor);
        m_app->RichEdit1->ensureCursorVisible();
        const QImage seen = m_app->RichEdit1->viewport()->grab().toImage();
        auto inkCount = [](const QImage &img, QColor ink) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    n += std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                             std::abs(c.blue() - ink.blue()) <
                         40;
                }
            return n;
        };
        const QColor green(38, 92, 48), blue(40, 56, 122);
        QVERIFY(inkCount(held, green) > 200 && inkCount(held, blue) > 200);
        QVERIFY2(inkCount(seen, green) > 100, qPrintable(QString::number(inkCount(seen, green))));
        QVERIFY2(inkCount(seen, blue) > 100, qPrintable(QString::number(inkCount(seen, blue))));
        if (qEnvironmentVariableIsSet("QUELVARO_SHOTS"))
            seen.save(qEnvironmentVariable("QUELVARO_SHOTS") + QStringLiteral("/deepdive.png"));

        // Printed: the PDF holds the picture at its full resolution, beside the text.
        m_fx.boxes->confirmPrint = true;
        const QString pdf = nextPdf();
        run(m_app.get(), &TAppForm::Stampa1Click);
        const QString printed = pdfText(pdf).simplified();
        QVERIFY2(printed.contains(QStringLiteral("Tolomeo sbaglia fino a")),
                 qPrintable(printed.left(300)));
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished());
        const QString list = QString::fromUtf8(images.readAllStandardOutput());
        QVERIFY2(list.contains(
                     QRegularExpression(QStringLiteral("\\n\\s*1\\s+\\d+\\s+image\\s+%1\\s+%2\\s")
                                            .arg(held.width())
                                            .arg(held.height()))),
                 qPrintable(list));
        if (qEnvironmentVariableIsSet("QUELVARO_SHOTS"))
            QFile::copy(pdf,
                        qEnvironmentVariable("QUELVARO_SHOTS") + QStringLiteral("/deepdive.pdf"));

        // Copied: the clipboard's RTF and HTML carry the same picture, by value.
        QGuiApplication::clipboard()->clear();
        run(m_app.get(), &TAppForm::Selezionatutto1Click);
        run(m_app.get(), &TAppForm::Copia1Click);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
        QVERIFY(rtf.contains(QStringLiteral("\\pngblip\\picw%1\\pich%2")
                                 .arg(held.width())
                                 .arg(held.height())
                                 .toLatin1()));
        const QString html = mime->html();
        const QRegularExpressionMatch img =
            QRegularExpression(
                QStringLiteral("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\""))
                .match(html);
        QVERIFY2(img.hasMatch(), qPrintable(html.left(400)));
        const QImage pasted =
            QImage::fromData(QByteArray::fromBase64(img.captured(1).toLatin1()), "PNG");
        QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32),
                 held.convertToFormat(QImage::Format_RGB32));
        if (qEnvironmentVariableIsSet("QUELVARO_SHOTS")) {
            QFile out(qEnvironmentVariable("QUELVARO_SHOTS") + QStringLiteral("/pasted.html"));
            if (out.open(QIODevice::WriteOnly))
                out.write(html.toUtf8());
        }
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void selectAllAndCopyThePageText()
    {
        QGuiApplication::clipboard()->clear();
        run(&form(), &TForm1::Pop1Click);
        run(&form(), &TForm1::Copia2Click);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->text().trimmed(), QStringLiteral("Il testo della pagina uno"));
        QVERIFY(mime->hasFormat(QStringLiteral("text/rtf")));
        QVERIFY(mime->hasHtml());
    }
};

QTEST_MAIN(TestDeepDive)
#include "tst_deepdive.moc"
