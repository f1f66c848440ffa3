#pragma once

#include <QCheckBox>

// A check box whose caption never runs past its width: a caption too long for
// the room it is given is shown shortened with "…" and the whole caption
// becomes its tooltip. text() stays the whole caption.
class TElidedCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TElidedCheckBox(QWidget *parent = nullptr);

    // The caption as drawn at the present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    // Wide enough for the box and a few letters; the layout decides the rest.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int textRoom() const;
    void syncToolTip();
};
