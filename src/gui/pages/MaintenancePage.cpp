/*
 * Fills the static page TabManutOK with a centred question and an OK and Cancel pair, placed
 * between the page's heading and its closing stretch. OK sends the maintenance-done confirmation
 * to the controller through TrackWrite. Cancel goes back to the landing page. Open only brings the
 * page forward and builds nothing.
 */
#include "MaintenancePage.h"

#include "ParameterScreen.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "widgets/ParamFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The screen must already hold TabManutOK in staticPages: m_page is dereferenced below. The page
// is also the QObject parent, so this object is destroyed with the page.
TMaintenancePage::TMaintenancePage(TParameterScreen &screen, TController &controller)
    : QObject(screen.staticPages.value(QStringLiteral("TabManutOK"))), m_screen(screen), m_controller(controller),
      m_page(screen.staticPages.value(QStringLiteral("TabManutOK")))
{
    TTextRegistry &texts = screen.texts();
    auto *content = new QWidget(m_page);
    content->setObjectName(QStringLiteral("maintenanceDone"));
    content->setFixedWidth(460);
    auto *col = new QVBoxLayout(content);
    col->setSpacing(16);
    m_question = new QLabel(content);
    m_question->setObjectName(QStringLiteral("manutQuestion"));
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setWordWrap(true);
    m_question->setMinimumHeight(48);
    paramlook::SetTextColor(m_question, QColor(paramlook::kTitle));
    // The question is set through the text registry by its Portuguese key rather than with
    // setText.
    texts.text(m_question, TextoFixo("Confirmar a realização da manutenção periódica"));
    col->addWidget(m_question);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), content); // the same in every language
    m_ok->setObjectName(QStringLiteral("btnManutOK"));
    m_cancel = new QPushButton(content);
    m_cancel->setObjectName(QStringLiteral("btnManutCancel"));
    texts.text(m_cancel, TextoFixo("Cancelar"));
    for (QPushButton *b : {m_ok, m_cancel}) {
        b->setMinimumWidth(120);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    col->addLayout(buttons);

    // Acts at once, while linked; the outcome is shown either way. The page
    // stays for another look.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // ConfirmMaintenanceDone is called as the argument, so the write starts before TrackWrite
        // receives its result together with the label reported for it.
        m_controller.TrackWrite(m_controller.ConfirmMaintenanceDone(),
                                QString::fromUtf8(TextoFixo("Manutenção realizada")));
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_screen.ShowLandingPage(); });

    // Index 1 puts the content after the heading that staticPage added at index 0 and before its
    // stretch. If the page's layout is not a QVBoxLayout, the content is never inserted.
    if (auto *pageColumn = qobject_cast<QVBoxLayout *>(m_page->layout()))
        pageColumn->insertWidget(1, content, 0, Qt::AlignHCenter);
}

void TMaintenancePage::Open()
{
    // The page is shown as it was left; nothing is refreshed on opening.
    m_screen.tabParam->setCurrentWidget(m_page);
}
