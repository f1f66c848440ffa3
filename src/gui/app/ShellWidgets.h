#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

// A header button: an icon with a hint, dimmed while pressed or left.
class THeaderButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit THeaderButton(const QString &iconPath, QWidget *parent = nullptr);
    void setIconPath(const QString &path);
    // A horizontal offset into a strip picture (the flag strip).
    void setStripOffset(int x);
    int stripOffset() const { return m_stripX; }
    qreal feedbackOpacity() const;
    QSize sizeHint() const override { return {54, 46}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void setFeedback(qreal opacity);
    QString m_icon;
    int m_stripX = -1;
    qreal m_opacity = 1.0;
};

// The red close circle of the top bar and of the pop-up pages; its margins
// shrink while pressed.
class TCloseCircle : public QAbstractButton {
    Q_OBJECT
public:
    explicit TCloseCircle(QWidget *parent = nullptr);
    int margin() const { return m_margin; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_margin = 6;
};

// The top bar: dragging it with the left button moves the window.
class TTopBar : public QWidget {
    Q_OBJECT
public:
    explicit TTopBar(QWidget *parent = nullptr);
    std::function<void()> onDrag;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
};

// A picture from the assets: an SVG drawn scaled into the label's box, or a
// band of a strip chosen by a vertical offset.
class TPicture : public QWidget {
    Q_OBJECT
public:
    explicit TPicture(const QString &path = {}, QWidget *parent = nullptr);
    void setPath(const QString &path);
    QString path() const { return m_path; }
    // Shows the band of the strip that starts `offset` pixels down (offsets
    // are 0 or negative, as the strip is moved up), `band` pixels high.
    void setBand(int offset, int band);
    int bandOffset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_path;
    int m_offset = 0;
    int m_band = 0;
};
