// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's pages: the page table, `ShowPage` over it, and the ways between pages.
#include "Main.h"

#include "shared.h"

#include "toolkit/controls.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <span>

namespace {

enum class Op
{
    PageNumber, // the page number label shows `PageNumber`
    Status,     // the status bar's text
    Caption,    // a link label's caption, which is also the key its click goes by
    Show,
    Hide,
    MoveTo,         // to x, y
    Top,            // to y, keeping x
    Left,           // to x, keeping y
    Width,          // to a width, keeping the height
    Load,           // a page picture's file
    Text,           // the page's text file
    BackArrowOlive, // "<<" goes back to olive if it is red
};

using LabelOf = toolkit::Label *TForm1::*;
using PictureOf = toolkit::Picture *TForm1::*;

// One step of a page's layout; of the two controls, the one the step works on is set.
struct Step
{
    Op op;
    LabelOf label = nullptr;
    PictureOf picture = nullptr;
    int x = 0;
    int y = 0;
    const char *text = nullptr;
};

constexpr Step pageNumber()
{
    return {Op::PageNumber};
}
constexpr Step status(const char *text)
{
    return {.op = Op::Status, .text = text};
}
constexpr Step caption(LabelOf label, const char *text)
{
    return {.op = Op::Caption, .label = label, .text = text};
}
constexpr Step show(LabelOf label)
{
    return {.op = Op::Show, .label = label};
}
constexpr Step show(PictureOf picture)
{
    return {.op = Op::Show, .picture = picture};
}
constexpr Step hide(LabelOf label)
{
    return {.op = Op::Hide, .label = label};
}
constexpr Step moveTo(LabelOf label, int x, int y)
{
    return {.op = Op::MoveTo, .label = label, .x = x, .y = y};
}
constexpr Step moveTo(PictureOf picture, int x, int y)
{
    return {.op = Op::MoveTo, .picture = picture, .x = x, .y = y};
}
constexpr Step top(LabelOf label, int y)
{
    return {.op = Op::Top, .label = label, .y = y};
}
constexpr Step top(PictureOf picture, int y)
{
    return {.op = Op::Top, .picture = picture, .y = y};
}
constexpr Step left(LabelOf label, int x)
{
    return {.op = Op::Left, .label = label, .x = x};
}
constexpr Step left(PictureOf picture, int x)
{
    return {.op = Op::Left, .picture = picture, .x = x};
}
constexpr Step width(PictureOf picture, int w)
{
    return {.op = Op::Width, .picture = picture, .x = w};
}
constexpr Step load(PictureOf picture, const char *file)
{
    return {.op = Op::Load, .picture = picture, .text = file};
}
constexpr Step text(const char *file)
{
    return {.op = Op::Text, .text = file};
}
constexpr Step backArrowOlive()
{
    return {Op::BackArrowOlive};
}

constexpr LabelOf L6 = &TForm1::Label6;
constexpr LabelOf L7 = &TForm1::Label7;
constexpr LabelOf L8 = &TForm1::Label8;
constexpr LabelOf L9 = &TForm1::Label9;
constexpr LabelOf L10 = &TForm1::Label10;
constexpr PictureOf I1 = &TForm1::Image1;
constexpr PictureOf I2 = &TForm1::Image2;
constexpr PictureOf I3 = &TForm1::Image3;

// Every page starts from here.
const Step kPrologue[] = {
    pageNumber(), moveTo(I2, 576, 152), moveTo(I3, 336, 67),  top(L8, 96),
    top(L6, 336), moveTo(L7, 576, 424), moveTo(L9, 352, 456), hide(L10),
};

const Step kPage1[] = {
    status("1. L'universo degli antichi e dei medioevali."),
    show(L7),
    hide(L8),
    hide(L9),
    show(I1),
    show(I2),
    show(I3),
    load(I2, "Pic\\tolomem.bmp"),
    load(I3, "Pic\\Aristotele.bmp"),
    backArrowOlive(),
    caption(L6, "Aristotele"),
    caption(L7, "Tolomeo"),
    text("testi\\1.rtf"),
};

const Step kPage2[] = {
    status("2. Inadeguatezza dell'astronomia e della fìsica tradizionali"),
    caption(L6, "L'Almagesto"),
    caption(L7, "Gli Epicicli"),
    show(L7),
    show(L8),
    caption(L8, "Il sistema aristotelico-tolemaico"),
    show(L9),
    caption(L9, " Il problema della retrogradazione dei pianeti"),
    load(I3, "Pic\\1tolom.bmp"),
    load(I2, "Pic\\soltolo.bmp"),
    width(I2, 251),
    moveTo(I2, 530, 144),
    top(L8, 96),
    text("testi\\Inadeguatezza.rtf"),
};

const Step kPage3[] = {
    status("3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica"),
    caption(L6, "Niccolò Copernico"),
    hide(L7),
    show(L8),
    show(L9),
    caption(L9, "De revolutionibus orbium coelesti"),
    caption(L8, "Il sistema copernicano"),
    moveTo(I2, 535, 150),
    load(I2, "Pic\\siscop.bmp"),
    load(I3, "Pic\\Copernicov.bmp"),
    text("testi\\copernico.rtf"),
};

const Step kPage4[] = {
    status("4. Né Tolomeo né Copernico"),
    caption(L6, "Tyco Brahe"),
    hide(L7),
    show(L8),
    hide(L9),
    caption(L8, "Il sistema tyconico"),
    top(I3, 135),
    load(I3, "Pic\\tbrahe.bmp"),
    width(I2, 320),
    moveTo(I2, 470, 130),
    load(I2, "Pic\\brahesis.bmp"),
    text("testi\\brahe.rtf"),
};

const Step kPage5[] = {
    status("5. Keplero e la ricerca di un sistema per salvare i fenomeni"),
    top(L6, 236),
    caption(L6, "Keplero"),
    hide(L7),
    show(L8),
    moveTo(L9, 580, 100),
    show(L9),
    caption(L9, "Le tre leggi di Keplero"),
    caption(L8, "Il cosmo di Keplero"),
    width(I2, 320),
    top(I2, 270),
    left(I2, 470),
    load(I2, "Pic\\kepsis.bmp"),
    load(I3, "Pic\\kep2 .bmp"),
    top(L8, 240),
    caption(L8, "Il cosmo di Keplero"),
    text("testi\\keplero.rtf"),
};

const Step kPage6[] = {
    status("6. L'autonomia della scienza e il rifiuto del principio di autorità."),
    top(I3, 55),
    moveTo(I2, 420, 260),
    width(I2, 520),
    load(I2, "Pic\\5galilei.bmp"),
    load(I3, "Pic\\galilei.bmp"),
    top(L6, 258),
    caption(L6, "Galilei"),
    show(L8),
    top(L8, 230),
    caption(L8, "Il canocchiale"),
    hide(L9),
    show(L7),
    moveTo(L7, 550, 130),
    caption(L7, "Galileo e il canocchiale"),
    text("testi\\fedescienza.rtf"),
    show(L9),
    caption(L9, "I processi"),
    left(L9, 340),
    show(L10),
};

// The six pages, by number from 1.
const std::span<const Step> kPages[] = {kPage1, kPage2, kPage3, kPage4, kPage5, kPage6};

QWidget *control(TForm1 &form, const Step &step)
{
    return step.label ? static_cast<QWidget *>(form.*step.label) : form.*step.picture;
}

// A file that cannot be read ends the page at its step, with the steps before it done.
void run(TForm1 &form, const Step &step)
{
    const QString text = step.text ? QString::fromUtf8(step.text) : QString();
    switch (step.op) {
    case Op::PageNumber:
        form.Label3->setCaption(QString::number(form.PageNumber));
        break;
    case Op::Status:
        form.StatusBar1->setText(text);
        break;
    case Op::Caption:
        (form.*step.label)->setCaption(text);
        break;
    case Op::Show:
        control(form, step)->show();
        break;
    case Op::Hide:
        control(form, step)->hide();
        break;
    case Op::MoveTo:
        control(form, step)->move(step.x, step.y);
        break;
    case Op::Top: {
        QWidget *w = control(form, step);
        w->move(w->x(), step.y);
        break;
    }
    case Op::Left: {
        QWidget *w = control(form, step);
        w->move(step.x, w->y());
        break;
    }
    case Op::Width: {
        QWidget *w = control(form, step);
        w->resize(step.x, w->height());
        break;
    }
    case Op::Load:
        (form.*step.picture)->loadFromFile(text);
        break;
    case Op::Text:
        form.RichEdit1->loadFromFile(text);
        break;
    case Op::BackArrowOlive:
        if (form.Label4->color() == colours::red) {
            form.Label4->setColor(colours::olive);
        }
        break;
    }
}

void run(TForm1 &form, std::span<const Step> steps)
{
    for (const Step &step : steps) {
        run(form, step);
    }
}

} // namespace

void TForm1::ShowPage()
{
    run(*this, kPrologue);
    if (PageNumber == 7) {
        PageNumber = 6;
        ShowPage();
    } else if (PageNumber >= 1 && PageNumber <= 6) {
        run(*this, kPages[PageNumber - 1]);
    }
    // Only 1 to 7 ever arrive; anything else leaves the page as the prologue set it.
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
