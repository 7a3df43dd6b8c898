#include "Main.h"

#include "Approf.h"
#include "dialogs.h"
#include "failure.h"
#include "fonts.h"
#include "label.h"
#include "mediaplayer.h"
#include "menu.h"
#include "moovie.h"
#include "picture.h"
#include "printdialog.h"
#include "quelvaro_builtin.h"
#include "richview.h"
#include "shared.h"
#include "statusbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <iterator>

using toolkit::handler;

std::int32_t PageNumber = 0;
bool AudioReady = false;
bool CreditsPending = false;
bool AudioWasOn = false;

TForm1 *Form1 = nullptr;
TInfoForm *InfoForm = nullptr;
TAppForm *AppForm = nullptr;
TFilmForm *FilmForm = nullptr;
TRetroForm *RetroForm = nullptr;
TKepleroForm *KepleroForm = nullptr;

namespace {

struct LabelLayout
{
    QRect rect;
    const char *caption;
    QColor background; // invalid: transparent
    QColor color;
    int height;
    int styles;
};

toolkit::Label *makeLabel(QWidget *parent, const LabelLayout &l)
{
    auto *label = new toolkit::Label(parent);
    label->setGeometry(l.rect);
    label->setLabelFont(toolkit::font(l.height, l.styles));
    label->setInitialCaption(QString::fromUtf8(l.caption));
    label->setInitialColor(l.color);
    if (l.background.isValid()) {
        label->setOpaque(l.background);
    } else {
        label->setTransparent();
    }
    return label;
}

toolkit::Picture *makePicture(QWidget *parent, QRect rect, bool stretch, bool visible,
                              const char *builtin)
{
    auto *picture = new toolkit::Picture(parent);
    picture->setGeometry(rect);
    picture->setStretch(stretch);
    picture->setBuiltin(quelvaro::builtin::path(QString::fromLatin1(builtin)));
    picture->setVisible(visible);
    return picture;
}

const QColor kTransparent;
constexpr int kArrow = toolkit::Bold;
constexpr int kLink = toolkit::Underline;

LabelLayout link(QRect rect, const char *caption)
{
    return {rect, caption, kTransparent, colours::blue, 19, kLink};
}

} // namespace

TForm1::TForm1()
    : toolkit::Form(QStringLiteral("Quelvaro - Programma di Dalvenno  Lorsenna"), QSize(790, 545),
                    toolkit::Border::Single, toolkit::SystemMenu | toolkit::Minimize)
{
    setFont(toolkit::font(11));
    buildControls();
    buildMenus();
    toolkit::guard([this] { FormCreate(); });
}

void TForm1::buildControls()
{
    QWidget *c = client();
    // Pictures and labels in drawing order, each later one over the earlier ones.
    Image1 = makePicture(c, {0, 0, 790, 526}, true, false, "main_gradient");
    Label1 = makeLabel(c, {{336, 8, 427, 41},
                           "Quelvaro",
                           colours::titleBackground,
                           colours::maroon,
                           32,
                           toolkit::Bold | toolkit::Italic});
    Label1->setCentred(true);
    Image3 = makePicture(c, {336, 67, 193, 254}, false, false, "main_bust");
    Label3 =
        makeLabel(c, {{512, 493, 15, 29}, "1", kTransparent, colours::olive, 24, toolkit::Bold});
    Label4 = makeLabel(c, {{344, 494, 41, 34}, "<<", colours::maroon, colours::olive, 32, kArrow});
    Label5 = makeLabel(c, {{409, 491, 96, 29},
                           "Pagina",
                           kTransparent,
                           colours::olive,
                           24,
                           toolkit::Bold | toolkit::Italic});
    Image2 = makePicture(c, {542, 144, 251, 345}, false, true, "main_relief");
    Label7 = makeLabel(c, link({576, 424, 76, 24}, "Tolomeo"));
    Label6 = makeLabel(c, link({336, 336, 77, 24}, "Aristotele"));
    Label8 = makeLabel(c, link({538, 96, 255, 24}, "Il sistema aristotelico tolemaico"));
    Label9 =
        makeLabel(c, link({352, 456, 385, 33}, " Il problema della retrogradazione dei pianeti"));
    Label2 = makeLabel(c, {{550, 494, 41, 34}, ">>", colours::maroon, colours::olive, 32, kArrow});
    Label10 = makeLabel(c, link({640, 72, 146, 24}, "Metodo e filosofia"));

    // The text view and the status bar are windows of their own, above all of them.
    RichEdit1 = new toolkit::RichView(c);
    RichEdit1->setGeometry(-4, 0, 337, 525);
    RichEdit1->setBackground(colours::mainText);
    RichEdit1->setReadOnly(true);
    RichEdit1->setCreationText(QStringLiteral("RichEdit1"));

    // The music's player shows nothing.
    MediaPlayer1 = new toolkit::MediaPlayer(this);

    StatusBar1 = new toolkit::StatusBar(c);
    StatusBar1->setGeometry(0, 526, 790, 19);

    PrintDialog1 = std::make_unique<toolkit::PrintDialog>(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { m_tickGuard.run([this] { Timer1Timer(); }); });
    Timer1->start();

    connect(Label2, &toolkit::Label::clicked, this, handler(this, &TForm1::Label2Click));
    connect(Label4, &toolkit::Label::clicked, this, handler(this, &TForm1::Label4Click));
    connect(Label2, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label2MouseMove));
    connect(Label4, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label4MouseMove));
    connect(Image1, &toolkit::Picture::mouseMoved, this, handler(this, &TForm1::Image1MouseMove));
    connect(Label8, &toolkit::Label::clicked, this, handler(this, &TForm1::Label8Click));
}

void TForm1::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    Stampascheda1 = new toolkit::MenuItem(file, QStringLiteral("&Stampa scheda"));
    Stampaapprofondimento1 = new toolkit::MenuItem(file, QStringLiteral("Stampa appro&fondimento"));
    Stampaapprofondimento1->setEnabled(false);
    connect(Stampascheda1, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Stampascheda1Click));
    connect(Stampaapprofondimento1, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Stampaapprofondimento1Click));
    Esci1 = new toolkit::MenuItem(file, QStringLiteral("&Esci"));
    connect(Esci1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Esci1Click));

    struct PageItem
    {
        const char *caption;
        void (TForm1::*click)();
    };
    static const PageItem pages[] = {
        {"1. L'universo degli antichi e dei medioevali.",
         &TForm1::N1Luniversodegliantichiedeimedioevali1Click},
        {"2. Inadeguatezza dell'astronomia e della fìsica tradizionali",
         &TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click},
        {"3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica",
         &TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click},
        {"4. Né Tolomeo né Copernico", &TForm1::N4NTolomeonCopernico1Click},
        {"5. Keplero e la ricerca di un sistema per salvare i fenomeni",
         &TForm1::N5Kepleroelaricercadisalvareifenomeni1Click},
        {"6. L'autonomia della scienza e il rifiuto del principio di autorità",
         &TForm1::N6GalileoGalilei1Click},
    };
    QMenu *schede = bar->addMenu(QStringLiteral("&Schede"));
    for (const PageItem &page : pages) {
        auto *item = new toolkit::MenuItem(schede, QString::fromUtf8(page.caption));
        connect(item, &toolkit::MenuItem::clicked, this, handler(this, page.click));
    }

    QMenu *approfondimenti = bar->addMenu(QStringLiteral("&Approfondimenti"));
    for (const char *caption : {"A&ristotele", "&Tolomeo", "Copernico", "Tyco Brahe",
                                "Johannes Kepler", "Galileo Galilei"}) {
        new toolkit::MenuItem(approfondimenti, QString::fromUtf8(caption));
    }
    approfondimenti->addSeparator();
    for (const char *caption :
         {"L'Al&magesto", "La &retrogradazione", "De revolutionibus orbium coelesti",
          "Le tre Leggi di Keplero", "Galileo e il canocchiale", "I processi a Galileo Galilei",
          "Metodo e filosofia"}) {
        new toolkit::MenuItem(approfondimenti, QString::fromUtf8(caption));
    }

    QMenu *filmati = bar->addMenu(QStringLiteral("&Filmati"));
    for (const char *caption :
         {"Il &Sistema aristotelico-tolemaico", "Il Sistema &copernicano", "Il Sistema &Tyconico",
          "Il cosmo di &Keplero", "Il ca&nocchiale"}) {
        new toolkit::MenuItem(filmati, QString::fromUtf8(caption));
    }

    QMenu *opzioni = bar->addMenu(QStringLiteral("&Opzioni"));
    Musica1 = new toolkit::MenuItem(opzioni, QStringLiteral("Audio"));
    Musica1->setChecked(true);
    Motivo11 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 1"));
    Motivo21 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 2"));
    Motivo31 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 3"));
    Motivo31->setChecked(true);
    connect(Musica1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Musica1Click));
    connect(Motivo11, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo11Click));
    connect(Motivo21, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo21Click));
    connect(Motivo31, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo31Click));

    QMenu *aiuto = bar->addMenu(QStringLiteral("&Aiuto"));
    new toolkit::MenuItem(aiuto, QStringLiteral("Informazioni"));

    PopupMenu1 = new QMenu(this);
    auto *pop1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Seleziona tutto"));
    auto *copia2 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Copia negli appunti"));
    PopupMenu1->addSeparator();
    auto *stampa1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Stampa"));
    connect(pop1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Pop1Click));
    connect(copia2, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Copia2Click));
    connect(stampa1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Stampa1Click));
    RichEdit1->setPopupMenu(PopupMenu1);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    CreditsPending = true;
    startMusic();
    PageNumber = 1;
    ShowPage();
}

namespace {
struct Motif
{
    toolkit::MenuItem *TForm1::*item;
    const char *file;
};
const Motif kMotifs[] = {
    {&TForm1::Motivo11, "Audio\\valfior.wav"},
    {&TForm1::Motivo21, "Audio\\a026.wav"},
    {&TForm1::Motivo31, "Audio\\a038.wav"},
};
} // namespace

void TForm1::applyMotifRule()
{
    // The last checked motif in menu order wins; with none checked the name stays.
    for (const Motif &motif : kMotifs) {
        if ((this->*motif.item)->checked()) {
            MediaPlayer1->setFileName(QString::fromLatin1(motif.file));
        }
    }
}

void TForm1::startMusic()
{
    applyMotifRule();
    try {
        MediaPlayer1->open();
        AudioReady = true;
    } catch (const toolkit::Failure &) {
        // The one failure the program reports in its own words.
        toolkit::warningBox(QStringLiteral("File access error"), {QStringLiteral("OK")}, this);
        AudioReady = false;
    }
}

void TForm1::Timer1Timer()
{
    if (!AudioReady || !Musica1->checked()) {
        return;
    }
    applyMotifRule();
    MediaPlayer1->play();
}

void TForm1::Musica1Click()
{
    if (Musica1->checked()) {
        Musica1->setChecked(false);
        Motivo11->setEnabled(false);
        Motivo21->setEnabled(false);
        Motivo31->setEnabled(false);
        MediaPlayer1->stop();
        MediaPlayer1->close();
    } else {
        Musica1->setChecked(true);
        Motivo11->setEnabled(true);
        Motivo21->setEnabled(true);
        Motivo31->setEnabled(true);
        MediaPlayer1->open();
    }
}

void TForm1::Motivo11Click()
{
    MediaPlayer1->stop();
    MediaPlayer1->close();
    MediaPlayer1->setFileName(QStringLiteral("Audio\\valfior.wav"));
    MediaPlayer1->open();
    Motivo11->setChecked(true);
    Motivo21->setChecked(false);
    Motivo31->setChecked(false);
}

void TForm1::Motivo21Click()
{
    MediaPlayer1->close();
    MediaPlayer1->setFileName(QStringLiteral("Audio\\a026.wav"));
    MediaPlayer1->open();
    MediaPlayer1->play();
    Motivo21->setChecked(true);
    Motivo11->setChecked(false);
    Motivo31->setChecked(false);
}

void TForm1::Motivo31Click()
{
    MediaPlayer1->stop();
    MediaPlayer1->close();
    MediaPlayer1->setFileName(QStringLiteral("Audio\\a038.wav"));
    MediaPlayer1->open();
    Motivo31->setChecked(true);
    Motivo11->setChecked(false);
    Motivo21->setChecked(false);
}

void TForm1::Esci1Click()
{
    if (toolkit::warningBox(QStringLiteral("Termino l'applicazione?"),
                            {QStringLiteral("&Yes"), QStringLiteral("&No")}, this) == 0) {
        QCoreApplication::quit();
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    Form::closeEvent(event);
    QCoreApplication::quit();
}

void TForm1::ShowPage()
{
    Label3->setCaption(QString::number(PageNumber));
    Image2->move(576, 152);
    Image3->move(336, 67);
    Label8->move(Label8->x(), 96);
    Label6->move(Label6->x(), 336);
    Label7->move(576, 424);
    Label9->move(352, 456);
    Label10->hide();

    switch (PageNumber) {
    case 1:
        StatusBar1->setText(QStringLiteral("1. L'universo degli antichi e dei medioevali."));
        Label7->show();
        Label8->hide();
        Label9->hide();
        Image1->show();
        Image2->show();
        Image3->show();
        Image2->loadFromFile(QStringLiteral("Pic\\tolomem.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\Aristotele.bmp"));
        if (Label4->color() == colours::red) {
            Label4->setColor(colours::olive);
        }
        Label6->setCaption(QStringLiteral("Aristotele"));
        Label7->setCaption(QStringLiteral("Tolomeo"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\1.rtf"));
        break;
    case 2:
        StatusBar1->setText(
            QStringLiteral("2. Inadeguatezza dell'astronomia e della fìsica tradizionali"));
        Label6->setCaption(QStringLiteral("L'Almagesto"));
        Label7->setCaption(QStringLiteral("Gli Epicicli"));
        Label7->show();
        Label8->show();
        Label8->setCaption(QStringLiteral("Il sistema aristotelico-tolemaico"));
        Label9->show();
        Label9->setCaption(QStringLiteral(" Il problema della retrogradazione dei pianeti"));
        Image3->loadFromFile(QStringLiteral("Pic\\1tolom.bmp"));
        Image2->loadFromFile(QStringLiteral("Pic\\soltolo.bmp"));
        Image2->resize(251, Image2->height());
        Image2->move(530, 144);
        Label8->move(Label8->x(), 96);
        RichEdit1->loadFromFile(QStringLiteral("testi\\Inadeguatezza.rtf"));
        break;
    case 3:
        StatusBar1->setText(QStringLiteral(
            "3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica"));
        Label6->setCaption(QStringLiteral("Niccolò Copernico"));
        Label7->hide();
        Label8->show();
        Label9->show();
        Label9->setCaption(QStringLiteral("De revolutionibus orbium coelesti"));
        Label8->setCaption(QStringLiteral("Il sistema copernicano"));
        Image2->move(535, 150);
        Image2->loadFromFile(QStringLiteral("Pic\\siscop.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\Copernicov.bmp"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\copernico.rtf"));
        break;
    case 4:
        StatusBar1->setText(QStringLiteral("4. Né Tolomeo né Copernico"));
        Label6->setCaption(QStringLiteral("Tyco Brahe"));
        Label7->hide();
        Label8->show();
        Label9->hide();
        Label8->setCaption(QStringLiteral("Il sistema tyconico"));
        Image3->move(Image3->x(), 135);
        Image3->loadFromFile(QStringLiteral("Pic\\tbrahe.bmp"));
        Image2->resize(320, Image2->height());
        Image2->move(470, 130);
        Image2->loadFromFile(QStringLiteral("Pic\\brahesis.bmp"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\brahe.rtf"));
        break;
    case 5:
        StatusBar1->setText(
            QStringLiteral("5. Keplero e la ricerca di un sistema per salvare i fenomeni"));
        Label6->move(Label6->x(), 236);
        Label6->setCaption(QStringLiteral("Keplero"));
        Label7->hide();
        Label8->show();
        Label9->move(580, 100);
        Label9->show();
        Label9->setCaption(QStringLiteral("Le tre leggi di Keplero"));
        Label8->setCaption(QStringLiteral("Il cosmo di Keplero"));
        Image2->resize(320, Image2->height());
        Image2->move(Image2->x(), 270);
        Image2->move(470, Image2->y());
        Image2->loadFromFile(QStringLiteral("Pic\\kepsis.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\kep2 .bmp"));
        Label8->move(Label8->x(), 240);
        Label8->setCaption(QStringLiteral("Il cosmo di Keplero"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\keplero.rtf"));
        break;
    case 6:
        StatusBar1->setText(
            QStringLiteral("6. L'autonomia della scienza e il rifiuto del principio di autorità."));
        Image3->move(Image3->x(), 55);
        Image2->move(420, 260);
        Image2->resize(520, Image2->height());
        Image2->loadFromFile(QStringLiteral("Pic\\5galilei.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\galilei.bmp"));
        Label6->move(Label6->x(), 258);
        Label6->setCaption(QStringLiteral("Galilei"));
        Label8->show();
        Label8->move(Label8->x(), 230);
        Label8->setCaption(QStringLiteral("Il canocchiale"));
        Label9->hide();
        Label7->show();
        Label7->move(550, 130);
        Label7->setCaption(QStringLiteral("Galileo e il canocchiale"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\fedescienza.rtf"));
        Label9->show();
        Label9->setCaption(QStringLiteral("I processi"));
        Label9->move(340, Label9->y());
        Label10->show();
        break;
    case 7:
        PageNumber = 6;
        ShowPage();
        break;
    default:
        // Only 1 to 7 ever arrive; anything else leaves the page as the prologue set it.
        break;
    }
}

void TForm1::Label2Click()
{
    PageNumber = PageNumber + 1;
    ShowPage();
}

void TForm1::Label4Click()
{
    if (PageNumber != 1) {
        PageNumber = PageNumber - 1;
        ShowPage();
    }
}

void TForm1::N1Luniversodegliantichiedeimedioevali1Click()
{
    PageNumber = 1;
    ShowPage();
}

void TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click()
{
    PageNumber = 2;
    ShowPage();
}

void TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click()
{
    PageNumber = 3;
    ShowPage();
}

void TForm1::N4NTolomeonCopernico1Click()
{
    PageNumber = 4;
    ShowPage();
}

void TForm1::N5Kepleroelaricercadisalvareifenomeni1Click()
{
    PageNumber = 5;
    ShowPage();
}

void TForm1::N6GalileoGalilei1Click()
{
    PageNumber = 6;
    ShowPage();
}

void TForm1::Pop1Click()
{
    RichEdit1->selectAllText();
}

void TForm1::Copia2Click()
{
    RichEdit1->copySelection();
}

void TForm1::Stampa1Click()
{
    // The page print: the whole text, whatever is selected, as one job named by the window.
    if (PrintDialog1->execute()) {
        RichEdit1->printDocument(PrintDialog1->printer(), windowTitle());
    }
}

void TForm1::Stampascheda1Click()
{
    Stampa1Click();
}

void TForm1::Stampaapprofondimento1Click()
{
    AppForm->Stampa1Click();
}

void TForm1::Label2MouseMove()
{
    if (Label2->color() == colours::olive) {
        Label2->setColor(colours::red);
    }
}

void TForm1::Label4MouseMove()
{
    if (Label4->color() == colours::olive && PageNumber != 1) {
        Label4->setColor(colours::red);
    }
}

void TForm1::Image1MouseMove()
{
    for (toolkit::Label *arrow : {Label2, Label4}) {
        if (arrow->color() == colours::red) {
            arrow->setColor(colours::olive);
        }
    }
}

void TForm1::Label8Click()
{
    AudioWasOn = Musica1->checked();
    if (!AudioReady) {
        return;
    }
    Musica1->setChecked(false);
    MediaPlayer1->close();
    FilmForm->showPlainArrangement();
    FilmForm->setWindowTitle(QStringLiteral("Filmato: ") + Label8->caption());
    FilmForm->chooseFilm(Label8->caption());
    FilmForm->MediaPlayer1->open();
    toolkit::showModal(FilmForm);
}
