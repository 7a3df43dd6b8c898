// SPDX-License-Identifier: GPL-3.0-or-later
// The deep-dive window: one text at a time, with its title in the status bar.
#pragma once

#include "toolkit/form.h"

#include <memory>

class QMenu;

namespace toolkit {
class MenuItem;
class PrintDialog;
class RichView;
class StatusBar;
} // namespace toolkit

class TAppForm : public toolkit::Form
{
    Q_OBJECT
public:
    TAppForm();
    ~TAppForm() override;

    toolkit::RichView *RichEdit1;
    toolkit::StatusBar *StatusBar1;
    QMenu *PopupMenu1;
    toolkit::MenuItem *Selezionatutto1;
    toolkit::MenuItem *Copia1;
    toolkit::MenuItem *Stampa1;
    std::unique_ptr<toolkit::PrintDialog> PrintDialog1;

    // The deep-dive opening: the text file, then its title, then the window to the front.
    void OpenDeepDive(const QString &textFile, const QString &title);
    // Its first two steps: the text file, then its title; the window is left as it is.
    void LoadDeepDive(const QString &textFile, const QString &title);

    void FormActivate();
    void Selezionatutto1Click();
    void Copia1Click();
    void Stampa1Click();

signals:
    // Whether the main window's "File" menu may print this window's text: it may once the
    // window has been active, and no longer once the text has been printed.
    void printable(bool enabled);
};
