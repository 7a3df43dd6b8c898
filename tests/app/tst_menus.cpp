// SPDX-License-Identifier: GPL-3.0-or-later
#include "programfixture.h"

#include "app/Approf.h"
#include "app/Info.h"
#include "app/Keplero.h"
#include "app/Main.h"
#include "app/Retro.h"
#include "app/moovie.h"
#include "toolkit/label.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/menu.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QTest>

namespace {

enum class Effect
{
    Separator,
    PagePrint,
    DeepDivePrint,
    Exit,
    Page,
    DeepDive,
    Retro,
    Kepler,
    Film,
    Audio,
    Motif,
    Credits,
    SelectAll,
    Copy,
};

// One command of a menu: what it is called and what choosing it does.
struct Command
{
    const char *menu;
    const char *caption; // as shown, with its access letter
    Effect effect;
    const char *file = nullptr; // the deep-dive text
    const char *title = nullptr;
    int number = 0; // the page or the motif
};

const char kMain[] = "popup of the page text";
const char kDeepDive[] = "popup of the deep-dive text";

// Every command of the menu bar and of the two popups, in the order they are shown.
const Command kCommands[] = {
    {"&File", "&Stampa scheda", Effect::PagePrint},
    {"&File", "Stampa appro&fondimento", Effect::DeepDivePrint},
    {"&File", "&Esci", Effect::Exit},
    {"&Schede", "1. L'universo degli antichi e dei medioevali.", Effect::Page, {}, {}, 1},
    {"&Schede",
     "2. Inadeguatezza dell'astronomia e della fìsica tradizionali",
     Effect::Page,
     {},
     {},
     2},
    {"&Schede",
     "3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica",
     Effect::Page,
     {},
     {},
     3},
    {"&Schede", "4. Né Tolomeo né Copernico", Effect::Page, {}, {}, 4},
    {"&Schede",
     "5. Keplero e la ricerca di un sistema per salvare i fenomeni",
     Effect::Page,
     {},
     {},
     5},
    {"&Schede",
     "6. L'autonomia della scienza e il rifiuto del principio di autorità",
     Effect::Page,
     {},
     {},
     6},
    {"&Approfondimenti", "A&ristotele", Effect::DeepDive, "aristotele", "Aristotele"},
    {"&Approfondimenti", "&Tolomeo", Effect::DeepDive, "tolomeo", "Tolomeo"},
    {"&Approfondimenti", "Copernico", Effect::DeepDive, "nCopernico", "Niccolò Copernico"},
    {"&Approfondimenti", "Tyco Brahe", Effect::DeepDive, "TBrahe", "Tyco Brahe"},
    {"&Approfondimenti", "Johannes Kepler", Effect::DeepDive, "Kepler", "Johannes Kepler"},
    {"&Approfondimenti", "Galileo Galilei", Effect::DeepDive, "GalileoGalilei", "Galileo Galilei"},
    {"&Approfondimenti", "", Effect::Separator},
    {"&Approfondimenti", "L'Al&magesto", Effect::DeepDive, "almagesto", "Tolomeo e l'Almagesto"},
    {"&Approfondimenti", "La &retrogradazione", Effect::Retro},
    {"&Approfondimenti", "De revolutionibus orbium coelesti", Effect::DeepDive, "teoriacopernico",
     "Copernico: De revolutionibus orbium coelesti"},
    {"&Approfondimenti", "Le tre Leggi di Keplero", Effect::Kepler},
    {"&Approfondimenti", "Galileo e il canocchiale", Effect::DeepDive, "canocchiale",
     "Galileo e il canocchiale"},
    {"&Approfondimenti", "I processi a Galileo Galilei", Effect::DeepDive, "processi",
     "Galileo: il processo"},
    {"&Approfondimenti", "Metodo e filosofia", Effect::DeepDive, "metodo",
     "Galileo: metodo e filosofia"},
    {"&Filmati", "Il &Sistema aristotelico-tolemaico", Effect::Film, "sisArTol.avi",
     "Il sistema aristotelico-tolemaico"},
    {"&Filmati", "Il Sistema &copernicano", Effect::Film, "siscop.avi", "Il sistema copernicano"},
    {"&Filmati", "Il Sistema &Tyconico", Effect::Film, "brahe.avi", "Il sistema tyconico"},
    {"&Filmati", "Il cosmo di &Keplero", Effect::Film, "siskepl.avi", "Il cosmo di Keplero"},
    {"&Filmati", "Il ca&nocchiale", Effect::Film, "tele.avi", "Il canocchiale"},
    {"&Opzioni", "Audio", Effect::Audio},
    {"&Opzioni", "Motivo 1", Effect::Motif, {}, {}, 1},
    {"&Opzioni", "Motivo 2", Effect::Motif, {}, {}, 2},
    {"&Opzioni", "Motivo 3", Effect::Motif, {}, {}, 3},
    {"&Aiuto", "Informazioni", Effect::Credits},
    {kMain, "&Seleziona tutto", Effect::SelectAll},
    {kMain, "&Copia negli appunti", Effect::Copy},
    {kMain, "", Effect::Separator},
    {kMain, "&Stampa", Effect::PagePrint},
    {kDeepDive, "&Seleziona tutto", Effect::SelectAll},
    {kDeepDive, "&Copia", Effect::Copy},
    {kDeepDive, "", Effect::Separator},
    {kDeepDive, "Stam&pa", Effect::DeepDivePrint},
};

// What the link labels show, which the commands may borrow but must give back.
struct LinkState
{
    QStringList captions;
    QList<bool> visible;
    bool operator==(const LinkState &) const = default;
};
LinkState linkState()
{
    LinkState s;
    for (toolkit::Label *l :
         {Form1->Label6, Form1->Label7, Form1->Label8, Form1->Label9, Form1->Label10}) {
        s.captions.append(l->caption());
        s.visible.append(l->isVisibleTo(Form1));
    }
    return s;
}

QString pdfTitle(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("Title:"))) {
            return line.mid(6).trimmed();
        }
    }
    return QString();
}

} // namespace

class TestMenus : public QObject
{
    Q_OBJECT

    ProgramFixture m_fx;
    int m_prints = 0;
    // What the film window showed while it was up.
    struct
    {
        QString title;
        QString file;
        bool open = false;
        QString label8;
        bool audio = true;
    } m_film;

    static QList<QAction *> actionsOf(const char *menu)
    {
        if (menu == kMain) {
            return Form1->PopupMenu1->actions();
        }
        if (menu == kDeepDive) {
            return AppForm->PopupMenu1->actions();
        }
        for (QAction *top : Form1->menuBar()->actions()) {
            if (top->text() == QString::fromUtf8(menu)) {
                return top->menu()->actions();
            }
        }
        return {};
    }

    QString lastPdf() const
    {
        return QDir::current().filePath(QStringLiteral("stampa%1.pdf").arg(m_prints - 1));
    }

    // Checks what choosing `c` did; the state before was reset by `prepare`.
    void verify(const Command &c, const LinkState &before)
    {
        const QString menuText = Form1->RichEdit1->toPlainText().trimmed();
        switch (c.effect) {
        case Effect::Separator:
            break;
        case Effect::PagePrint:
            QCOMPARE(pdfTitle(lastPdf()), Form1->windowTitle());
            break;
        case Effect::DeepDivePrint:
            QCOMPARE(pdfTitle(lastPdf()), QStringLiteral("Approfondimenti"));
            QVERIFY(!Form1->Stampaapprofondimento1->enabled());
            break;
        case Effect::Exit:
            QCOMPARE(m_fx.boxes->boxes.size(), 1);
            QCOMPARE(m_fx.boxes->boxes.first().title, QStringLiteral("Warning"));
            QCOMPARE(m_fx.boxes->boxes.first().text, QStringLiteral("Termino l'applicazione?"));
            QCOMPARE(m_fx.boxes->boxes.first().buttons,
                     (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
            break;
        case Effect::Page:
            QCOMPARE(Form1->PageNumber, c.number);
            QCOMPARE(Form1->Label3->caption(), QString::number(c.number));
            QCOMPARE(menuText, ProgramFixture::textOf(
                                   QString::fromLatin1(ProgramFixture::kTexts[c.number - 1])));
            return; // a page has captions of its own
        case Effect::DeepDive:
            QVERIFY(AppForm->isVisible());
            QCOMPARE(AppForm->RichEdit1->toPlainText().trimmed(),
                     ProgramFixture::textOf(QString::fromLatin1(c.file)));
            QCOMPARE(AppForm->StatusBar1->text(), QString::fromUtf8(c.title));
            QVERIFY(!RetroForm->isVisible());
            break;
        case Effect::Retro:
            QVERIFY(RetroForm->isVisible());
            QVERIFY(!AppForm->isVisible());
            break;
        case Effect::Kepler:
            QVERIFY(KepleroForm->isVisible());
            QVERIFY(KepleroForm->MediaPlayer1->fileName().endsWith(QLatin1String("2Legge.avi")));
            QVERIFY(KepleroForm->MediaPlayer1->isOpen() && KepleroForm->MediaPlayer2->isOpen());
            QVERIFY(!AppForm->isVisible());
            break;
        case Effect::Film:
            // While the film was up: its caption, its file, the borrowed caption on Label8.
            QCOMPARE(m_fx.boxes->modals, QList<QWidget *>{FilmForm});
            QCOMPARE(m_film.title, QStringLiteral("Filmato: ") + QString::fromUtf8(c.title));
            QVERIFY(m_film.file.endsWith(QLatin1String(c.file)));
            QVERIFY(m_film.open);
            QCOMPARE(m_film.label8, QString::fromUtf8(c.title));
            QVERIFY(!m_film.audio);
            QVERIFY(Form1->Musica1->checked()); // the music is back once it closed
            break;
        case Effect::Audio:
            QVERIFY(!Form1->Musica1->checked());
            for (toolkit::MenuItem *m : {Form1->Motivo11, Form1->Motivo21, Form1->Motivo31}) {
                QVERIFY(!m->enabled());
            }
            break;
        case Effect::Motif: {
            const toolkit::MenuItem *motifs[] = {Form1->Motivo11, Form1->Motivo21, Form1->Motivo31};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(motifs[i]->checked(), i + 1 == c.number);
            }
            QVERIFY(Form1->MediaPlayer1->fileName().endsWith(
                QStringList{"valfior.wav", "a026.wav", "a038.wav"}[c.number - 1]));
            break;
        }
        case Effect::Credits:
            QCOMPARE(m_fx.boxes->modals, QList<QWidget *>{InfoForm});
            break;
        case Effect::SelectAll:
        case Effect::Copy: {
            const toolkit::RichView *view = c.menu == kMain ? Form1->RichEdit1 : AppForm->RichEdit1;
            QCOMPARE(view->textCursor().selectedText().trimmed(), view->toPlainText().trimmed());
            if (c.effect == Effect::Copy) {
                QCOMPARE(QGuiApplication::clipboard()->mimeData()->text().trimmed(),
                         view->toPlainText().trimmed());
            }
            break;
        }
        }
        if (c.effect != Effect::Separator) {
            QCOMPARE(m_fx.boxes->texts().size(), c.effect == Effect::Exit ? 1 : 0);
        }
        QCOMPARE(linkState(), before);
    }

    // Puts the program in a state where the command's effect shows.
    void prepare(const Command &c)
    {
        AppForm->hide();
        RetroForm->hide();
        KepleroForm->hide();
        m_fx.boxes->boxes.clear();
        m_fx.boxes->modals.clear();
        m_fx.boxes->answers = {1}; // "&No" to "&Esci"
        ProgramFixture::writeText("prima");
        toolkit::guard(
            [] { AppForm->LoadDeepDive(QStringLiteral("testi\\prima.rtf"), QStringLiteral("P")); });
        if (c.effect == Effect::DeepDivePrint) {
            m_fx.run(AppForm, &TAppForm::FormActivate);
        }
        if (c.effect == Effect::Audio && !Form1->Musica1->checked()) {
            m_fx.run(Form1, &TForm1::Musica1Click);
        }
        QGuiApplication::clipboard()->clear();
        Form1->RichEdit1->moveCursor(QTextCursor::Start);
        AppForm->RichEdit1->moveCursor(QTextCursor::Start);
        if (c.effect == Effect::Copy) {
            (c.menu == kMain ? Form1->RichEdit1 : AppForm->RichEdit1)->selectAllText();
        }
    }

private slots:
    void init()
    {
        m_fx.start();
        Form1->CreditsPending = false;
        m_prints = 0;
        m_fx.boxes->whileModal = [this](QWidget *window) {
            if (window == FilmForm) {
                m_film = {FilmForm->windowTitle(), FilmForm->MediaPlayer1->fileName(),
                          FilmForm->MediaPlayer1->isOpen(), Form1->Label8->caption(),
                          Form1->Musica1->checked()};
            }
            window->close();
        };
        m_fx.boxes->preparePrinter = [this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(
                QDir::current().filePath(QStringLiteral("stampa%1.pdf").arg(m_prints++)));
        };
    }
    void cleanup() { m_fx.stop(); }

    void theMenusHoldTheirCommandsInOrder()
    {
        QStringList tops;
        for (QAction *top : Form1->menuBar()->actions()) {
            tops.append(top->text());
        }
        QCOMPARE(tops, (QStringList{"&File", "&Schede", "&Approfondimenti", "&Filmati", "&Opzioni",
                                    "&Aiuto"}));
        for (const char *menu :
             {"&File", "&Schede", "&Approfondimenti", "&Opzioni", "&Aiuto", kMain, kDeepDive}) {
            QStringList expected;
            for (const Command &c : kCommands) {
                if (QByteArray(c.menu) == menu) {
                    expected.append(QString::fromUtf8(c.caption));
                }
            }
            QStringList shown;
            for (const QAction *a : actionsOf(menu)) {
                shown.append(a->isSeparator() ? QString() : a->text());
            }
            QCOMPARE(shown, expected);
        }
        // At creation: the deep-dive print is disabled, "Audio" and "Motivo 3" are checked.
        for (const char *menu : {"&File", "&Schede", "&Approfondimenti", "&Filmati", "&Opzioni"}) {
            for (const QAction *a : actionsOf(menu)) {
                const bool disabled = a->text() == QLatin1String("Stampa appro&fondimento");
                const bool checked =
                    a->text() == QLatin1String("Audio") || a->text() == QLatin1String("Motivo 3");
                QCOMPARE(a->isEnabled(), !disabled);
                QCOMPARE(a->isChecked(), checked);
            }
        }
    }

    // Each command chosen from its menu on the first and on the last page, where the links it
    // borrows show other captions or are hidden.
    void everyCommandDoesWhatItSays_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("page");
        for (int page : {1, 6}) {
            for (int row = 0; row < int(std::size(kCommands)); ++row) {
                const Command &c = kCommands[row];
                if (c.effect != Effect::Separator) {
                    QTest::addRow("page %d: %s / %s", page, c.menu, c.caption) << row << page;
                }
            }
        }
    }
    void everyCommandDoesWhatItSays()
    {
        QFETCH(int, row);
        QFETCH(int, page);
        const Command &c = kCommands[row];
        Form1->PageNumber = page;
        m_fx.run(Form1, &TForm1::ShowPage);
        prepare(c);
        const LinkState before = linkState();

        QAction *action = nullptr;
        for (QAction *a : actionsOf(c.menu)) {
            if (a->text() == QString::fromUtf8(c.caption)) {
                action = a;
            }
        }
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();
        verify(c, before);
    }

    void aFailingBorrowedCommandStillGivesTheCaptionBack()
    {
        Form1->PageNumber = 6;
        m_fx.run(Form1, &TForm1::ShowPage);
        QFile::remove(QStringLiteral("testi/nCopernico.rtf"));
        m_fx.run(Form1, &TForm1::Copernico1Click);
        QCOMPARE(m_fx.boxes->texts(),
                 QStringList{QStringLiteral("Cannot open file testi\\nCopernico.rtf.")});
        QCOMPARE(Form1->Label6->caption(), QStringLiteral("Galilei"));
        QVERIFY(!AppForm->isVisible());
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
