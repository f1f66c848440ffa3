/*
 * Builds the titled drop-down parameter. TDropList swallows wheel turns while its popup is closed
 * and puts back any index they change, and TdropBox stacks title and list, reports only user
 * choices as OnChange, and keeps its own edits from picking an entry.
 */
#include "DropBox.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr int kListHeight = 28;
} // namespace

TDropList::TDropList(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TDropList::showPopup()
{
    m_popupOpen = true;
    QComboBox::showPopup();
}

void TDropList::hidePopup()
{
    QComboBox::hidePopup();
    m_popupOpen = false;
}

void TDropList::wheelEvent(QWheelEvent *event)
{
    // Accepted, so the turn does not pass on to the parent widgets.
    event->accept();
    if (m_popupOpen) {
        QComboBox::wheelEvent(event);
        return;
    }
    // Whatever else sees this turn, the index it had comes back afterwards.
    const int index = currentIndex();
    // The QPointer lets the queued restore skip a list destroyed before it runs; it also skips
    // once the popup is open.
    QPointer<TDropList> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, index] {
            if (self && !self->m_popupOpen && self->currentIndex() != index)
                self->setCurrentIndex(index);
        },
        Qt::QueuedConnection);
}

TdropBox::TdropBox(QWidget *parent)
    : TParamFrame(QStringLiteral("Drop Down"), kHeight, parent), m_list(new TDropList(this))
{
    body()->addWidget(titleLabel());
    m_list->setFixedHeight(kListHeight);
    m_list->setStyleSheet(QStringLiteral(
        "QComboBox { background: #26272C; color: #FFFFFF; border: 1px solid #3A3B42;"
        " border-radius: 4px; padding: 2px 8px; }"
        "QComboBox:disabled { color: rgba(255, 255, 255, 110); }"
        "QComboBox QAbstractItemView { background: #26272C; color: #FFFFFF;"
        " selection-background-color: #00FFFF; selection-color: #000000; }"));
    body()->addSpacing(2);
    body()->addWidget(m_list);
    body()->addStretch(1);
    // activated comes only from user choices, so setCurrentIndex calls from setSelectedIndex or
    // addItems raise no OnChange.
    connect(m_list, &QComboBox::activated, this, [this] { emit OnChange(this); });
}

QStringList TdropBox::Items() const
{
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts << m_list->itemText(i);
    return texts;
}

void TdropBox::addItems(const QStringList &texts)
{
    // A first entry must not come up selected by itself.
    const int index = m_list->currentIndex();
    m_list->addItems(texts);
    // Example: on an empty list the index is -1; if adding texts selects entry 0, this puts it
    // back to -1.
    m_list->setCurrentIndex(index);
}

void TdropBox::clearItems()
{
    m_list->clear();
}

int TdropBox::count() const
{
    return m_list->count();
}

int TdropBox::SelectedIndex() const
{
    return m_list->currentIndex();
}

void TdropBox::setSelectedIndex(int index)
{
    // Example: with 3 entries, -1 to 2 are applied, while 3 or -2 leave the selection as it was.
    if (index >= -1 && index < m_list->count())
        m_list->setCurrentIndex(index);
}
