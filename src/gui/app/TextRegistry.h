#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
class QTreeWidgetItem;

// The fixed texts of the window, each kept with its Portuguese source so
// the language pass can show them all again in the language now in use.
class TTextRegistry {
public:
    // Registers and shows at once; `key` is the Portuguese text (mark the
    // literal with TextoFixo), `suffix` is appended untranslated.
    void text(QWidget *widget, const char *key, const QString &suffix = {});
    void hint(QWidget *widget, const char *key);
    void treeItem(QTreeWidgetItem *item, const char *key, const QString &suffix = {});
    // Any other setter, e.g. a button's text or a window title.
    void custom(QWidget *owner, const char *key, std::function<void(const QString &)> apply);

    // Shows every registered text again through Traduzir.
    void applyAll();
    int size() const { return int(m_entries.size()); }

private:
    struct Entry {
        QPointer<QWidget> owner;
        bool needsOwner;
        QString key;
        std::function<void(const QString &)> apply;
    };
    void add(QWidget *owner, bool needsOwner, const char *key, std::function<void(const QString &)> apply);
    QList<Entry> m_entries;
};
