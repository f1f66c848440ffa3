/*
 * Shows a short message as a strip over a parent widget and hides it by itself. Show reuses the
 * note that is already visible or makes a new one, sets the text, sizes and places it, and
 * restarts the single-shot timer. A second Show before the timer ends therefore gives the new text
 * the full kShownMs. On timeout the note hides and deletes itself. Because Current finds only
 * visible notes, a hidden note that is waiting for deletion is never reused.
 */
#include "Note.h"

#include <algorithm>

namespace {
constexpr int kBottomMargin = 36;
constexpr int kSidePadding = 24;
constexpr int kHeight = 40;
constexpr int kTextPadding = 20; // inside the border, each side
} // namespace

TNote::TNote(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("TNote"));
    setAlignment(Qt::AlignCenter);
    // A sentence wider than the window goes on more lines rather than off both ends.
    setWordWrap(true);
    setContentsMargins(kTextPadding, 6, kTextPadding, 6);
    // Clicks pass through the note to the widgets beneath it.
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
    // Measured in the note's own font (the style sheet's), not the parent's.
    ensurePolished();
    // Only Show calls this, after checking that parent is not null.
    const QWidget &room = *parentWidget();
    const int widest = std::max(kHeight, room.width() - 2 * kSidePadding);
    int textWidth = 0;
    for (const QString &line : text().split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(line));
    // The width fits the widest line plus the padding on both sides, capped by the room in the
    // parent. For example, in a 600 px wide parent, widest is 552, and a 200 px line gives a width
    // of 244.
    const int width = std::min(widest, textWidth + 2 * kTextPadding + 4);
    // The height fits the wrapped text, is at least kHeight, and is at most the parent height less
    // both margins. That upper limit is also never below kHeight.
    const int height = std::clamp(heightForWidth(width), kHeight, std::max(kHeight, room.height() - 2 * kBottomMargin));
    // Centred horizontally, with the bottom edge kBottomMargin above the bottom of the parent.
    setGeometry((room.width() - width) / 2, room.height() - kBottomMargin - height, width, height);
}
