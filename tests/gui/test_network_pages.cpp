// The Wi-Fi and SNMP pages: the scan list (injected scanner, never the
// machine's Wi-Fi), the address fields' typing and checking rules, DHCP,
// and every write against a simulated controller, register by register.
#include "PageTestSupport.h"

#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/NeoDialog.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "network/NetworkPages.h"
#include "network/NetworkSettings.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "registers/RegisterText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Scanner that returns the same fixed result on every Scan() and counts its calls through the
// optional pointer. The tests install it so that no real Wi-Fi scan runs on the test machine.
class TFixedScanner : public TWifiScanner {
public:
    // The counter is optional: with no pointer, calls go uncounted. When a pointer is given, the
    // caller's int must outlive the scanner.
    explicit TFixedScanner(TWifiScanResult result, int *calls = nullptr) : m_result(std::move(result)), m_calls(calls) {}
    TWifiScanResult Scan() override
    {
        if (m_calls)
            ++*m_calls;
        return m_result;
    }
private:
    TWifiScanResult m_result;
    int *m_calls;
};

// Lists the dialogs still open under root, oldest first, in the order findChildren returns them.
// Dialogs pressed by PressOk are marked "closedByTest" and skipped, so one that lingers until its
// deferred deletion runs is not counted again.
QList<TNeoDialog *> Dialogs(QWidget *root)
{
    QList<TNeoDialog *> open;
    for (TNeoDialog *d : root->findChildren<TNeoDialog *>())
        if (d->property("closedByTest").toBool() == false)
            open << d;
    return open;
}

// Presses OK on the newest dialog over root and lets it go.
void PressOk(QWidget *root)
{
    // The newest dialog is last, so with two stacked dialogs the top one is answered first. An
    // empty list fails the calling test at this point.
    const QList<TNeoDialog *> open = Dialogs(root);
    ASSERT_FALSE(open.isEmpty());
    TNeoDialog *d = open.last();
    // The mark is set before the click, so the dialog drops out of Dialogs() even if it outlives
    // the flush below.
    d->setProperty("closedByTest", true);
    auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("FBtnOK"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    // Runs the queued deletions right away, so the pressed dialog is gone before the test checks
    // the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Replaces a line edit's text through key events, not setText. The page's per-key typing rules
// then see every character, as they would when a user types.
void TypeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // Select-all and then Backspace clears the field through the same key handling the page uses.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// ---- page rules, on a fake link ---------------------------------------------------

class NetworkPages : public PageScreenFixture {
protected:
    // Registers only the network pages on the screen, so the Wi-Fi and SNMP pages are the only
    // pages the fixture finds.
    void registerPages(TParameterScreen &s, TController &c) override { RegisterNetworkPages(s, c); }
    void SetUp() override
    {
        PageScreenFixture::SetUp();
        screen->resize(1200, 800);
        // Each lookup relies on exactly one page of its type being under the screen. findChild
        // returns the first one it meets.
        wifi = screen->findChild<TWifiPage *>();
        snmp = screen->findChild<TSnmpPage *>();
        ASSERT_NE(wifi, nullptr);
        ASSERT_NE(snmp, nullptr);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    // Messages of the dialogs still open over the screen, oldest first. An empty list means no
    // dialog is showing.
    QStringList dialogTexts() const
    {
        QStringList out;
        for (TNeoDialog *d : Dialogs(screen.get()))
            out << d->message();
        return out;
    }
    // Texts of the Wi-Fi list's entries in order. Reading them doesn't change the current index.
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < wifi->cbWifiList->count(); ++i)
            out << wifi->cbWifiList->itemText(i);
        return out;
    }

    TWifiPage *wifi = nullptr;
    TSnmpPage *snmp = nullptr;
};

TEST_F(NetworkPages, OpeningTheWifiPageClearsAndReadsTheAddresses)
{
    identify();
    // The nine words from 32100 are set so that the read fills the four address fields with the
    // texts checked below. The ninth word, 32108, is the mode each case sets.
    regs[32100] = 256;
    regs[32101] = 10;
    regs[32102] = 255;
    regs[32103] = 65535;
    regs[32104] = 65024;
    regs[32105] = 10;
    regs[32106] = 2056;
    regs[32107] = 2056;
    wifi->edtSSID->setText(QStringLiteral("old"));
    wifi->edtPassword->setText(QStringLiteral("old"));
    wifi->btnReset->show();
    struct Case {
        quint16 mode;
        bool dhcp;
    };
    // Mode 20 must leave DHCP off, and both 40 and 7 must turn it on. Every pass reopens the page
    // on the same old field contents.
    for (const Case c : {Case{20, false}, Case{40, true}, Case{7, true}}) {
        SCOPED_TRACE(c.mode);
        regs[32108] = c.mode;
        screen->OpenEntry(QStringLiteral("Skyhold"));
        EXPECT_EQ(screen->tabParam->currentWidget(), screen->staticPages.value(QStringLiteral("tabWifi")));
        EXPECT_TRUE(wifi->edtSSID->text().isEmpty());
        EXPECT_TRUE(wifi->edtPassword->text().isEmpty());
        EXPECT_TRUE(wifi->btnReset->isHidden());
        // Opening the page must issue exactly one read: nine words starting at 32100.
        EXPECT_EQ(log(), QStringList{QStringLiteral("3:32100:9")});
        answerAll();
        // Clears the log so the next pass sees only its own read.
        fake->clearLog();
        EXPECT_EQ(wifi->EditIP->text(), QStringLiteral("10.0.0.1"));
        EXPECT_EQ(wifi->EditMask->text(), QStringLiteral("255.255.255.0"));
        EXPECT_EQ(wifi->EditGateway->text(), QStringLiteral("10.0.0.254"));
        EXPECT_EQ(wifi->EditDNS->text(), QStringLiteral("8.8.8.8"));
        EXPECT_EQ(wifi->dhcp->isChecked(), c.dhcp);
        // The fixed-address group is enabled only while DHCP is off.
        EXPECT_EQ(wifi->LayIpFixo->isEnabled(), !c.dhcp);
    }
    // The user's box follows too.
    wifi->dhcp->setChecked(false);
    EXPECT_TRUE(wifi->LayIpFixo->isEnabled());
    wifi->dhcp->setChecked(true);
    EXPECT_FALSE(wifi->LayIpFixo->isEnabled());
}

TEST_F(NetworkPages, TheWholeWifiPageFollowsTheEditLock)
{
    // The whole page's enabled state is taken from editEnabled when the entry opens, so each check
    // reopens the entry.
    controller->editEnabled = false;
    screen->OpenEntry(QStringLiteral("Skyhold"));
    EXPECT_FALSE(wifi->Layout53->isEnabled());
    controller->editEnabled = true;
    screen->OpenEntry(QStringLiteral("Skyhold"));
    EXPECT_TRUE(wifi->Layout53->isEnabled());
}

TEST_F(NetworkPages, ScanFillsTheListWithoutTouchingTheNameField)
{
    int calls = 0;
    // The fixed result has two network names and no error text. The call counter proves the Scan
    // button ran exactly one scan.
    wifi->settings().setScanner(std::make_unique<TFixedScanner>(
        TWifiScanResult{{QStringLiteral("Casa"), QStringLiteral("Oficina")}, {}}, &calls));
    screen->OpenEntry(QStringLiteral("Skyhold"));
    wifi->edtSSID->setText(QStringLiteral("typed"));
    wifi->edtPassword->setText(QStringLiteral("secret"));
    QTest::mouseClick(wifi->btnScan, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(items(), (QStringList{QStringLiteral("Casa"), QStringLiteral("Oficina")}));
    // After a scan the first network is current. The name and password fields are still empty,
    // even though text was typed before the scan.
    EXPECT_EQ(wifi->cbWifiList->currentIndex(), 0);
    // The first entry is selected with the handler detached: the name field stays empty.
    EXPECT_TRUE(wifi->edtSSID->text().isEmpty());
    EXPECT_TRUE(wifi->edtPassword->text().isEmpty());
    EXPECT_TRUE(wifi->btnScan->isEnabled());
    EXPECT_TRUE(wifi->lblScanNote->isHidden());

    // Choosing a network gives its name; so does closing the list.
    wifi->cbWifiList->setCurrentIndex(1);
    EXPECT_EQ(wifi->edtSSID->text(), QStringLiteral("Oficina"));
    wifi->edtSSID->setText(QStringLiteral("x"));
    // Opening and closing the list puts the chosen network's name back into the field, over the
    // "x" typed just before.
    wifi->cbWifiList->showPopup();
    wifi->cbWifiList->hidePopup();
    EXPECT_EQ(wifi->edtSSID->text(), QStringLiteral("Oficina"));

    // A wheel turn over the closed list changes nothing.
    const QPoint centre = wifi->cbWifiList->rect().center();
    // A downward wheel step of 120 over the closed list. Pump lets any queued handling run before
    // the index is checked.
    QWheelEvent wheel(centre, wifi->cbWifiList->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(wifi->cbWifiList, &wheel);
    Pump(20);
    EXPECT_EQ(wifi->cbWifiList->currentIndex(), 1);

    // Opening the page again empties the list.
    screen->OpenEntry(QStringLiteral("Skyhold"));
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(NetworkPages, AScanThatCannotRunLeavesAnEmptyListAndSaysWhy)
{
    // A result with no networks and an error text stands in for a machine where the scan tool is
    // missing.
    wifi->settings().setScanner(
        std::make_unique<TFixedScanner>(TWifiScanResult{{}, QStringLiteral("nmcli (NetworkManager) is not installed")}));
    screen->OpenEntry(QStringLiteral("Skyhold"));
    // Calls the click handler directly. The outcome must not depend on a mouse event reaching the
    // button.
    wifi->btnScanClick();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(wifi->lblScanNote->isHidden());
    EXPECT_EQ(wifi->lblScanNote->text(),
              Traduzir(QStringLiteral("Não foi possível buscar redes Wi-Fi neste computador.")));
    // The scanner's own error text goes into the tooltip. The label shows only the translated
    // general sentence.
    EXPECT_TRUE(wifi->lblScanNote->toolTip().contains(QStringLiteral("nmcli")));
    EXPECT_TRUE(wifi->btnScan->isEnabled());
}

TEST_F(NetworkPages, AddressFieldsTypingRule)
{
    screen->OpenEntry(QStringLiteral("Skyhold"));
    wifi->dhcp->setChecked(false);
    struct Case {
        const char *keys;
        const char *text;
    };
    // Typing rules: a second dot in a row is dropped, a fourth dot is refused, and a leading dot
    // is ignored. So "1..2" becomes "1.2" and ".5" becomes "5".
    const Case cases[] = {
        {"1..2", "1.2"},
        {"1.2.3.4.", "1.2.3.4"},
        {".5", "5"},
    };
    // The rules are checked on an address field of each page and on the SNMP read community field.
    for (QLineEdit *field : {wifi->EditIP, snmp->EditIpServ, snmp->txtCommRead}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // The SNMP fields sit in laySnmp, which is disabled while SNMP is off. Enabling it lets
        // their key events through.
        snmp->laySnmp->setEnabled(true);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.keys);
            TypeInto(field, QString::fromUtf8(c.keys));
            EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
        }
        field->clear();
        // Clearing the text and the focus before the next field keeps a focus-out check on this
        // field from opening a dialog.
        field->clearFocus();
    }
    EXPECT_EQ(wifi->EditIP->maxLength(), 15);
    EXPECT_EQ(wifi->edtSSID->maxLength(), 32);
    EXPECT_EQ(wifi->edtPassword->maxLength(), 32);
    EXPECT_EQ(snmp->edtIdentEquip->maxLength(), 60);
    EXPECT_EQ(snmp->txtCommWrite->maxLength(), 30);
}

TEST_F(NetworkPages, AFaultyAddressSaysDadoInvalidoAndTakesTheFocusBack)
{
    screen->OpenEntry(QStringLiteral("Skyhold"));
    wifi->dhcp->setChecked(false);
    TypeInto(wifi->EditMask, QStringLiteral("300.1.1.1"));
    // Return triggers the check: 300 is out of range for a byte, so the mask field is refused.
    QTest::keyClick(wifi->EditMask, Qt::Key_Return);
    EXPECT_EQ(dialogTexts(), QStringList{Traduzir(QStringLiteral("Dado inválido"))});
    EXPECT_EQ(Dialogs(screen.get()).first()->title(), QStringLiteral("Tessel Suite"));
    PressOk(screen.get());
    EXPECT_TRUE(dialogTexts().isEmpty());
    // Pressing OK gives the focus back to the refused field so the user can correct it.
    EXPECT_TRUE(wifi->EditMask->hasFocus());

    // A valid or empty address says nothing.
    for (const char *text : {"192.168.0.1", ""}) {
        TypeInto(wifi->EditMask, QString::fromUtf8(text));
        QTest::keyClick(wifi->EditMask, Qt::Key_Return);
        EXPECT_TRUE(dialogTexts().isEmpty()) << text;
    }
}

TEST_F(NetworkPages, EnteringAnAddressFieldHidesTheRestartButton)
{
    screen->OpenEntry(QStringLiteral("Skyhold"));
    wifi->dhcp->setChecked(false);
    // The restart button is shown first, so the check proves that taking focus on the gateway
    // field hides it.
    wifi->btnReset->show();
    wifi->EditGateway->setFocus();
    EXPECT_TRUE(wifi->btnReset->isHidden());
}

TEST_F(NetworkPages, SnmpRepliesFillThePage)
{
    identify();
    // Writes a text's register encoding into the fake registers, starting at the given address.
    const auto put = [&](quint16 at, const char *text) {
        const TRegisterValues t = EncodeTextToRegisters(QString::fromUtf8(text));
        for (int i = 0; i < t.size(); ++i)
            regs[at + i] = t[i];
    };
    put(3240, "Sala 1");
    put(3270, "leitura");
    put(3285, "escrita");
    // The five words at 32109 fill the trap server's address, both ports and the enable box. The
    // fifth word is 0, the same word the write test below sends with SNMP turned off.
    const TRegisterValues server{2561, 43200, 1161, 1162, 0};
    for (int i = 0; i < 5; ++i)
        regs[32109 + i] = server[i];
    // The community placeholders are set before the page has read anything.
    EXPECT_EQ(snmp->txtCommRead->placeholderText(), QStringLiteral("public"));
    EXPECT_EQ(snmp->txtCommWrite->placeholderText(), QStringLiteral("private"));
    screen->OpenEntry(QStringLiteral("SNMP"));
    EXPECT_TRUE(screen->telaSnmp);
    // Opening the SNMP entry issues one read: 30 words starting at 3240.
    EXPECT_EQ(log(), QStringList{QStringLiteral("3:3240:30")});
    answerAll();
    EXPECT_EQ(snmp->edtIdentEquip->text(), QStringLiteral("Sala 1"));
    EXPECT_EQ(snmp->edtIdentEquip->cursorPosition(), 0); // a long name shows its start
    EXPECT_EQ(snmp->EditIpServ->text(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(snmp->agentPort->value(), 1161);
    EXPECT_EQ(snmp->TrapPort->value(), 1162);
    EXPECT_FALSE(snmp->enSnmp->isChecked());
    // With SNMP off, the whole group of settings is disabled until the box is checked.
    EXPECT_FALSE(snmp->laySnmp->isEnabled());
    EXPECT_EQ(snmp->txtCommRead->text(), QStringLiteral("leitura"));
    EXPECT_EQ(snmp->txtCommWrite->text(), QStringLiteral("escrita"));
    snmp->enSnmp->setChecked(true);
    EXPECT_TRUE(snmp->laySnmp->isEnabled());
}

// ---- writes, against a simulated controller ----------------------------------------

class NetworkWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // Starts the simulated controller as the dark-display model, with recording turned on so
        // writes() can read every request it got.
        ASSERT_TRUE(sim.start(sim.recordOption() + QStringList{QStringLiteral("--model"), QStringLiteral("TesselE"),
                                                               QStringLiteral("--dark")}))
            << sim.error().toStdString();
        // Settings go to a temporary folder, so the user's real configuration is never read or
        // written.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // The application looks for serial ports only in this variable, so it finds just the
        // simulator's port.
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
        window = std::make_unique<TTesselSuite>();
        window->show();
        // Waits until the link has found the controller, then until a read at 5080 shows up in the
        // recording. Only then is the window's first round of reads known to have reached the
        // simulator.
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return recordedText().contains(QStringLiteral("\"start\":5080")); }, 30000));
        Pump(50);
        wifi = window->parameters->findChild<TWifiPage *>();
        snmp = window->parameters->findChild<TSnmpPage *>();
        ASSERT_NE(wifi, nullptr);
        ASSERT_NE(snmp, nullptr);
        // Puts an empty fixed scanner in place, so the Wi-Fi page never runs a real scan.
        wifi->settings().setScanner(std::make_unique<TFixedScanner>(TWifiScanResult{}));
    }
    void TearDown() override
    {
        // The window is destroyed before the deferred deletions are flushed, so its dialogs and
        // pages are freed inside this test.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    QString recordedText() const { return sim.recorded().join(u'\n'); }
    // Writes (function 6 or 16) to the network registers, as "f:start=v,v,...".
    QStringList writes() const
    {
        QStringList out;
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            const int f = o.value(QStringLiteral("f")).toInt();
            const int start = o.value(QStringLiteral("start")).toInt();
            if (f != 6 && f != 16)
                continue;
            QStringList values;
            for (const QJsonValue v : o.value(QStringLiteral("values")).toArray())
                values << QString::number(v.toInt());
            const QString w = QStringLiteral("%1:%2=%3").arg(f).arg(start).arg(values.join(u','));
            // The command register only for the restart: the heartbeat and language go there too.
            if (start == 19108 && values != QStringList{QStringLiteral("55449")})
                continue;
            // Kept: the credentials and addresses from 29000 up, the SNMP text blocks from 3240 to
            // 3299, and the restart command.
            if (start >= 29000 || (start >= 3240 && start < 3300) || start == 19108)
                out << w;
        }
        return out;
    }
    // Dialogs open over the parameters' top-level window, so every dialog lookup searches from
    // there.
    QWidget *root() const { return window->parameters->window(); }
    void openWifi()
    {
        QTreeWidgetItem *entry = window->parameters->entry(QStringLiteral("Skyhold"));
        ASSERT_NE(entry, nullptr);
        // The entry is on for the dark-display variant once the store is this controller's: read it,
        // as a technician does, rather than racing the first change-detection tick.
        ASSERT_EQ(window->controller().ReadAll(), TReadOutcome::Started);
        ASSERT_TRUE(WaitUntil([&] { return window->controller().loaded; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return !entry->isDisabled(); }, 30000));
        window->parameters->OpenEntry(QStringLiteral("Skyhold"));
        ASSERT_TRUE(WaitUntil([&] { return wifi->EditIP->text() == QStringLiteral("192.168.1.50"); }, 30000));
    }

    SimProcess sim;
    QTemporaryDir config;
    std::unique_ptr<TTesselSuite> window;
    TWifiPage *wifi = nullptr;
    TSnmpPage *snmp = nullptr;
};

TEST_F(NetworkWindow, CredentialsAreWrittenAt29000)
{
    openWifi();
    // No network name: refused with a word, nothing written (the first write below is the good one).
    for (const QString &empty : {QString(), QStringLiteral("   ")}) {
        wifi->edtSSID->setText(empty);
        wifi->edtPassword->setText(QStringLiteral("senha123"));
        QTest::mouseClick(wifi->Button18, Qt::LeftButton);
        ASSERT_EQ(Dialogs(root()).size(), 1);
        EXPECT_EQ(Dialogs(root()).first()->message(), Traduzir(QStringLiteral("Informe o nome da rede Wi-Fi.")));
        PressOk(root());
    }
    wifi->edtSSID->setText(QStringLiteral("Casa"));
    wifi->edtPassword->setText(QStringLiteral("senha123"));
    QTest::mouseClick(wifi->Button18, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !writes().isEmpty(); }, 30000));
    const QString w = writes().first();
    ASSERT_TRUE(w.startsWith(QStringLiteral("16:29000="))) << w.toStdString();
    QStringList values = w.section(u'=', 1).split(u',');
    // The credentials go in one write of 40 words. The name fills the first 20 words, and the
    // password starts at word 20, as the "se" check shows.
    ASSERT_EQ(values.size(), 40);
    TRegisterValues regs;
    for (const QString &v : values)
        regs << quint16(v.toUInt());
    // The written words must match the encoder's output for the same name and password exactly.
    EXPECT_EQ(regs, network::EncodeWifiCredentials(QStringLiteral("Casa"), QStringLiteral("senha123")));
    EXPECT_EQ(regs.at(0), 0x4361); // "Ca"
    EXPECT_EQ(regs.at(2), 0x2020); // spaces after the name
    EXPECT_EQ(regs.at(20), 0x7365); // "se"
}

TEST_F(NetworkWindow, ApplyWritesNineWordsThenTheRestartIsOffered)
{
    openWifi();
    wifi->EditIP->setText(QStringLiteral("10.0.0.1"));
    wifi->EditMask->setText(QStringLiteral("255.255.255.0"));
    wifi->EditGateway->setText(QStringLiteral("10.0.0.254"));
    wifi->EditDNS->setText(QStringLiteral("8.8.8.8"));
    // With DHCP checked the ninth written word is 40, the same mode the read test treats as DHCP
    // on.
    wifi->dhcp->setChecked(true);
    QTest::mouseClick(wifi->SendWifiCfg, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !writes().isEmpty(); }, 30000));
    EXPECT_EQ(writes(), QStringList{QStringLiteral("16:32100=256,10,255,65535,65024,10,2056,2056,40")});
    ASSERT_EQ(Dialogs(root()).size(), 1);
    EXPECT_EQ(Dialogs(root()).first()->message(),
              Traduzir(QStringLiteral("Reinicie o controlador para que as alterações tenham efeito!")));
    // The restart button stays hidden while the notice is open and appears only after OK is
    // pressed.
    EXPECT_TRUE(wifi->btnReset->isHidden());
    PressOk(root());
    EXPECT_FALSE(wifi->btnReset->isHidden());
    // Pressing restart hides the button again and sends a single write of 55449 to the command
    // register.
    QTest::mouseClick(wifi->btnReset, Qt::LeftButton);
    EXPECT_TRUE(wifi->btnReset->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return writes().size() == 2; }, 30000));
    EXPECT_EQ(writes().at(1), QStringLiteral("6:19108=55449"));
}

TEST_F(NetworkWindow, AFaultyAddressIsRefusedAndNothingIsWritten)
{
    openWifi();
    struct Case {
        QLineEdit *field;
        const char *value;
        const char *message;
    };
    // One faulty value per field, each with the message for its own field. A mask missing a byte
    // and a mask with a gap are both refused, and an empty DNS is refused too.
    const Case cases[] = {
        {wifi->EditIP, "256.1.1.1", "IP inválido"},
        {wifi->EditMask, "255.255.255", "Máscara de rede inválida"},
        {wifi->EditMask, "255.0.255.0", "Máscara de rede inválida"},
        {wifi->EditGateway, "10.0.0", "Gateway inválido"},
        {wifi->EditDNS, "", "DNS inválido"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QString before = c.field->text();
        c.field->setText(QString::fromUtf8(c.value));
        QTest::mouseClick(wifi->SendWifiCfg, Qt::LeftButton);
        ASSERT_EQ(Dialogs(root()).size(), 1);
        EXPECT_EQ(Dialogs(root()).first()->message(), Traduzir(QString::fromUtf8(c.message)));
        PressOk(root());
        EXPECT_TRUE(wifi->btnReset->isHidden());
        // Putting the old text back means the next case finds only its own field faulty.
        c.field->setText(before);
    }
    // A heartbeat later, still nothing written.
    Pump(1200);
    EXPECT_TRUE(writes().isEmpty()) << writes().join(u' ').toStdString();
}

TEST_F(NetworkWindow, SnmpApplyWritesTheChainInOrder)
{
    // This test doesn't call openWifi. It waits only for the SNMP entry to be enabled before
    // opening it.
    QTreeWidgetItem *entry = window->parameters->entry(QStringLiteral("SNMP"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !entry->isDisabled(); }, 30000));
    window->parameters->OpenEntry(QStringLiteral("SNMP"));
    ASSERT_TRUE(WaitUntil([&] { return snmp->txtCommWrite->text() == QStringLiteral("private"); }, 30000));
    EXPECT_EQ(snmp->edtIdentEquip->text(), QStringLiteral("Grupo Gerador - Sala de Máquinas"));
    EXPECT_EQ(snmp->EditIpServ->text(), QStringLiteral("192.168.1.10"));
    EXPECT_TRUE(snmp->enSnmp->isChecked());

    snmp->edtIdentEquip->setText(QStringLiteral("GG1"));
    snmp->EditIpServ->setText(QStringLiteral("10.0.0.5"));
    snmp->agentPort->setValue(1161);
    snmp->TrapPort->setValue(1162);
    snmp->enSnmp->setChecked(false);
    snmp->txtCommRead->setText(QStringLiteral("ler"));
    snmp->txtCommWrite->setText(QStringLiteral("gravar"));
    QTest::mouseClick(snmp->sendSnmp, Qt::LeftButton);
    // The four writes must come out in this order: identification, server words, read community,
    // write community.
    ASSERT_TRUE(WaitUntil([&] { return writes().size() == 4; }, 30000)) << writes().join(u' ').toStdString();
    // Text is packed two characters per word, high byte first. "GG1" and "ler" have an odd length
    // and end in a zero low byte, while the even-length "gravar" gets a whole zero word after it.
    EXPECT_EQ(writes(), (QStringList{
                            QStringLiteral("16:3240=%1,%2").arg(0x4747).arg(0x3100),        // "GG1"
                            QStringLiteral("16:32109=1280,10,1161,1162,0"),                 // 10.0.0.5
                            QStringLiteral("16:3270=%1,%2").arg(0x6C65).arg(0x7200),        // "ler"
                            QStringLiteral("16:3285=%1,%2,%3,0").arg(0x6772).arg(0x6176).arg(0x6172), // "gravar", ended
                        }));
    // Read back, the page shows what was sent.
    window->parameters->OpenEntry(QStringLiteral("SNMP"));
    // After reopening, waits for a fresh read of the write-community block, so the fields are
    // checked against values read back, not the typed ones.
    ASSERT_TRUE(WaitUntil([&] { return recordedText().count(QStringLiteral("\"start\":3285")) >= 3; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return snmp->txtCommWrite->text() == QStringLiteral("gravar"); }, 30000));
    EXPECT_EQ(snmp->edtIdentEquip->text(), QStringLiteral("GG1"));
    EXPECT_EQ(snmp->txtCommRead->text(), QStringLiteral("ler"));
    EXPECT_EQ(snmp->EditIpServ->text(), QStringLiteral("10.0.0.5"));
}

TEST_F(NetworkWindow, SnmpWithAnEmptyIdentificationWritesNothing)
{
    window->parameters->OpenEntry(QStringLiteral("SNMP"));
    ASSERT_TRUE(WaitUntil([&] { return snmp->txtCommWrite->text() == QStringLiteral("private"); }, 30000));
    // With no identification the click opens no dialog: the single dialog counted below comes from
    // the bad server address alone.
    snmp->edtIdentEquip->clear();
    QTest::mouseClick(snmp->sendSnmp, Qt::LeftButton);
    // An unreadable trap server is refused before anything goes out.
    snmp->edtIdentEquip->setText(QStringLiteral("GG1"));
    // "10.0.0" has only three parts, so the trap server is refused.
    snmp->EditIpServ->setText(QStringLiteral("10.0.0"));
    QTest::mouseClick(snmp->sendSnmp, Qt::LeftButton);
    ASSERT_EQ(Dialogs(root()).size(), 1);
    EXPECT_EQ(Dialogs(root()).first()->message(), Traduzir(QStringLiteral("IP inválido")));
    PressOk(root());
    Pump(1200);
    EXPECT_TRUE(writes().isEmpty()) << writes().join(u' ').toStdString();
}

} // namespace
