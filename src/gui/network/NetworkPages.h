#pragma once

#include "widgets/DropBox.h"

#include <QObject>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TController;
class TNetworkSettings;
class TParameterScreen;
namespace network {
struct TIpSettings;
struct TSnmpServer;
} // namespace network

// The list of found networks: the closed-list wheel rule of every drop-down,
// and a signal when the open list closes.
class TWifiList : public TDropList {
    Q_OBJECT
public:
    using TDropList::TDropList;
    void hidePopup() override;
signals:
    void closed();
};

// The Wi-Fi page, the fixed page tabWifi: the scan of nearby networks, the
// credentials, DHCP or fixed addresses, and the restart that makes them take
// effect.
class TWifiPage : public QObject {
    Q_OBJECT
public:
    TWifiPage(TParameterScreen &screen, TController &controller, TNetworkSettings &settings);

    // The builder of the tree entry Skyhold.
    void Open();
    void btnScanClick();
    void Button18Click();
    void SendWifiCfgClick();
    void btnResetClick();

    TNetworkSettings &settings() const { return m_net; }
    QWidget *page() const { return m_page; }

    TWifiList *cbWifiList = nullptr;
    QPushButton *btnScan = nullptr;
    QLabel *lblScanNote = nullptr;
    QLineEdit *edtSSID = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *Button18 = nullptr;
    QCheckBox *dhcp = nullptr;
    QWidget *LayIpFixo = nullptr;
    QLineEdit *EditIP = nullptr;
    QLineEdit *EditMask = nullptr;
    QLineEdit *EditGateway = nullptr;
    QLineEdit *EditDNS = nullptr;
    QPushButton *SendWifiCfg = nullptr;
    QPushButton *btnReset = nullptr;
    QWidget *Layout53 = nullptr;

private:
    void showSettings(const network::TIpSettings &s);
    void copySelection();

    TParameterScreen &m_screen;
    TController &m_controller;
    TNetworkSettings &m_net;
    QWidget *m_page;
};

// The SNMP page, the fixed page TabSNMP.
class TSnmpPage : public QObject {
    Q_OBJECT
public:
    TSnmpPage(TParameterScreen &screen, TController &controller, TNetworkSettings &settings);

    // The builder of the tree entry SNMP.
    void Open();
    void sendSnmpClick();

    QWidget *page() const { return m_page; }

    QCheckBox *enSnmp = nullptr;
    QWidget *laySnmp = nullptr;
    QLineEdit *edtIdentEquip = nullptr;
    QLineEdit *EditIpServ = nullptr;
    QSpinBox *agentPort = nullptr;
    QSpinBox *TrapPort = nullptr;
    QLineEdit *txtCommRead = nullptr;
    QLineEdit *txtCommWrite = nullptr;
    QPushButton *sendSnmp = nullptr;

private:
    void showServer(const network::TSnmpServer &s);

    TParameterScreen &m_screen;
    TNetworkSettings &m_net;
    QWidget *m_page;
};

namespace networkpages {
// The typing rule of the address fields (also on the community fields).
void AttachAddressTyping(QLineEdit *edit);
// Leaving the field or Enter checks a non-empty text: "Dado inválido" over
// `dialogParent`, and the focus comes back to the field when it is closed.
void AttachAddressCheck(QLineEdit *edit, std::function<QWidget *()> dialogParent);
} // namespace networkpages
