/*
 * Keeps each fixed text as a Portuguese key plus a setter closure, applying the translation as it
 * registers and again on each applyAll. Entries tied to a widget are skipped once that widget is
 * destroyed; owner-less ones always run.
 */
#include "TextRegistry.h"

#include "i18n/Translation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>

// The key is read as UTF-8 so accented Portuguese literals survive, and it is shown immediately in
// the current language.
void TTextRegistry::add(QWidget *owner, bool needsOwner, const char *key,
                        std::function<void(const QString &)> apply)
{
    Entry e{owner, needsOwner, QString::fromUtf8(key), std::move(apply)};
    e.apply(Traduzir(e.key));
    m_entries.append(std::move(e));
}

void TTextRegistry::text(QWidget *widget, const char *key, const QString &suffix)
{
    // The widget's type picks the setter: label, then button, then line edit, else the window
    // title; the suffix is added untranslated.
    add(widget, true, key, [widget, suffix](const QString &t) {
        if (auto *l = qobject_cast<QLabel *>(widget))
            l->setText(t + suffix);
        else if (auto *b = qobject_cast<QAbstractButton *>(widget))
            b->setText(t + suffix);
        else if (auto *e = qobject_cast<QLineEdit *>(widget))
            e->setText(t + suffix);
        else
            widget->setWindowTitle(t + suffix);
    });
}

void TTextRegistry::hint(QWidget *widget, const char *key)
{
    add(widget, true, key, [widget](const QString &t) { widget->setToolTip(t); });
}

void TTextRegistry::treeItem(QTreeWidgetItem *item, const char *key, const QString &suffix)
{
    // Tree items live as long as the tree, which lives as long as the window.
    add(nullptr, false, key, [item, suffix](const QString &t) { item->setText(0, t + suffix); });
}

void TTextRegistry::custom(QWidget *owner, const char *key, std::function<void(const QString &)> apply)
{
    // A null owner makes the entry always apply; a given owner ties it to that widget's lifetime.
    add(owner, owner != nullptr, key, std::move(apply));
}

void TTextRegistry::applyAll()
{
    for (const Entry &e : m_entries) {
        // QPointer turns null when the owner is destroyed, so such entries are skipped while
        // owner-less ones always run.
        if (!e.needsOwner || e.owner)
            e.apply(Traduzir(e.key));
    }
}
