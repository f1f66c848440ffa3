/*
 * Fills two fixed pages of the parameter screen, Wi-Fi and SNMP, with forms bound to one shared
 * TNetworkSettings. Each page's Open switches the screen's tab stack to its page and asks the
 * settings object to read; the read results come back through its signals into the fields. Sending
 * goes the other way: button handlers gather the fields into a settings struct, hand it to
 * TNetworkSettings, and show a dialog for any check result other than Ok. Address fields get
 * typing correction and a validity check that raises one dialog per bad edit. RegisterNetworkPages
 * ties each page's Open to a screen builder.
 */
#include "NetworkPages.h"

#include "app/NeoDialog.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "network/NetworkSettings.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace network;

namespace {

// Title of every dialog shown through Message.
const QString kDialogTitle = QStringLiteral("Tessel Suite");

// Fields, boxes and lists on the dark page.
const char *const kPageStyle =
    "QLabel { color: #E6E6E6; font-size: 14px; }"
    "QLabel#sectionTitle { color: #00FFFF; font-size: 16px; font-weight: bold; }"
    "QLabel#scanNote { color: #E08327; font-size: 12px; }"
    "QLineEdit, QSpinBox { background: #26272C; color: #FFFFFF; border: 1px solid #3A3B42;"
    " border-radius: 4px; padding: 4px 8px; font-size: 14px; }"
    "QLineEdit:disabled, QSpinBox:disabled { color: rgba(255, 255, 255, 110); }"
    "QComboBox { background: #26272C; color: #FFFFFF; border: 1px solid #3A3B42;"
    " border-radius: 4px; padding: 4px 8px; }"
    "QComboBox QAbstractItemView { background: #26272C; color: #FFFFFF;"
    " selection-background-color: #00FFFF; selection-color: #000000; }"
    "QCheckBox { color: #E6E6E6; font-size: 15px; spacing: 8px; }"
    "QWidget#netPanel { background: #1C1D21; border-radius: 8px; }";

// The optional name defaults to an empty string, and then no object name is set. The sectionTitle
// stylesheet rule applies only when a name is given.
QLabel *Caption(TTextRegistry &texts, QWidget *parent, const char *key, const char *name = "")
{
    auto *label = new QLabel(parent);
    if (*name)
        label->setObjectName(QLatin1String(name));
    texts.text(label, key);
    return label;
}

// The length caps come from the callers' constants and limit what the user can type.
QLineEdit *Field(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// The text is set through a callback registered with the text registry, so the label follows
// language changes.
QPushButton *Button(TTextRegistry &texts, QWidget *parent, const char *name, const char *key)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    texts.custom(button, key, [button](const QString &t) { button->setText(t); });
    return button;
}

QCheckBox *Box(TTextRegistry &texts, QWidget *parent, const char *name, const char *key)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setStyleSheet(paramlook::IndicatorStyle());
    texts.custom(box, key, [box](const QString &t) { box->setText(t); });
    return box;
}

// WA_StyledBackground is needed for a plain QWidget to paint the netPanel background from the
// stylesheet.
QWidget *Panel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("netPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

// Puts the content under the fixed page's heading, above its closing stretch.
QWidget *Content(QWidget *page, const char *name)
{
    auto *content = new QWidget(page);
    content->setObjectName(QLatin1String(name));
    content->setStyleSheet(QLatin1String(kPageStyle));
    content->setMaximumWidth(760);
    // Index 1 places the content right after the heading at index 0. If the page's layout is not a
    // vertical box, the content is created and styled but put in no layout.
    if (auto *pageColumn = qobject_cast<QVBoxLayout *>(page->layout()))
        pageColumn->insertWidget(1, content, 0, Qt::AlignHCenter);
    return content;
}

// onClose runs when the dialog closes; callers use it to act only after the user has dismissed the
// message.
void Message(QWidget *parent, const QString &translated, std::function<void()> onClose = {})
{
    TNeoDialog::Show(parent, kDialogTitle, translated, std::move(onClose));
}

// Runs `apply` when the field takes the focus.
class TFocusWatch : public QObject {
public:
    // Parented to the field, so the watcher is deleted with the field and needs no separate owner.
    TFocusWatch(QWidget *field, std::function<void()> apply) : QObject(field), m_apply(std::move(apply))
    {
        field->installEventFilter(this);
    }
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_apply();
        // Returning false lets the field handle the focus event as usual.
        return false;
    }
private:
    std::function<void()> m_apply;
};

} // namespace

namespace networkpages {

// textEdited fires only on user edits, not on setText, so the correction written below does not
// trigger itself again.
void AttachAddressTyping(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const TTypedText fixed = FixAddressTyping(text, edit->cursorPosition());
        // An unchanged result returns early and leaves the text and cursor untouched.
        if (fixed.text == text)
            return;
        edit->setText(fixed.text);
        // The cursor is restored after setText, which would otherwise move it to the end.
        edit->setCursorPosition(fixed.cursor);
    });
}

void AttachAddressCheck(QLineEdit *edit, std::function<QWidget *()> dialogParent)
{
    // Enter and leaving the field both end the edit; one message per faulty edit.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, dialogParent] {
        // The flag stays set while the dialog is up. Moving focus to the dialog ends the edit
        // again, and this check stops a second message for the same text.
        if (edit->property("checking").toBool())
            return;
        const QString text = edit->text();
        // An empty field counts as acceptable. A valid or empty edit only drops the focus.
        if (text.isEmpty() || IsValidIP(text)) {
            if (edit->hasFocus())
                edit->clearFocus();
            return;
        }
        edit->setProperty("checking", true);
        // QPointer guards the callback: if the field is deleted before the dialog closes, the
        // callback does nothing.
        QPointer<QLineEdit> field(edit);
        Message(dialogParent(), Traduzir(QStringLiteral("Dado inválido")), [field] {
            if (!field)
                return;
            field->setProperty("checking", false);
            // Focus goes back to the field so the user can correct it, and the next finished edit
            // is checked again.
            field->setFocus(Qt::OtherFocusReason);
        });
    });
}

} // namespace networkpages

// Emits closed after the popup hides, so the page can react to the list closing even when the
// selection did not change.
void TWifiList::hidePopup()
{
    TDropList::hidePopup();
    emit closed();
}

// ---- Wi-Fi ----------------------------------------------------------------------

TWifiPage::TWifiPage(TParameterScreen &screen, TController &controller, TNetworkSettings &settings)
    : QObject(screen.staticPages.value(QStringLiteral("tabWifi"))), m_screen(screen), m_controller(controller),
      m_net(settings), m_page(screen.staticPages.value(QStringLiteral("tabWifi")))
{
    TTextRegistry &texts = screen.texts();
    // Content puts the form under the page's heading. This object is a child of the same page, so
    // it lives as long as the page.
    Layout53 = Content(m_page, "Layout53");
    auto *row = new QHBoxLayout(Layout53);
    row->setSpacing(16);

    // Credentials.
    auto *credentials = Panel(Layout53);
    auto *left = new QVBoxLayout(credentials);
    left->setSpacing(8);
    left->addWidget(Caption(texts, credentials, TextoFixo("Credenciais Wi-Fi"), "sectionTitle"));
    cbWifiList = new TWifiList(credentials);
    cbWifiList->setObjectName(QStringLiteral("cbWifiList"));
    cbWifiList->setMinimumWidth(220);
    left->addWidget(cbWifiList);
    btnScan = Button(texts, credentials, "btnScan", TextoFixo("Buscar redes Wi-Fi próximas"));
    left->addWidget(btnScan);
    lblScanNote = new QLabel(credentials);
    lblScanNote->setObjectName(QStringLiteral("scanNote"));
    lblScanNote->setWordWrap(true);
    // The note stays hidden until a scan reports an error; btnScanClick then shows it and puts the
    // error in its tooltip.
    texts.text(lblScanNote, TextoFixo("Não foi possível buscar redes Wi-Fi neste computador."));
    lblScanNote->hide();
    left->addWidget(lblScanNote);
    left->addWidget(Caption(texts, credentials, TextoFixo("Rede Wi-Fi selecionada:")));
    edtSSID = Field(credentials, "edtSSID", kWifiFieldMax);
    left->addWidget(edtSSID);
    left->addWidget(Caption(texts, credentials, TextoFixo("Senha:")));
    edtPassword = Field(credentials, "edtPassword", kWifiFieldMax);
    edtPassword->setEchoMode(QLineEdit::Password);
    left->addWidget(edtPassword);
    Button18 = Button(texts, credentials, "Button18", TextoFixo("Enviar"));
    left->addWidget(Button18);
    left->addStretch(1);
    row->addWidget(credentials);

    // IP configuration.
    auto *addresses = Panel(Layout53);
    auto *right = new QVBoxLayout(addresses);
    right->setSpacing(8);
    dhcp = Box(texts, addresses, "dhcp", TextoFixo("Usar DHCP"));
    right->addWidget(dhcp);
    LayIpFixo = new QWidget(addresses);
    LayIpFixo->setObjectName(QStringLiteral("LayIpFixo"));
    auto *grid = new QGridLayout(LayIpFixo);
    grid->setContentsMargins(0, 0, 0, 0);
    struct TAddress {
        QLineEdit **field;
        const char *name;
        const char *caption;
    };
    // A table of pointers to the four address members, so one loop creates, lays out and wires
    // each field.
    const TAddress fields[] = {
        {&EditIP, "EditIP", TextoFixo("Endereço IP:")},
        {&EditMask, "EditMask", TextoFixo("Máscara de Rede:")},
        {&EditGateway, "EditGateway", TextoFixo("Gateway:")},
        {&EditDNS, "EditDNS", TextoFixo("Servidor DNS:")},
    };
    int line = 0;
    for (const TAddress &f : fields) {
        grid->addWidget(Caption(texts, LayIpFixo, f.caption), line, 0);
        *f.field = Field(LayIpFixo, f.name, kAddressFieldMax);
        grid->addWidget(*f.field, line++, 1);
        networkpages::AttachAddressTyping(*f.field);
        // The dialog parent is looked up when the check fails, through the screen's window at that
        // moment.
        networkpages::AttachAddressCheck(*f.field, [this] { return m_screen.window(); });
        // Focusing any address field hides the restart button, which SendWifiCfgClick shows again
        // only after a successful apply.
        new TFocusWatch(*f.field, [this] { btnReset->hide(); });
    }
    right->addWidget(LayIpFixo);
    SendWifiCfg = Button(texts, addresses, "SendWifiCfg", TextoFixo("Aplicar Alterações"));
    right->addWidget(SendWifiCfg);
    btnReset = Button(texts, addresses, "btnReset", TextoFixo("Reiniciar Controlador"));
    btnReset->hide();
    right->addWidget(btnReset);
    right->addStretch(1);
    row->addWidget(addresses);

    connect(btnScan, &QPushButton::clicked, this, &TWifiPage::btnScanClick);
    connect(Button18, &QPushButton::clicked, this, &TWifiPage::Button18Click);
    connect(SendWifiCfg, &QPushButton::clicked, this, &TWifiPage::SendWifiCfgClick);
    connect(btnReset, &QPushButton::clicked, this, &TWifiPage::btnResetClick);
    // With DHCP on, the static address fields are disabled; showSettings sets the same state from
    // the settings it receives.
    connect(dhcp, &QCheckBox::toggled, this, [this](bool on) { LayIpFixo->setEnabled(!on); });
    // Choosing a network, or closing the list, gives its name to the name field.
    connect(cbWifiList, &QComboBox::currentIndexChanged, this, &TWifiPage::copySelection);
    // Both signals reach copySelection, so the name field is filled on a new index and also when
    // the list closes on the same index.
    connect(cbWifiList, &TWifiList::closed, this, &TWifiPage::copySelection);
    // The read results arrive here after Open calls ReadIpSettings.
    connect(&m_net, &TNetworkSettings::ipSettingsRead, this, &TWifiPage::showSettings);
}

void TWifiPage::Open()
{
    {
        // Blocks the list's signals while it is cleared, so copySelection does not run on the
        // index change. The blocker ends at the closing brace.
        const QSignalBlocker detached(cbWifiList);
        m_screen.tabParam->setCurrentWidget(m_page);
        edtSSID->clear();
        edtPassword->clear();
        cbWifiList->clear();
    }
    lblScanNote->hide();
    // The form is enabled only when the controller allows editing.
    Layout53->setEnabled(m_controller.editEnabled);
    btnReset->hide();
    // The address fields keep their previous text until ipSettingsRead delivers new values.
    m_net.ReadIpSettings();
}

void TWifiPage::showSettings(const TIpSettings &s)
{
    EditIP->setText(s.ip);
    EditMask->setText(s.mask);
    EditGateway->setText(s.gateway);
    EditDNS->setText(s.dns);
    dhcp->setChecked(s.dhcp);
    LayIpFixo->setEnabled(!s.dhcp);
}

void TWifiPage::copySelection()
{
    // The index is -1 when the list is empty, which leaves the name field as it is.
    if (cbWifiList->currentIndex() >= 0)
        edtSSID->setText(cbWifiList->currentText());
}

void TWifiPage::btnScanClick()
{
    // The blocker spans the whole scan, so selecting the first network below does not copy it into
    // the name field. That happens only when the user picks from or closes the list.
    const QSignalBlocker detached(cbWifiList);
    // The button is disabled while ScanNetworks runs and enabled again afterwards, within this
    // same call.
    btnScan->setEnabled(false);
    cbWifiList->clear();
    edtSSID->clear();
    edtPassword->clear();
    const TWifiScanResult result = m_net.ScanNetworks();
    cbWifiList->addItems(result.networks);
    if (!result.networks.isEmpty())
        cbWifiList->setCurrentIndex(0);
    // The error text becomes the note's tooltip, and the note is visible only when there is an
    // error.
    lblScanNote->setToolTip(result.error);
    lblScanNote->setVisible(!result.error.isEmpty());
    btnScan->setEnabled(true);
}

void TWifiPage::Button18Click()
{
    // An unsendable name stops here with a message, and nothing is sent.
    if (!IsSendableWifiName(edtSSID->text())) {
        Message(m_screen.window(), Traduzir(QStringLiteral("Informe o nome da rede Wi-Fi.")));
        return;
    }
    // The request returned by SendCredentials is handed to the controller's TrackWrite, labelled
    // with the credentials heading.
    m_controller.TrackWrite(m_net.SendCredentials(edtSSID->text(), edtPassword->text()),
                            QString::fromUtf8(TextoFixo("Credenciais Wi-Fi")));
}

void TWifiPage::SendWifiCfgClick()
{
    // The field order must match TIpSettings: ip, mask, gateway, dns, then dhcp.
    const TIpSettings s{EditIP->text(), EditMask->text(), EditGateway->text(), EditDNS->text(), dhcp->isChecked()};
    // ApplyIpSettings returns a check result. Any value other than Ok gets its message from
    // IpCheckMessage, and the handler stops there.
    const TIpCheck check = m_net.ApplyIpSettings(s);
    if (check != TIpCheck::Ok) {
        Message(m_screen.window(), Traduzir(QString::fromUtf8(IpCheckMessage(check))));
        return;
    }
    // Shown with or without a link: the settings take effect only after a restart.
    QPointer<QPushButton> reset(btnReset);
    // The restart button appears only after the user closes this message, and the QPointer skips
    // that if the button no longer exists.
    Message(m_screen.window(), Traduzir(QStringLiteral("Reinicie o controlador para que as alterações tenham efeito!")),
            [reset] {
                if (reset)
                    reset->show();
            });
}

// Hides the button after requesting the restart, so another restart needs another successful
// apply.
void TWifiPage::btnResetClick()
{
    m_net.Restart();
    btnReset->hide();
}

// ---- SNMP -----------------------------------------------------------------------

TSnmpPage::TSnmpPage(TParameterScreen &screen, TController &, TNetworkSettings &settings)
    : QObject(screen.staticPages.value(QStringLiteral("TabSNMP"))), m_screen(screen), m_net(settings),
      m_page(screen.staticPages.value(QStringLiteral("TabSNMP")))
{
    TTextRegistry &texts = screen.texts();
    // The SNMP form goes under the page heading through Content, like the Wi-Fi form.
    QWidget *content = Content(m_page, "snmpContent");
    auto *col = new QVBoxLayout(content);
    auto *panel = Panel(content);
    col->addWidget(panel);
    auto *inner = new QVBoxLayout(panel);
    inner->setSpacing(8);
    enSnmp = Box(texts, panel, "enSnmp", TextoFixo("Habilitado"));
    inner->addWidget(enSnmp);

    laySnmp = new QWidget(panel);
    laySnmp->setObjectName(QStringLiteral("laySnmp"));
    auto *grid = new QGridLayout(laySnmp);
    grid->setContentsMargins(0, 0, 0, 0);
    int line = 0;
    // Adds a caption and its field on the next grid row; line counts the rows across calls.
    const auto add = [&](const char *caption, QWidget *field) {
        grid->addWidget(Caption(texts, laySnmp, caption), line, 0);
        grid->addWidget(field, line++, 1);
    };
    // The maximum length is twice the register count constant; the community fields below follow
    // the same rule.
    edtIdentEquip = Field(laySnmp, "edtIdentEquip", 2 * kSnmpIdentRegisters);
    add(TextoFixo("Identificação do equipamento:"), edtIdentEquip);
    EditIpServ = Field(laySnmp, "EditIpServ", kAddressFieldMax);
    add(TextoFixo("IP do Servidor para envio de Traps:"), EditIpServ);
    // Both port boxes get the same range and no arrow buttons. The 1..65535 range also makes the
    // quint16 casts in sendSnmpClick exact.
    for (QSpinBox **port : {&agentPort, &TrapPort}) {
        *port = new QSpinBox(laySnmp);
        (*port)->setRange(1, 65535);
        (*port)->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    // The object names are set after the loop because the two boxes need different ones.
    agentPort->setObjectName(QStringLiteral("agentPort"));
    TrapPort->setObjectName(QStringLiteral("TrapPort"));
    add(TextoFixo("Porta do Agente:"), agentPort);
    add(TextoFixo("Porta de Trap:"), TrapPort);
    txtCommRead = Field(laySnmp, "txtCommRead", 2 * kSnmpCommunityRegisters);
    add(TextoFixo("Comunidade de Leitura:"), txtCommRead);
    txtCommWrite = Field(laySnmp, "txtCommWrite", 2 * kSnmpCommunityRegisters);
    add(TextoFixo("Comunidade de Escrita:"), txtCommWrite);
    // The customary defaults, until the controller tells its own.
    txtCommRead->setPlaceholderText(QStringLiteral("public"));
    txtCommWrite->setPlaceholderText(QStringLiteral("private"));
    inner->addWidget(laySnmp);
    // The fields start disabled until the enable box is ticked or showServer reports SNMP as
    // enabled.
    laySnmp->setEnabled(false);

    // The community fields get the same typing correction as the server address, but only the
    // server address is checked when an edit ends.
    networkpages::AttachAddressTyping(EditIpServ);
    networkpages::AttachAddressTyping(txtCommRead);
    networkpages::AttachAddressTyping(txtCommWrite);
    networkpages::AttachAddressCheck(EditIpServ, [this] { return m_screen.window(); });

    sendSnmp = Button(texts, panel, "sendSnmp", TextoFixo("Aplicar Alterações"));
    inner->addWidget(sendSnmp);

    // Ticking the enable box enables the fields directly, with no page method in between.
    connect(enSnmp, &QCheckBox::toggled, laySnmp, &QWidget::setEnabled);
    connect(sendSnmp, &QPushButton::clicked, this, &TSnmpPage::sendSnmpClick);
    // A text read from the controller is shown from its start, whatever its length.
    const auto fromStart = [](QLineEdit *field) {
        // setText leaves the cursor at the end, so moving it to 0 shows the start of a long text.
        return [field](const QString &text) {
            field->setText(text);
            field->setCursorPosition(0);
        };
    };
    // The field is the connection's context, so the connection ends when the field is deleted.
    connect(&m_net, &TNetworkSettings::snmpIdentRead, edtIdentEquip, fromStart(edtIdentEquip));
    connect(&m_net, &TNetworkSettings::snmpServerRead, this, &TSnmpPage::showServer);
    connect(&m_net, &TNetworkSettings::snmpReadCommunityRead, txtCommRead, fromStart(txtCommRead));
    connect(&m_net, &TNetworkSettings::snmpWriteCommunityRead, txtCommWrite, fromStart(txtCommWrite));
}

// Unlike the Wi-Fi page, nothing is cleared here: the fields show their previous values until the
// read signals arrive.
void TSnmpPage::Open()
{
    m_screen.tabParam->setCurrentWidget(m_page);
    m_net.ReadSnmp();
}

void TSnmpPage::showServer(const TSnmpServer &s)
{
    EditIpServ->setText(s.trapServer);
    agentPort->setValue(s.agentPort);
    TrapPort->setValue(s.trapPort);
    enSnmp->setChecked(s.enabled);
    // Sets the enabled state explicitly as well, because toggled does not fire when the checked
    // value is unchanged.
    laySnmp->setEnabled(s.enabled);
}

void TSnmpPage::sendSnmpClick()
{
    TSnmpSettings s;
    s.ident = edtIdentEquip->text();
    s.server.trapServer = EditIpServ->text();
    s.server.agentPort = quint16(agentPort->value());
    s.server.trapPort = quint16(TrapPort->value());
    s.server.enabled = enSnmp->isChecked();
    s.readCommunity = txtCommRead->text();
    s.writeCommunity = txtCommWrite->text();
    // ApplySnmp returns a check result. Only results other than Ok produce a message; Ok shows
    // nothing.
    const TIpCheck check = m_net.ApplySnmp(s);
    if (check != TIpCheck::Ok)
        Message(m_screen.window(), Traduzir(QString::fromUtf8(IpCheckMessage(check))));
}

void RegisterNetworkPages(TParameterScreen &screen, TController &controller)
{
    // One set of network settings for both fixed pages, as long as the screen lives.
    auto *settings = new TNetworkSettings(controller, &screen);
    auto *wifi = new TWifiPage(screen, controller, *settings);
    // The page objects are parented to their tab pages, so the builder lambdas hold only raw
    // pointers to them.
    screen.setBuilder(QStringLiteral("Skyhold"), [wifi] { wifi->Open(); });
    auto *snmp = new TSnmpPage(screen, controller, *settings);
    screen.setBuilder(QStringLiteral("SNMP"), [snmp] { snmp->Open(); });
}
