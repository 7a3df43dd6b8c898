// SPDX-License-Identifier: GPL-3.0-or-later
// A main window made in a folder of its own, which is the working directory while the
// fixture lives; its dialogs are answered and recorded.
#pragma once

#include "recorder.h"

#include "app/Info.h"
#include "app/Main.h"
#include "app/shared.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

class MainWindowFixture
{
public:
    MainWindowFixture() : m_oldCwd(QDir::currentPath())
    {
        toolkit::installFonts();
        QDir::setCurrent(m_dir.path());
    }
    ~MainWindowFixture()
    {
        stop();
        QDir::setCurrent(m_oldCwd);
    }

    // Creates the main window afresh, which runs its creation handler.
    void start()
    {
        boxes = std::make_unique<RecordingResponder>();
        m_form = std::make_unique<TForm1>();
        Form1 = m_form.get();
        // The credits come up when the main window is first activated.
        m_info = std::make_unique<TInfoForm>();
        InfoForm = m_info.get();
        m_form->adopt(*m_info);
    }
    void stop()
    {
        m_info.reset();
        InfoForm = nullptr;
        m_form.reset();
        Form1 = nullptr;
        boxes.reset();
    }

    // Empties the folder, which stays the working directory.
    void clearFolder()
    {
        QDir dir(m_dir.path());
        for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            QDir(dir.filePath(name)).removeRecursively();
        }
    }

    TForm1 &form() { return *m_form; }
    // Handlers are entered as the program enters them: through the failure rule.
    void run(void (TForm1::*handler)())
    {
        toolkit::guard([&] { (m_form.get()->*handler)(); });
    }

    std::unique_ptr<RecordingResponder> boxes;

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TInfoForm> m_info;
};
