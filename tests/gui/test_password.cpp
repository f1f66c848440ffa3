// Password protection in the window, against a simulated controller:
// asking for the password before a read or a file open, the keypad, and
// switching the protection off and on.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "link/ControllerConnection.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "registers/Password.h"
#include "registers/PasswordKeypad.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"
#include "widgets/SliderRange.h"
#include "widgets/WeekDays.h"

#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PasswordWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // The simulator records every request it receives, so the tests can later read what the
        // window actually sent.
        ASSERT_TRUE(sim.start(sim.recordOption() + simOptions())) << sim.error().toStdString();
        // Settings the window stores under the XDG config path go to this test's own temporary
        // directory, so one test's settings do not reach the next.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // This must be set before the window is built on the next line, because the window looks
        // for the controller while it starts up (see the wait on orvaneFound below).
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
        window = std::make_unique<TTesselSuite>();
        // Message boxes are collected into the list instead of being shown, so a test can check
        // their texts and nothing blocks waiting for a click.
        window->showMessageBox = [this](const QString &m) { messages << m; };
        window->show();
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 30000));
        // The test waits until the recording holds a request starting at 5080, so the window's
        // start-up traffic has reached the simulator before the test acts.
        ASSERT_TRUE(WaitUntil([&] { return recordedText().contains(QStringLiteral("\"start\":5080")); }, 30000));
        Pump(50);
    }
    void TearDown() override
    {
        // The window is destroyed before the port variable it was built with is removed.
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    // By default the simulator starts protected with the password 12345; UnprotectedWindow returns
    // no options to start it without a password.
    virtual QStringList simOptions() const
    {
        return {QStringLiteral("--password"), QStringLiteral("12345")};
    }

    // The recording is joined into one text so a test can search it by substring.
    QString recordedText() const { return sim.recorded().join(u'\n'); }
    // Single-register writes to the protection commands, as "register=value".
    QStringList protectionWrites() const
    {
        QStringList out;
        for (const QString &line : sim.recorded()) {
            // Each recorded line is parsed as one JSON object holding the function code "f", the
            // first register "start" and the "values" array.
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            const int start = o.value(QStringLiteral("start")).toInt();
            // Only function 6 at registers 37543 to 37545 is kept, formatted with its first value;
            // switching the protection off, for example, yields "37545=0".
            if (o.value(QStringLiteral("f")).toInt() == 6 && start >= 37543 && start <= 37545)
                out << QStringLiteral("%1=%2").arg(start).arg(o.value(QStringLiteral("values")).toArray().at(0).toInt());
        }
        return out;
    }
    QWidget *popUp() const
    {
        // This returns the shown pop-up page only while the main stack shows the message tab, and
        // nullptr otherwise, so ASSERT_EQ(popUp(), page) also fails when no pop-up is up.
        return window->tabMain->currentWidget() == window->tabMessage ? window->TabPopUp->currentWidget() : nullptr;
    }
    void click(QWidget *page, const char *name)
    {
        auto *b = page->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        // A disabled button fails the test here, rather than the click being silently ignored.
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Digits on the keypad's buttons, then "OK".
    void enterOnKeypad(const QString &digits)
    {
        for (QChar c : digits)
            click(window->tabPwd, QStringLiteral("btnKey%1").arg(c).toLatin1().constData());
        click(window->tabPwd, "btnKeyOk");
    }
    // Keys typed on the keyboard, where no control takes them.
    void typeKeys(const QList<Qt::Key> &keys)
    {
        // The keys go to the first graphics view in the window, so they reach the window's own key
        // handling rather than a focused control.
        auto *view = window->findChild<QGraphicsView *>();
        ASSERT_NE(view, nullptr);
        for (Qt::Key k : keys)
            QTest::keyClick(view, k);
    }
    void waitParameters()
    {
        // Parameter reads travel over the link, so the test polls for up to 30 seconds until the
        // parameters tab is shown.
        ASSERT_TRUE(WaitUntil([&] { return window->tabMain->currentWidget() == window->TabPar; }, 30000));
    }
    // The sliders of the generator page, as it is built now.
    QList<TSlider *> generatorSliders() const
    {
        // Opening the entry rebuilds the generator page, so the sliders found reflect the edit
        // lock at this moment.
        window->parameters->OpenEntry(QStringLiteral("gerador"));
        return window->parameters->findChildren<TSlider *>();
    }

    SimProcess sim;
    QTemporaryDir config;
    std::unique_ptr<TTesselSuite> window;
    QStringList messages;
};

class UnprotectedWindow : public PasswordWindow {
    // With no options, the simulator starts with no password set.
    QStringList simOptions() const override { return {}; }
};

} // namespace

TEST_F(PasswordWindow, ReadingAsksForThePasswordAndTheRightOneReadsForEditing)
{
    TTesselSuite &w = *window;
    // The simulator was started with --password, so the controller reports that it asks for one.
    ASSERT_TRUE(w.controller().FRequestPWD);
    // Clicking the read button on a protected controller stops at the warning pop-up instead of
    // reading.
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    ASSERT_EQ(popUp(), w.tabPwdWarn);
    EXPECT_TRUE(w.link().popupShown);

    click(w.tabPwdWarn, "btnPwdEnter");
    ASSERT_EQ(popUp(), w.tabPwd);
    EXPECT_EQ(w.lblKbd->text(), QStringLiteral("Enter the password!"));
    EXPECT_TRUE(w.lblPassword->text().isEmpty());

    // A wrong password: the message box, and the keypad stays for another try.
    enterOnKeypad(QStringLiteral("54321"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Incorrect Password")});
    EXPECT_EQ(popUp(), w.tabPwd);
    EXPECT_TRUE(w.lblPassword->text().isEmpty());
    // A wrong password leaves the controller's password flag unset.
    EXPECT_FALSE(w.controller().senhaOk);

    // Four digits and OK do nothing; a sixth digit is ignored.
    typeKeys({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_Return});
    EXPECT_EQ(w.lblPassword->text(), QStringLiteral("****"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(popUp(), w.tabPwd);
    typeKeys({Qt::Key_5, Qt::Key_6});
    EXPECT_EQ(w.lblPassword->text(), QStringLiteral("*****"));
    // The digits 1, 2, 3 and 4 were kept, the Return did nothing, 5 became the fifth digit and 6
    // was dropped, so the value is "12345".
    EXPECT_EQ(w.keypad().FPasswordValue, QStringLiteral("12345"));
    typeKeys({Qt::Key_Backspace, Qt::Key_5});
    // While digits are still being typed, no request starting at 5001 has been recorded.
    EXPECT_FALSE(recordedText().contains(QStringLiteral("\"start\":5001")));

    // Backspace and 5 left "12345" again; Enter accepts it, and the read goes on.
    typeKeys({Qt::Key_Enter});
    EXPECT_TRUE(w.controller().senhaOk);
    waitParameters();
    EXPECT_TRUE(w.controller().editEnabled);
    EXPECT_FALSE(w.link().popupShown);
    const QList<TSlider *> sliders = generatorSliders();
    ASSERT_FALSE(sliders.isEmpty());
    for (TSlider *s : sliders)
        EXPECT_TRUE(s->isEnabled());
    // The right password adds no message, so only the earlier one remains.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(PasswordWindow, WithoutThePasswordTheParametersAreOnlyShown)
{
    TTesselSuite &w = *window;
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    ASSERT_EQ(popUp(), w.tabPwdWarn);
    // Reading without the password still loads the parameters.
    click(w.tabPwdWarn, "btnSemSenha");
    waitParameters();
    EXPECT_FALSE(w.controller().editEnabled);
    QList<TSlider *> sliders = generatorSliders();
    ASSERT_FALSE(sliders.isEmpty());
    for (TSlider *s : sliders)
        EXPECT_FALSE(s->isEnabled());
    // Nothing else edits the store either, and nothing is sent.
    for (const char *entry : {"gerador", "rede", "ponta", "periodica", "servico", "manut1"}) {
        SCOPED_TRACE(entry);
        w.parameters->OpenEntry(QLatin1String(entry));
        for (QWidget *editor : w.parameters->findChildren<QWidget *>()) {
            if (!editor->isVisible())
                continue;
            // Only these editor kinds are checked; any other visible widget is skipped.
            if (qobject_cast<TRadioBtn *>(editor) || qobject_cast<TCheckBoxFrame *>(editor) ||
                qobject_cast<TWeekDays *>(editor) || qobject_cast<TSliderRange *>(editor) ||
                qobject_cast<TdropBox *>(editor))
                EXPECT_FALSE(editor->isEnabled()) << editor->metaObject()->className();
        }
    }
    // A stored parameter is changed by hand so that there is something to send, and then
    // Timer1Timer runs.
    w.controller().Parametro[60] += 1;
    w.controller().Timer1Timer();
    EXPECT_FALSE(w.laySend->isEnabled());
    EXPECT_FALSE(w.controller().SendAll());
    // No request with function 16 was recorded, so nothing went out.
    EXPECT_FALSE(recordedText().contains(QStringLiteral("\"f\":16"))) << recordedText().toStdString();
    // The value is restored so that the second read below is compared with what the controller
    // holds.
    w.controller().Parametro[60] -= 1;

    // Reading again asks again; the password then unlocks the same values.
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    ASSERT_EQ(popUp(), w.tabPwdWarn);
    click(w.tabPwdWarn, "btnPwdEnter");
    enterOnKeypad(QStringLiteral("12345"));
    waitParameters();
    EXPECT_TRUE(w.controller().editEnabled);
    sliders = generatorSliders();
    ASSERT_FALSE(sliders.isEmpty());
    for (TSlider *s : sliders)
        EXPECT_TRUE(s->isEnabled());
    // Both passes went without a wrong password, so no message was shown.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PasswordWindow, OpeningAFileAsksFirstAndGoesOnAfterTheUnlock)
{
    TTesselSuite &w = *window;
    int asked = 0;
    // The file dialog is replaced by a counter that returns an empty path, as a cancelled dialog
    // would.
    w.askOpenPath = [&](const QString &) {
        ++asked;
        return QString(); // cancelled
    };
    QTest::mouseClick(w.layOpen, Qt::LeftButton);
    ASSERT_EQ(popUp(), w.tabOpenPar);
    // On a protected controller, opening a file stops at the pop-up before any dialog.
    EXPECT_EQ(asked, 0);
    // Its close mark goes back without a dialog.
    auto *close = w.tabOpenPar->findChild<TCloseCircle *>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
    EXPECT_EQ(asked, 0);

    QTest::mouseClick(w.layOpen, Qt::LeftButton);
    ASSERT_EQ(popUp(), w.tabOpenPar);
    click(w.tabOpenPar, "btnPwdEnterFile");
    ASSERT_EQ(popUp(), w.tabPwd);
    enterOnKeypad(QStringLiteral("12345"));
    // Once unlocked, the open goes on to the dialog; since that is cancelled, the window returns
    // to the logo.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
    // From now on the dialog opens directly.
    QTest::mouseClick(w.layOpen, Qt::LeftButton);
    // The unlock is remembered, so this second open asks for the path at once.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PasswordWindow, SwitchingTheProtectionOffNeedsThePasswordAndWritesItsCommand)
{
    TTesselSuite &w = *window;
    // The parameters page is shown without a read, which is enough to reach the protection entry.
    w.ShowPage(w.TabPar);
    w.parameters->OpenEntry(QStringLiteral("protSenha"));
    // A protected controller gets the page that offers to switch the protection off.
    ASSERT_EQ(popUp(), w.tabComPwd);
    click(w.tabComPwd, "btnComPwdSair");
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);

    w.parameters->OpenEntry(QStringLiteral("protSenha"));
    click(w.tabComPwd, "btnDisablePwd");
    ASSERT_EQ(popUp(), w.tabPwd);
    EXPECT_EQ(w.lblKbd->text(), QStringLiteral("Enter the password!"));
    enterOnKeypad(QStringLiteral("12346"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Incorrect Password")});
    EXPECT_EQ(popUp(), w.tabPwd);

    enterOnKeypad(QStringLiteral("12345"));
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
    EXPECT_FALSE(w.controller().FRequestPWD);
    // Hold[12] is set to 0 locally as soon as the password is accepted.
    EXPECT_EQ(w.controller().Hold[12], 0);
    // The write travels over the link, so the test waits for it to show in the recording.
    ASSERT_TRUE(WaitUntil([&] { return !protectionWrites().isEmpty(); }, 30000));
    // Switching off writes exactly one command and nothing else.
    EXPECT_EQ(protectionWrites(), QStringList{QStringLiteral("37545=0")});

    // The controller no longer asks: the read goes straight on.
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    waitParameters();
    EXPECT_EQ(w.controller().Hold[12], 0); // as the controller answers now
    EXPECT_TRUE(w.controller().editEnabled);
}

TEST_F(UnprotectedWindow, AnUnprotectedControllerReadsWithoutAsking)
{
    TTesselSuite &w = *window;
    EXPECT_FALSE(w.controller().FRequestPWD);
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    // An unprotected controller shows no pop-up; the read starts directly.
    EXPECT_NE(w.tabMain->currentWidget(), w.tabMessage);
    waitParameters();
    EXPECT_TRUE(w.controller().editEnabled);
}

TEST_F(UnprotectedWindow, SwitchingTheProtectionOnWritesTheNewCheckWordThenTheSwitch)
{
    TTesselSuite &w = *window;
    w.ShowPage(w.TabPar);
    w.parameters->OpenEntry(QStringLiteral("protSenha"));
    // An unprotected controller gets the page that offers to switch the protection on.
    ASSERT_EQ(popUp(), w.tabSemPwd);
    click(w.tabSemPwd, "btnEnablePwd");
    ASSERT_EQ(popUp(), w.tabPwd);
    EXPECT_EQ(w.lblKbd->text(), QStringLiteral("Enter the new password!"));
    enterOnKeypad(QStringLiteral("24680"));
    // The first entry only stores the new password, and the keypad stays for a repetition.
    EXPECT_EQ(popUp(), w.tabPwd);
    EXPECT_EQ(w.lblKbd->text(), QStringLiteral("Enter the password again!"));
    EXPECT_TRUE(w.lblPassword->text().isEmpty());
    enterOnKeypad(QStringLiteral("24680"));
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);

    // The expected value comes from the same function the window uses, so the test does not depend
    // on how it is computed.
    const quint16 check = PasswordCheckWord(QStringLiteral("24680"));
    ASSERT_TRUE(WaitUntil([&] { return protectionWrites().size() == 2; }, 30000)) << protectionWrites().join(u' ').toStdString();
    // The order matters: the check word (37543) is written first, then the switch (37544) is set
    // to 1.
    EXPECT_EQ(protectionWrites(), (QStringList{QStringLiteral("37543=%1").arg(check), QStringLiteral("37544=1")}));
    EXPECT_TRUE(w.controller().FRequestPWD);
    // The password just set counts as entered, so it is not asked for again straight away.
    EXPECT_TRUE(w.controller().senhaOk);
    EXPECT_TRUE(messages.isEmpty());

    // The controller holds the new check word: a read answers it.
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    waitParameters();
    // The read brings back the check word that was written.
    EXPECT_EQ(w.controller().Hold[12], check);
    w.parameters->OpenEntry(QStringLiteral("protSenha"));
    // The controller is now protected, so the entry offers to switch the protection off.
    EXPECT_EQ(popUp(), w.tabComPwd);
}

TEST_F(UnprotectedWindow, ARepetitionThatDiffersClosesAndWritesNothing)
{
    TTesselSuite &w = *window;
    w.ShowPage(w.TabPar);
    w.parameters->OpenEntry(QStringLiteral("protSenha"));
    click(w.tabSemPwd, "btnEnablePwd");
    enterOnKeypad(QStringLiteral("11111"));
    enterOnKeypad(QStringLiteral("11112"));
    // The second entry differs from the first, so a single message is shown and the protection
    // stays off.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Passwords do not match")});
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
    EXPECT_FALSE(w.controller().FRequestPWD);
    // The test lets some time pass so that any write sent by mistake would reach the recording
    // before it is checked.
    Pump(300);
    EXPECT_TRUE(protectionWrites().isEmpty());

    // Leaving without switching on is just the way back.
    w.parameters->OpenEntry(QStringLiteral("protSenha"));
    click(w.tabSemPwd, "btnSemPwdSair");
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
}
