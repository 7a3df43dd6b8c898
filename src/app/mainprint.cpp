// SPDX-License-Identifier: GPL-3.0-or-later
// The page text's popup and the "File" menu's prints: selecting, copying, printing the page
// and printing the deep-dive text.
#include "Main.h"

#include "Approf.h"
#include "shared.h"

#include "toolkit/printdialog.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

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
    // The page print: the whole text, whatever is selected, as one job named by the window,
    // each sheet footed with the page's title.
    if (PrintDialog1->execute()) {
        RichEdit1->printDocument(PrintDialog1->printer(), windowTitle(),
                                 printFooter(StatusBar1->text()));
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
