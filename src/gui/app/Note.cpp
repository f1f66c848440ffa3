#include "Note.h"

namespace {
constexpr int kBottomMargin = 36;
constexpr int kSidePadding = 24;
constexpr int kHeight = 40;
} // namespace

TNote::TNote(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("TNote"));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("#TNote { background: #1A1D26; color: #00FFFF; border: 1px solid #2D323E;"
                                 " border-radius: 8px; font-size: 12pt; font-weight: bold; }"));
    m_hide.setSingleShot(true);
    m_hide.setInterval(kShownMs);
    connect(&m_hide, &QTimer::timeout, this, [this] {
        hide();
        deleteLater();
    });
}

TNote *TNote::Current(QWidget *parent)
{
    if (!parent)
        return nullptr;
    for (TNote *note : parent->findChildren<TNote *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (note->isVisible())
            return note;
    }
    return nullptr;
}

TNote *TNote::Show(QWidget *parent, const QString &text)
{
    if (!parent)
        return nullptr;
    TNote *note = Current(parent);
    if (!note)
        note = new TNote(parent);
    note->setText(text);
    note->place();
    note->show();
    note->raise();
    note->m_hide.start();
    return note;
}

void TNote::place()
{
    const int width = std::min(parentWidget()->width() - 2 * kSidePadding,
                               fontMetrics().horizontalAdvance(text()) + 2 * kSidePadding + 40);
    setGeometry((parentWidget()->width() - width) / 2, parentWidget()->height() - kBottomMargin - kHeight, width,
                kHeight);
}
