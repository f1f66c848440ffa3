#pragma once

#include <QColor>
#include <QWidget>

// The separator between groups of parameter widgets: a 2-pixel bar.
class TSpacer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
public:
    static constexpr int kHeight = 8;
    static constexpr int kBar = 2;

    explicit TSpacer(QWidget *parent = nullptr);

    QColor Color() const { return m_color; }
    void setColor(const QColor &c);
    // Where the bar is drawn.
    QRect barRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color{0xFF936639u};
};
