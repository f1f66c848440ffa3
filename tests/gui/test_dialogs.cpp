// The suite's file and message dialogs: opened from anywhere inside the
// scaled window they are top-level windows over it, titled like it, usable
// with the keyboard alone, starting in a sensible folder with a suggested name.
#include "WindowTestSupport.h"

#include "app/MainWindow.h"
#include "app/SuiteDialogs.h"
#include "curves/CurvePages.h"
#include "pages/ParameterScreen.h"

#include <QFileDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs `answer` on the first modal dialog that shows up, from inside its own loop.
void WhenModal(std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && clock->elapsed() < 20000)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (modal)
            answer(modal);
    });
    poll->start();
}

// The name box of a file dialog once it has the keyboard, as a user finds it;
// null (and the dialog closed, so that nothing hangs) when it never gets it.
QLineEdit *NameBoxWithFocus(QFileDialog *dialog)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QLineEdit *name = nullptr;
    WaitUntil([&] {
        name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return name != nullptr;
    }, 10000);
    if (!name)
        dialog->reject();
    return name;
}

class DialogsTest : public SuiteWindowFixture {
protected:
    void SetUp() override
    {
        SuiteWindowFixture::SetUp();
        open();
    }

    QTemporaryDir files;
};

TEST(DialogOwner, LeadsOutOfTheScaledSceneToTheTopLevelWindow)
{
    EnsureGuiApp();
    QWidget top;
    auto *view = new QGraphicsView(&top);
    view->setScene(new QGraphicsScene(view));
    auto *embedded = new QWidget;
    auto *inner = new QWidget(embedded);
    view->scene()->addWidget(embedded);
    EXPECT_EQ(inner->window(), embedded); // what the broken dialogs took as parent
    EXPECT_EQ(DialogOwner(inner), &top);
    QWidget plain;
    auto *child = new QWidget(&plain);
    EXPECT_EQ(DialogOwner(child), &plain);
    EXPECT_EQ(DialogOwner(nullptr), nullptr);
}

TEST_F(DialogsTest, ASaveDialogFromInsideAPageIsATopLevelWindowTheKeyboardCanAnswer)
{
    TTesselSuite &w = *window;
    QWidget *insidePage = w.parameters->TreeView1;
    ASSERT_NE(insidePage->window(), &w); // inside the scene
    const QString target = files.filePath(QStringLiteral("relatorio"));
    bool inspected = false;
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            modal->close();
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_TRUE(dialog->isWindow());
        EXPECT_EQ(dialog->parentWidget(), &w);
        EXPECT_EQ(dialog->graphicsProxyWidget(), nullptr);
        EXPECT_EQ(dialog->windowTitle(), w.windowTitle());
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(DialogStartFolder()).absolutePath());
        // The suggested name is in the name box, which has the keyboard.
        QLineEdit *name = NameBoxWithFocus(dialog);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Event Log TesselA 2026.csv"));
        name->selectAll();
        QTest::keyClicks(name, target);
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = AskSaveFile(insidePage, QStringLiteral("CSV (*.csv)"),
                                       QStringLiteral("Event Log TesselA 2026.csv"), QStringLiteral("csv"));
    EXPECT_TRUE(inspected);
    EXPECT_EQ(chosen, target + QStringLiteral(".csv")); // the extension added
    // The next dialog starts where this one ended.
    EXPECT_EQ(QDir(DialogStartFolder()).absolutePath(), QDir(files.path()).absolutePath());
}

TEST_F(DialogsTest, TheCurveEditorsSaveWritesTheFileChosenInItsDialog)
{
    TTesselSuite &w = *window;
    QWidget *analog = w.parameters->staticPages.value(QStringLiteral("TabAnalog"));
    ASSERT_NE(analog, nullptr);
    auto *pages = analog->findChild<TCurvePages *>();
    ASSERT_NE(pages, nullptr);
    const QString target = files.filePath(QStringLiteral("meu-sensor.tsr"));
    bool suggested = false;
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            modal->close();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &w);
        QLineEdit *name = NameBoxWithFocus(dialog);
        ASSERT_NE(name, nullptr);
        suggested = name->text().endsWith(QStringLiteral(".tsr"));
        name->selectAll();
        QTest::keyClicks(name, target);
        QTest::keyClick(name, Qt::Key_Return);
    });
    pages->SaveClick();
    EXPECT_TRUE(suggested);
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(DialogsTest, MessagesAndQuestionsAreTopLevelTitledLikeTheWindowAndAnsweredByKeys)
{
    TTesselSuite &w = *window;
    QWidget *inside = w.parameters->TreeView1;
    QString title;
    WhenModal([&](QWidget *modal) {
        title = modal->windowTitle();
        EXPECT_EQ(modal->parentWidget(), &w);
        EXPECT_FALSE(modal->styleSheet().isEmpty()); // the window's dark look, not the light default
        QTest::keyClick(modal, Qt::Key_Return);
    });
    ShowSuiteMessage(inside, QStringLiteral("Senha Incorreta"));
    EXPECT_EQ(title, w.windowTitle());

    // A question: Enter and Escape take the safe answer; "Sim" must be chosen.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        WhenModal([key](QWidget *modal) { QTest::keyClick(modal, static_cast<Qt::Key>(key)); });
        EXPECT_FALSE(AskSuiteConfirmation(inside, QStringLiteral("?"))) << key;
    }
    WhenModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole)
                b->click();
    });
    EXPECT_TRUE(AskSuiteConfirmation(inside, QStringLiteral("?")));
}

TEST(SafeFileName, KeepsLettersAndReplacesWhatNoFileSystemTakes)
{
    EXPECT_EQ(SafeFileName(QStringLiteral("Log de Eventos TesselA 2026-05-04.csv")),
              QStringLiteral("Log de Eventos TesselA 2026-05-04.csv"));
    EXPECT_EQ(SafeFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
}

} // namespace
