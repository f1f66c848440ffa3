#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

class QVBoxLayout;

// A label that reports a left click (the value texts and the week days).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget *parent = nullptr);
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *event) override;
};

namespace paramlook {
inline constexpr QRgb kPanel = 0xFF1C1D21u;
inline constexpr QRgb kTitle = 0xFFFFFFFFu;
inline constexpr QRgb kValue = 0xFFE08327u; // orange
inline constexpr QRgb kAqua = 0xFF00FFFFu;
inline constexpr QRgb kTrack = 0xFF161619u;
inline constexpr int kRadius = 6;
// Outer margins of every frame, so that stacked frames keep their gaps.
inline constexpr int kMarginLeft = 4;
inline constexpr int kMarginRight = 4;
inline constexpr int kMarginBottom = 6;

// "Lucida Console" 14 (a monospace font where it is missing); the edit field uses 15.
QFont ValueFont(int pointSize = 14);
// Text colour of a label.
void SetTextColor(QWidget *w, const QColor &c);
// Aqua indicators and white texts for check boxes and radio buttons.
QString IndicatorStyle();
} // namespace paramlook

// The common frame of the parameter widgets: a dark rounded panel inside
// the outer margins, a white title, the store index it edits and the
// display code in Tag. Pages stack the frames top to bottom; the height is
// fixed by each kind, the width follows the parent.
class TParamFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE setTitle)
    Q_PROPERTY(int Parameter READ Parameter WRITE setParameter)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE setBackgroundColor)
public:
    QString Title() const { return m_title; }
    void setTitle(const QString &t);
    int Parameter() const { return m_parameter; }
    void setParameter(int k) { m_parameter = k; }
    int Tag() const { return m_tag; }
    void setTag(int tag);
    QColor BackgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);

    // Marked with an aqua outline: the setting a search led to.
    bool Highlighted() const { return m_highlighted; }
    void setHighlighted(bool on);

    // The panel inside the outer margins.
    QRect panelRect() const;
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    TParamFrame(const QString &title, int height, QWidget *parent);

    // Rows of the panel, top to bottom.
    QVBoxLayout *body() const { return m_body; }
    virtual void tagChanged() {}

    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_parameter = 0;
    int m_tag = 0;
    QColor m_background{paramlook::kPanel};
    bool m_highlighted = false;
    QLabel *m_titleLabel;
    QVBoxLayout *m_body;
};
