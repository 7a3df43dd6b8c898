// SPDX-License-Identifier: GPL-3.0-or-later
// A picture: a bitmap drawn at its natural size from the top-left corner and clipped to
// the control, or stretched to fill it.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <future>

namespace toolkit {

class Picture : public QWidget
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent);

    // Replaces the bitmap with the BMP file at a content path; throws a failure
    // ("Cannot open file " + the path as written) when it cannot be read as one.
    void loadFromFile(const QString &contentPath);
    // A picture that is part of the program (a resource path). It is decoded once the
    // control is shown, on a thread of its own while its window is being shown, and never
    // before: most are replaced by a page's own picture before they are ever drawn.
    void setBuiltin(const QString &resource);
    void setStretch(bool stretch);

    const QPixmap &pixmap() const;
    bool stretch() const { return m_stretch; }
    // The content path of the bitmap shown, as written; empty for a built-in picture.
    const QString &fileName() const { return m_fileName; }

signals:
    void mouseMoved();
    // A bitmap was read from `contentPath` and is shown now.
    void fileLoaded(const QString &contentPath);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;

private:
    void decodeBuiltin();
    void dropBuiltin();

    mutable QPixmap m_pixmap;
    mutable QString m_builtin;              // a built-in picture not decoded yet
    mutable std::future<QImage> m_decoding; // m_builtin being decoded
    QString m_fileName;
    bool m_stretch = false;
};

} // namespace toolkit
