#pragma once

#include "ParamFrame.h"
#include "ValueFormat.h"

class QHBoxLayout;
class TNeoThumbBar;
class TValueEdit;

// What the slider widgets share: the title row with the value text(s), the
// bar, the limit labels under it, the colours and the typed entry that
// replaces a clicked value text.
class TSliderFrame : public TParamFrame {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(QString UnitText READ UnitText WRITE setUnitText)
    Q_PROPERTY(QColor ValueColor READ ValueColor WRITE setValueColor)
    Q_PROPERTY(QColor TrackColor READ TrackColor WRITE setTrackColor)
    Q_PROPERTY(QColor SliderColor READ SliderColor WRITE setSliderColor)
    Q_PROPERTY(QColor LimitsColor READ LimitsColor WRITE setLimitsColor)
public:
    static constexpr int kBarHeight = 40;

    int MinValue() const { return m_minValue; }
    void setMinValue(int v);
    int MaxValue() const { return m_maxValue; }
    void setMaxValue(int v);
    QString UnitText() const { return m_unit; }
    void setUnitText(const QString &u);
    QColor ValueColor() const { return m_valueColor; }
    void setValueColor(const QColor &c);
    QColor TrackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &c);
    QColor SliderColor() const { return m_sliderColor; }
    void setSliderColor(const QColor &c);
    QColor LimitsColor() const { return m_limitsColor; }
    void setLimitsColor(const QColor &c);

    virtual TDisplayKind displayKind() const = 0;

    QString minText() const;
    QString maxText() const;
    QLabel *minLabel() const { return m_minLabel; }
    QLabel *maxLabel() const { return m_maxLabel; }

    // Typed entry. side: 0 the (low) value, 1 the high value of a range.
    bool isEditing() const { return m_editing; }
    int editSide() const { return m_editing ? m_editSide : -1; }
    TValueEdit *editField() const { return m_edit; }
    void beginEdit(int side);
    void commitEdit();
    void cancelEdit();

protected:
    TSliderFrame(const QString &title, int height, QWidget *parent);

    // Called by the subclass constructor: the bar and the value texts, by side.
    void installBar(TNeoThumbBar *bar, const QList<TClickLabel *> &valueLabels);
    QHBoxLayout *headerRow() const { return m_header; }

    // The value text of a side without the unit, as the edit field starts.
    virtual QString editText(int side) const = 0;
    // A committed number, already read by the display kind.
    virtual void commitTyped(int side, qint64 typed) = 0;
    // New limits reached the bar.
    virtual void applyLimits() = 0;
    // Value and limit texts again.
    virtual void render() = 0;
    void setLimitTexts(const QString &min, const QString &max);

    void tagChanged() override { render(); }
    void changeEvent(QEvent *event) override;

private:
    void endEdit();

    int m_minValue = 0;
    int m_maxValue = 10000;
    QString m_unit;
    QColor m_valueColor{paramlook::kValue};
    QColor m_trackColor{paramlook::kTrack};
    QColor m_sliderColor{paramlook::kAqua};
    QColor m_limitsColor{Qt::white};
    QHBoxLayout *m_header;
    QLabel *m_minLabel;
    QLabel *m_maxLabel;
    TNeoThumbBar *m_bar = nullptr;
    QList<TClickLabel *> m_valueLabels;
    TValueEdit *m_edit;
    bool m_editing = false;
    int m_editSide = 0;
};
