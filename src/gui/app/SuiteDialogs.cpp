/*
 * Opens every file picker and message box as an application-modal window owned by the suite's real
 * top-level window, even when the caller sits inside a proxied graphics scene. File dialogs first
 * sync Qt's own translator with the window language, then take the dark dialog sheet, the owner's
 * title and a start folder. A successful pick stores its folder for the next dialog in this run.
 * Message boxes go through one helper that returns the pressed button's index, which the message
 * and yes/no wrappers read.
 */
#include "SuiteDialogs.h"

#include "i18n/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>

namespace {

// Function-local static: empty until the first accepted file dialog, then kept for the rest of the
// run.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// A cancelled dialog yields an empty path, which leaves the remembered folder unchanged.
void remember(const QString &path)
{
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
}

// Qt's own captions (Look in, File name, Save, Cancel...) in the window's
// language, from Qt's translations where the machine has them; English
// otherwise.
void followWindowLanguage()
{
    // Both statics survive between calls. shown starts as English, which needs no translator, so
    // the first English call installs nothing.
    static QTranslator *qt = nullptr;
    static int shown = lgEnglish;
    const int language = CurrentLanguage();
    // The early exit needs an installed translator. In English none is kept, so each call runs on
    // but stops again at the English check.
    if (qt && language == shown)
        return;
    // The old translator is removed before deletion so the application never holds a dangling
    // pointer to it.
    if (qt) {
        QCoreApplication::removeTranslator(qt);
        delete qt;
        qt = nullptr;
    }
    shown = language;
    if (language == lgEnglish)
        return;
    auto *translator = new QTranslator;
    // Spanish maps to Spain's locale; any other non-English language maps to Brazilian Portuguese.
    const QLocale locale(language == lgSpanish ? QLocale::Spanish : QLocale::Portuguese,
                         language == lgSpanish ? QLocale::Spain : QLocale::Brazil);
    // QTranslator searches Qt's translations folder for qtbase_ plus the locale name, trying less
    // specific names too. If no file is found the translator is dropped and Qt's captions stay
    // English.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        qt = translator;
    } else {
        delete translator;
    }
}

// Qt's own dialog, not the platform's: it takes the style sheet and behaves
// the same on every desktop.
void prepare(QFileDialog &dialog, QWidget *owner)
{
    followWindowLanguage();
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setStyleSheet(DialogStyleSheet());
    dialog.setWindowTitle(owner ? owner->windowTitle() : QString());
    // Set after the style and title so every dialog opens where the last pick was made, or in the
    // fallback folder.
    dialog.setDirectory(DialogStartFolder());
    dialog.setWindowModality(Qt::ApplicationModal);
}

} // namespace

// Starts at the widget's own window. While that window is embedded through a QGraphicsProxyWidget,
// it hops to the window of the scene's first view. It stops at a scene with no view. A null widget
// gives null, and the dialogs then open without an owner.
QWidget *DialogOwner(QWidget *from)
{
    QWidget *w = from ? from->window() : nullptr;
    // Each hop out of a proxied widget lands in the view that shows the scene.
    while (w && w->graphicsProxyWidget()) {
        QGraphicsScene *scene = w->graphicsProxyWidget()->scene();
        if (!scene || scene->views().isEmpty())
            break;
        w = scene->views().constFirst()->window();
    }
    return w;
}

QString DialogStartFolder()
{
    // The remembered folder is used only while it still exists; a folder deleted since the last
    // pick falls through to documents, then to the home folder.
    if (!lastFolder().isEmpty() && QDir(lastFolder()).exists())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QString AskOpenFile(QWidget *from, const QString &filter)
{
    QWidget *owner = DialogOwner(from);
    QFileDialog dialog(owner, QString(), QString(), filter);
    prepare(dialog, owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile makes the dialog refuse names that do not exist, so an accepted result names a
    // real file.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string rather than failing if the list is empty.
    const QString path = dialog.selectedFiles().value(0);
    remember(path);
    return path;
}

QString AskSaveFile(QWidget *from, const QString &filter, const QString &suggestedName, const QString &extension)
{
    QWidget *owner = DialogOwner(from);
    QFileDialog dialog(owner, QString(), QString(), filter);
    prepare(dialog, owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A leading dot is stripped because Qt wants the bare suffix: ".csv" becomes "csv", which is
    // added when the typed name has none.
    if (!extension.isEmpty())
        dialog.setDefaultSuffix(extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension);
    // The suggested name is cleaned first, so a title like "A/B" is offered as "A_B".
    if (!suggestedName.isEmpty())
        dialog.selectFile(SafeFileName(suggestedName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString path = dialog.selectedFiles().value(0);
    remember(path);
    return path;
}

namespace {

// A message box over the suite with the given buttons (the first is the
// answer of Enter and Escape); returns the index of the one pressed, -1 for none.
// An index, not the button: the buttons die with the box.
int AskBox(QWidget *from, const QString &text, const QList<QPair<QString, QMessageBox::ButtonRole>> &buttons)
{
    // Each caption is added in order with its role; the first button added becomes both the
    // default and the escape button. Qt places the buttons by role, so their order on screen may
    // differ from this list.
    QWidget *owner = DialogOwner(from);
    QMessageBox box(owner);
    box.setStyleSheet(DialogStyleSheet());
    box.setWindowTitle(owner ? owner->windowTitle() : QString());
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    QList<QAbstractButton *> added;
    for (const auto &[caption, role] : buttons)
        added << box.addButton(caption, role);
    if (!added.isEmpty()) {
        // addButton with a caption creates a QPushButton, which setDefaultButton requires.
        box.setDefaultButton(static_cast<QPushButton *>(added.first()));
        box.setEscapeButton(added.first());
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // indexOf gives -1 when clickedButton() is not one of the added buttons, including when it is
    // null.
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

} // namespace

void ShowSuiteMessage(QWidget *from, const QString &message)
{
    // The returned index is ignored; the call only blocks until the box is dismissed.
    AskBox(from, message, {{QStringLiteral("OK"), QMessageBox::AcceptRole}});
}

bool AskSuiteConfirmation(QWidget *from, const QString &question)
{
    // "Não" first: the answer of Enter and Escape. The buttons are laid out by role, "Sim" first.
    return AskBox(from, question, {{Traduzir(QStringLiteral("Não")), QMessageBox::NoRole},
                                   {Traduzir(QStringLiteral("Sim")), QMessageBox::YesRole}}) == 1;
}

QString SafeFileName(const QString &name)
{
    // Matches backslash, slash, colon, star, question mark, double quote, angle brackets, pipe and
    // control codes 0x00-0x1F. Each is replaced by one underscore: "Log 1/2: A?" becomes "Log 1_2_
    // A_". Trimming then strips outer whitespace, so a name of spaces alone comes back empty.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    QString safe = name;
    safe.replace(unsafe, QStringLiteral("_"));
    return safe.trimmed();
}

// Kept apart from the window's sheet because dialogs are top-level windows outside it. The focus
// borders mark the current control for keyboard use, and zero-size scroll lines hide the arrows of
// both scroll bar orientations.
QString DialogStyleSheet()
{
    return QStringLiteral(R"(
QDialog, QMessageBox { background: #16171B; color: #E6E6E6; font-family: "DejaVu Sans", "Segoe UI", sans-serif; font-size: 13px;
                       border: 1px solid #2D323E; }
QMessageBox QLabel { font-size: 15px; min-width: 320px; padding: 6px 4px; }
QLabel { color: #E6E6E6; background: transparent; }
QLineEdit, QComboBox { background: #0E0E10; color: #E6E6E6; border: 1px solid #2D323E; border-radius: 4px; padding: 3px 6px;
                       selection-background-color: #15393D; selection-color: #00FFFF; }
QLineEdit:focus, QComboBox:focus { border: 1px solid #00FFFF; }
QComboBox QAbstractItemView { background: #0E0E10; color: #E6E6E6; selection-background-color: #15393D; selection-color: #00FFFF; }
QTreeView, QListView { background: #0E0E10; color: #E6E6E6; border: 1px solid #2D323E; alternate-background-color: #121316;
                       selection-background-color: #15393D; selection-color: #00FFFF; outline: 0; }
QTreeView:focus, QListView:focus { border: 1px solid #00FFFF; }
QHeaderView::section { background: #1E2025; color: #BFC3CC; border: none; border-right: 1px solid #2D323E; padding: 4px; }
QPushButton { background: #00FFFF; color: #000000; border: none; border-radius: 5px; padding: 6px 18px; font-weight: bold; min-width: 64px; }
QPushButton:focus { border: 2px solid #FFFFFF; }
QPushButton:disabled { background: #2D323E; color: #6C717A; }
QToolButton { background: #1E2025; color: #E6E6E6; border: 1px solid #2D323E; border-radius: 4px; padding: 2px; }
QToolButton:focus { border: 1px solid #00FFFF; }
QScrollBar:vertical, QScrollBar:horizontal { background: #101012; width: 10px; height: 10px; margin: 0; }
QScrollBar::handle { background: #2D323E; border-radius: 5px; min-height: 24px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QMenu { background: #1A1D26; color: #E6E6E6; border: 1px solid #2D323E; }
QMenu::item:selected { background: #15393D; color: #00FFFF; }
QToolTip { background: #1A1D26; color: #E6E6E6; border: 1px solid #2D323E; }
)");
}
