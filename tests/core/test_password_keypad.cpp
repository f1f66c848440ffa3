/*
 * Tests the password keypad against the fixture's controller and fake Modbus master. Key presses
 * build an entry of at most five digits shown as stars, and OK compares the CRC-16/Modbus check
 * word of the entry with the one in the controller's password register. What follows depends on
 * the keypad's mode: unlocking resumes the read or file open that asked for the password,
 * switching off writes a zero, and a new password needs a second, matching entry before its check
 * word is written and a switch-on follows after a 100 ms timer. Each test judges the outcome by
 * the keypad's signals, the controller's flags and the fake's request log.
 */
#include "ControllerFixture.h"

#include "registers/Password.h"
#include "registers/PasswordKeypad.h"

#include <QSignalSpy>

// The password keypad: typing, the check word, unlocking, switching the
// protection off and on.
namespace {

class PasswordKeypad : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The keypad is made from the controller after the base fixture has set it up, and
        // TearDown drops it before the base fixture tears down, the reverse order.
        keypad = std::make_unique<TPasswordKeypad>(*controller);
    }
    void TearDown() override
    {
        keypad.reset();
        ControllerFixture::TearDown();
    }
    // A controller protected by this password, as identified.
    void protect(const QString &password)
    {
        // The register keeps the check word of the digits, not the digits themselves, so an entry
        // is judged only by its check word.
        controller->Hold[hold::kPassword] = PasswordCheckWord(password);
        // FRequestPWD on with senhaOk off is the state in which ReadAll and OpenParameterFile stop
        // and ask for the password, as the tests below show.
        controller->FRequestPWD = true;
        controller->senhaOk = false;
    }
    void type(const QString &keys)
    {
        // Each character goes in as its code; codes that are not keypad keys return false and
        // leave the entry as it was.
        for (QChar c : keys)
            keypad->Key(c.unicode());
    }
    void enter(const QString &digits)
    {
        type(digits);
        // OK after the digits; with fewer than five digits OK does nothing.
        keypad->Key(TPasswordKeypad::kKeyOk);
    }

    // Rebuilt in every SetUp, so no entry, mode or origin carries over from one test to the next.
    std::unique_ptr<TPasswordKeypad> keypad;
};

} // namespace

// The check word is CRC-16/Modbus taken over the digit characters as bytes; the four expected
// words pin that function for five-digit entries.
TEST(PasswordCheckWord, IsTheCrc16ModbusOfTheDigitCharacters)
{
    EXPECT_EQ(Crc16Modbus("123456789"), 0x4B37); // the published check value
    const struct {
        const char *password;
        quint16 check;
    } cases[] = {{"12345", 0xA471}, {"00000", 0x1F7F}, {"99999", 0xD6B6}, {"54321", 0x8F82}};
    for (const auto &c : cases)
        EXPECT_EQ(PasswordCheckWord(QLatin1String(c.password)), c.check) << c.password;
}

TEST_F(PasswordKeypad, TypingKeepsAtMostFiveDigitsAndShowsStars)
{
    QSignalSpy display(keypad.get(), &TPasswordKeypad::displayChanged);
    keypad->Open(TPasswordKeypad::kUnlock);
    // Six digits typed: the cap of five drops the sixth rather than shifting the entry along.
    type(QStringLiteral("123456"));
    EXPECT_EQ(keypad->FPasswordValue, QStringLiteral("12345")); // the sixth is ignored
    EXPECT_EQ(keypad->Display(), QStringLiteral("*****"));
    // Erase removes only the last digit and emits displayChanged with the shorter star string.
    keypad->Key(TPasswordKeypad::kKeyErase);
    EXPECT_EQ(keypad->FPasswordValue, QStringLiteral("1234"));
    EXPECT_EQ(display.last().at(0).toString(), QStringLiteral("****"));
    // Other keys are no keypad keys.
    for (int code : {int('a'), int(' '), int('/'), int(':'), 27, 0})
        EXPECT_FALSE(keypad->Key(code)) << code;
    // The rejected codes include '/' and ':', the ASCII codes on either side of the digits, and
    // none of them changed the four digits already typed.
    EXPECT_EQ(keypad->FPasswordValue, QStringLiteral("1234"));
    // Erasing an empty display is harmless.
    for (int i = 0; i < 6; ++i)
        keypad->Key(TPasswordKeypad::kKeyErase);
    // Six erases on four digits: the last two find the entry already empty and leave it empty.
    EXPECT_TRUE(keypad->FPasswordValue.isEmpty());
}

TEST_F(PasswordKeypad, OkActsOnlyWithFiveDigits)
{
    identify();
    protect(QStringLiteral("12345"));
    keypad->Open(TPasswordKeypad::kUnlock);
    QSignalSpy wrong(keypad.get(), &TPasswordKeypad::wrongPassword);
    QSignalSpy back(keypad.get(), &TPasswordKeypad::back);
    // With four digits the entry is kept, so the user can still add the fifth; no signal fires and
    // nothing goes out on the link.
    enter(QStringLiteral("1234"));
    EXPECT_EQ(keypad->FPasswordValue, QStringLiteral("1234"));
    EXPECT_EQ(wrong.count(), 0);
    EXPECT_EQ(back.count(), 0);
    EXPECT_FALSE(controller->senhaOk);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(PasswordKeypad, AWrongPasswordKeepsTheKeypadAndCanBeRetried)
{
    identify();
    protect(QStringLiteral("12345"));
    // Editing off and a read origin are set so the checks can show that wrong entries neither
    // enable editing nor resume the read.
    controller->editEnabled = false;
    keypad->FOrigin = TPasswordKeypad::kOriginRead;
    keypad->Open(TPasswordKeypad::kUnlock);
    QSignalSpy wrong(keypad.get(), &TPasswordKeypad::wrongPassword);
    QSignalSpy back(keypad.get(), &TPasswordKeypad::back);
    QSignalSpy resumed(keypad.get(), &TPasswordKeypad::readResumed);
    for (const char *attempt : {"54321", "12346", "00000"})
        enter(QLatin1String(attempt));
    // Each wrong OK emits wrongPassword once and empties the entry, while the mode stays kUnlock,
    // so another try needs no reopening.
    EXPECT_EQ(wrong.count(), 3);
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(resumed.count(), 0);
    EXPECT_TRUE(keypad->FPasswordValue.isEmpty()); // emptied after every OK
    EXPECT_EQ(keypad->MotivoPwd, TPasswordKeypad::kUnlock);
    EXPECT_FALSE(controller->senhaOk);
    EXPECT_FALSE(controller->editEnabled);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(PasswordKeypad, TheRightPasswordGoesOnWithTheReadThatAskedForIt)
{
    identify();
    protect(QStringLiteral("12345"));
    QSignalSpy asked(controller.get(), &TController::passwordRequired);
    // On a protected controller that is not unlocked, ReadAll sends nothing, emits
    // passwordRequired and records the read as the keypad's origin.
    EXPECT_EQ(controller->ReadAll(), TReadOutcome::PasswordRequired);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(keypad->FOrigin, TPasswordKeypad::kOriginRead);
    EXPECT_TRUE(fake->requests.isEmpty());

    keypad->Open(TPasswordKeypad::kUnlock);
    QSignalSpy back(keypad.get(), &TPasswordKeypad::back);
    QSignalSpy resumed(keypad.get(), &TPasswordKeypad::readResumed);
    QSignalSpy file(keypad.get(), &TPasswordKeypad::fileOpenResumed);
    // The right digits set senhaOk and editEnabled, emit back to close the keypad, and resume the
    // read through readResumed, whose argument is the outcome of that read.
    enter(QStringLiteral("12345"));
    EXPECT_TRUE(controller->senhaOk);
    EXPECT_TRUE(controller->editEnabled);
    EXPECT_EQ(back.count(), 1);
    ASSERT_EQ(resumed.count(), 1);
    EXPECT_EQ(resumed.at(0).at(0).value<TReadOutcome>(), TReadOutcome::Started);
    EXPECT_EQ(file.count(), 0);
    EXPECT_EQ(log(), QStringList{QStringLiteral("3:10001:25")}); // the read starts as the header button's
}

TEST_F(PasswordKeypad, TheRightPasswordLetsAParameterFileBeChosen)
{
    identify();
    protect(QStringLiteral("24680"));
    QString error;
    // The path does not exist, yet the outcome is PasswordRequired rather than a file error: the
    // password is checked before the file, and kOriginFile is recorded.
    EXPECT_EQ(controller->OpenParameterFile(QStringLiteral("/nonexistent.par"), &error),
              TFileOutcome::PasswordRequired);
    EXPECT_EQ(keypad->FOrigin, TPasswordKeypad::kOriginFile);
    keypad->Open(TPasswordKeypad::kUnlock);
    QSignalSpy resumed(keypad.get(), &TPasswordKeypad::readResumed);
    QSignalSpy file(keypad.get(), &TPasswordKeypad::fileOpenResumed);
    enter(QStringLiteral("24680"));
    // A file origin resumes only through fileOpenResumed, and the keypad itself sends no request.
    EXPECT_EQ(file.count(), 1);
    EXPECT_EQ(resumed.count(), 0);
    EXPECT_TRUE(controller->senhaOk);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(PasswordKeypad, SwitchingOffNeedsTheCurrentPassword)
{
    struct Case {
        bool linked;
        const char *typed;
        bool off;
        QStringList writes;
    };
    // Each case gives whether a link is up, the digits typed, whether protection ends, and the
    // writes expected; a right entry on a link writes a single 0 to register 37545.
    const Case cases[] = {
        {true, "12345", true, {QStringLiteral("6:37545:1=0")}},
        {true, "12344", false, {}},
        {false, "12345", true, {}}, // without a link only the local state follows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Identification runs only while the link is down, so the second linked case reuses the
        // link of the first, and the unlinked case shuts it down.
        if (c.linked && !link->Active())
            identify();
        if (!c.linked)
            link->Shutdown();
        fake->clearLog();
        protect(QStringLiteral("12345"));
        // The controller starts unlocked but not editable, so the checks show a right entry
        // clearing senhaOk and FRequestPWD and enabling editing.
        controller->senhaOk = true;
        controller->editEnabled = false;
        keypad->Open(TPasswordKeypad::kSwitchOff);
        EXPECT_EQ(keypad->PromptKey(), QStringLiteral("Entre com a senha!"));
        QSignalSpy wrong(keypad.get(), &TPasswordKeypad::wrongPassword);
        QSignalSpy back(keypad.get(), &TPasswordKeypad::back);
        enter(QLatin1String(c.typed));
        EXPECT_EQ(log(), c.writes);
        EXPECT_EQ(back.count(), c.off ? 1 : 0);
        EXPECT_EQ(wrong.count(), c.off ? 0 : 1);
        // A wrong entry keeps the stored check word; a right one zeroes it, with or without a
        // link.
        EXPECT_EQ(controller->Hold[hold::kPassword], c.off ? 0 : PasswordCheckWord(QStringLiteral("12345")));
        EXPECT_EQ(controller->FRequestPWD, !c.off);
        EXPECT_EQ(controller->senhaOk, !c.off);
        EXPECT_EQ(controller->editEnabled, c.off);
    }
}

TEST_F(PasswordKeypad, ANewPasswordIsWrittenThenSwitchedOnAfterAPause)
{
    identify();
    keypad->Open(TPasswordKeypad::kNewPassword);
    EXPECT_EQ(keypad->PromptKey(), QStringLiteral("Entre com a nova senha!"));
    QSignalSpy prompt(keypad.get(), &TPasswordKeypad::promptChanged);
    QSignalSpy back(keypad.get(), &TPasswordKeypad::back);
    // The first entry only moves the mode to kRepeatPassword, keeps the digits in Senha1 and
    // empties the display for the repeat; nothing is sent yet.
    enter(QStringLiteral("13579"));
    EXPECT_EQ(keypad->MotivoPwd, TPasswordKeypad::kRepeatPassword);
    EXPECT_EQ(keypad->Senha1, QStringLiteral("13579"));
    ASSERT_EQ(prompt.count(), 1);
    EXPECT_EQ(prompt.at(0).at(0).toString(), QStringLiteral("Entre com a senha novamente!"));
    EXPECT_TRUE(keypad->Display().isEmpty());
    EXPECT_TRUE(fake->requests.isEmpty());
    EXPECT_EQ(back.count(), 0);

    // The matching repeat writes the check word to register 37543 at once and arms switchOnDelay;
    // back, senhaOk, FRequestPWD and the stored register change immediately.
    enter(QStringLiteral("13579"));
    const quint16 check = PasswordCheckWord(QStringLiteral("13579"));
    // The check word goes at once, the switch-on only after the pause.
    EXPECT_EQ(log(), QStringList{QStringLiteral("6:37543:1=%1").arg(check)});
    EXPECT_TRUE(keypad->switchOnDelay.isActive());
    EXPECT_EQ(keypad->switchOnDelay.interval(), 100);
    EXPECT_EQ(back.count(), 1);
    EXPECT_TRUE(controller->senhaOk);
    EXPECT_TRUE(controller->FRequestPWD);
    EXPECT_EQ(controller->Hold[hold::kPassword], check);
    // WaitUntil runs the event loop until the timer has fired and the second write, a 1 to
    // register 37544, is logged.
    ASSERT_TRUE(WaitUntil([&] { return fake->requests.size() == 2; }, 30000));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("6:37543:1=%1").arg(check), QStringLiteral("6:37544:1=1")}));
}

TEST_F(PasswordKeypad, ARepetitionThatDiffersWritesNothingAndCloses)
{
    identify();
    // senhaOk starts on so the test can show a differing repeat clearing it.
    controller->senhaOk = true;
    keypad->Open(TPasswordKeypad::kNewPassword);
    QSignalSpy differ(keypad.get(), &TPasswordKeypad::passwordsDiffer);
    QSignalSpy back(keypad.get(), &TPasswordKeypad::back);
    enter(QStringLiteral("11111"));
    enter(QStringLiteral("11112"));
    // A mismatch emits passwordsDiffer and back, clears senhaOk and FRequestPWD and leaves the
    // register at 0.
    EXPECT_EQ(differ.count(), 1);
    EXPECT_EQ(back.count(), 1);
    EXPECT_FALSE(controller->senhaOk);
    EXPECT_FALSE(controller->FRequestPWD);
    EXPECT_EQ(controller->Hold[hold::kPassword], 0);
    // Pump outlasts the 100 ms switch-on delay, so a timer armed by mistake would show up as a
    // request.
    Pump(150);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(PasswordKeypad, WithoutALinkANewPasswordIsNotTakenAndTheKeypadStays)
{
    // No identify here, so the controller has no link.
    ASSERT_FALSE(controller->Active());
    keypad->Open(TPasswordKeypad::kNewPassword);
    QSignalSpy back(keypad.get(), &TPasswordKeypad::back);
    enter(QStringLiteral("22222"));
    // Without a link the matching repeat is not taken: the mode stays kRepeatPassword with an
    // empty entry, no timer runs, nothing is stored and the keypad stays open.
    enter(QStringLiteral("22222"));
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(keypad->MotivoPwd, TPasswordKeypad::kRepeatPassword);
    EXPECT_TRUE(keypad->FPasswordValue.isEmpty());
    EXPECT_FALSE(keypad->switchOnDelay.isActive());
    EXPECT_FALSE(controller->FRequestPWD);
    EXPECT_FALSE(controller->senhaOk);
    EXPECT_EQ(controller->Hold[hold::kPassword], 0);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(PasswordKeypad, OpeningStartsAFreshEntryWithItsPrompt)
{
    const struct {
        int motivo;
        const char *prompt;
    } cases[] = {{TPasswordKeypad::kUnlock, "Entre com a senha!"},
                 {TPasswordKeypad::kSwitchOff, "Entre com a senha!"},
                 {TPasswordKeypad::kNewPassword, "Entre com a nova senha!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.motivo);
        // Leftover digits and a first entry are planted before every Open, which must clear both,
        // set the mode and emit its prompt exactly once.
        type(QStringLiteral("987"));
        keypad->Senha1 = QStringLiteral("98765");
        QSignalSpy prompt(keypad.get(), &TPasswordKeypad::promptChanged);
        keypad->Open(c.motivo);
        EXPECT_EQ(keypad->MotivoPwd, c.motivo);
        EXPECT_TRUE(keypad->FPasswordValue.isEmpty());
        EXPECT_TRUE(keypad->Senha1.isEmpty());
        ASSERT_EQ(prompt.count(), 1);
        EXPECT_EQ(prompt.at(0).at(0).toString(), QString::fromUtf8(c.prompt));
    }
}
