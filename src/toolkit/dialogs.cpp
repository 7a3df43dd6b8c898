#include "dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

namespace toolkit {

namespace {

class ModalWatcher : public QObject
{
public:
    ModalWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Destroy) {
            m_loop->quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};

// Makes `window` a dialog of `owner` to the window system, as a window shown modally is: a
// window manager keeps it above the window it blocks, so that a click into that window cannot
// bury it beneath a window that no longer answers. With no owner it is a dialog of the whole
// program. The window keeps its title-bar buttons.
void makeDialogOf(QWidget *window, QWidget *owner)
{
    if (window->windowType() != Qt::Dialog) {
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    window->winId(); // the window system's window, for its owner to be set on
    if (QWindow *handle = window->windowHandle()) {
        handle->setTransientParent(owner && owner != window ? owner->windowHandle() : nullptr);
    }
}

class RealResponder final : public Responder
{
public:
    int messageBox(const Box &box, QWidget *parent) override
    {
        QMessageBox mb(box.kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::Warning,
                       box.title, box.text, QMessageBox::NoButton, parent);
        QList<QAbstractButton *> buttons;
        for (const QString &caption : box.buttons) {
            buttons.append(mb.addButton(caption, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                                   : QMessageBox::RejectRole));
        }
        if (!buttons.isEmpty()) {
            mb.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
            mb.setEscapeButton(buttons.size() == 1 ? buttons.first() : nullptr);
        }
        mb.exec();
        return int(buttons.indexOf(mb.clickedButton()));
    }

    bool printDialog(QPrinter &printer, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    void showModal(QWidget *window) override
    {
        // As a dialog does, the window gives the activation back to the one that had it.
        QPointer<QWidget> before(QApplication::activeWindow());
        QPointer<QWidget> guarded(window);
        QEventLoop loop;
        ModalWatcher watcher(window, &loop);
        window->setWindowModality(Qt::ApplicationModal);
        makeDialogOf(window, before);
        window->show();
        window->raise();
        window->activateWindow();
        if (window->isVisible()) {
            loop.exec(QEventLoop::DialogExec);
        }
        if (guarded) {
            guarded->setWindowModality(Qt::NonModal);
        }
        if (before && before != guarded && before->isVisible()) {
            before->activateWindow();
        }
    }
};

RealResponder s_real;
Responder *s_current = &s_real;

} // namespace

Responder &responder()
{
    return *s_current;
}

Responder *setResponder(Responder *r)
{
    Responder *previous = s_current;
    s_current = r ? r : &s_real;
    return previous;
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void showErrorBox(const QString &text, QWidget *parent)
{
    // The rule ends the text with a full stop; the media service's own texts already have one.
    const QString shown = text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
    responder().messageBox({BoxKind::Error, programName(), shown, {QStringLiteral("OK")}}, parent);
}

int warningBox(const QString &text, const QStringList &buttons, QWidget *parent)
{
    return responder().messageBox({BoxKind::Warning, QStringLiteral("Warning"), text, buttons},
                                  parent);
}

bool confirmPrint(QPrinter &printer, QWidget *parent)
{
    return responder().printDialog(printer, parent);
}

void showModal(QWidget *window)
{
    responder().showModal(window);
}

void speakItalian()
{
    static QTranslator qtItalian;
    if (qtItalian.isEmpty() &&
        qtItalian.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtItalian);
    }
}

} // namespace toolkit
