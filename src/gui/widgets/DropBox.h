#pragma once

#include "ParamFrame.h"

#include <QComboBox>

// The list of a TdropBox. A wheel turn over it while it is closed is taken
// and changes nothing, so scrolling a page never edits a parameter.
class TDropList : public QComboBox {
    Q_OBJECT
public:
    explicit TDropList(QWidget *parent = nullptr);
    bool isPopupVisible() const { return m_popupOpen; }
    void showPopup() override;
    void hidePopup() override;
protected:
    void wheelEvent(QWheelEvent *event) override;
private:
    bool m_popupOpen = false;
};

// A drop-down choice under a title; the selected index (0-based, -1 none)
// is the parameter value.
class TdropBox : public TParamFrame {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE setSelectedIndex)
public:
    static constexpr int kHeight = 66;

    explicit TdropBox(QWidget *parent = nullptr);

    QStringList Items() const;
    // Appends one entry per text (a page adds them one by one).
    void setItems(const QStringList &texts) { addItems(texts); }
    void setItems(const QString &text) { addItems({text}); }
    void addItems(const QStringList &texts);
    void clearItems();
    int count() const;

    int SelectedIndex() const;
    // -1..count-1; anything else is ignored. Never raises OnChange.
    void setSelectedIndex(int index);

    TDropList *list() const { return m_list; }

signals:
    // The user chose an entry.
    void OnChange(TdropBox *sender);

private:
    TDropList *m_list;
};
