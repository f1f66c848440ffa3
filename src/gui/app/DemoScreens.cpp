/*
 * Builds the demo controller's screens into the main window: a Demo button in the no-controller
 * panel, a chooser page in the pop-up stack, and a header mark with an exit button. The chooser
 * fills its variant list and dark-display option from the chosen model, then closes the pop-up and
 * starts the demo with a TDemoChoice. The demo controller's started and ended signals switch
 * between showing the Demo button and the header mark. BuildDemoScreens expects the window's
 * no-controller panel, header and pop-up stack to exist already.
 */
#include "DemoScreens.h"

#include "app/MainWindow.h"
#include "app/NeoDialog.h"
#include "app/NoControllerPanel.h"
#include "app/ShellWidgets.h"
#include "demo/DemoController.h"
#include "i18n/Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

void buildChooser(TTesselSuite &w)
{
    // The chooser is a page of the pop-up stack, not a window of its own; its widgets are stored
    // on the window for later reading.
    w.tabDemo = new QWidget;
    w.tabDemo->setObjectName(QStringLiteral("tabDemo"));
    auto *col = new QVBoxLayout(w.tabDemo);
    col->setContentsMargins(28, 16, 16, 24);
    col->setSpacing(12);
    auto *top = new QHBoxLayout;
    auto *heading = new QLabel(w.tabDemo);
    heading->setObjectName(QStringLiteral("pageTitle"));
    w.texts.text(heading, TextoFixo("Demonstração"));
    top->addWidget(heading, 1);
    auto *close = new TCloseCircle(w.tabDemo);
    close->setFixedSize(28, 28);
    top->addWidget(close);
    col->addLayout(top);
    auto *about = new QLabel(w.tabDemo);
    about->setWordWrap(true);
    w.texts.text(about, TextoFixo("Um controlador simulado, para treinamento: todas as funções do programa podem ser usadas sem um controlador real."));
    col->addWidget(about);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 8, 12, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    auto *modelCaption = new QLabel(w.tabDemo);
    w.texts.text(modelCaption, TextoFixo("Modelo"));
    w.cbDemoModel = new QComboBox(w.tabDemo);
    w.cbDemoModel->setObjectName(QStringLiteral("cbDemoModel"));
    w.cbDemoModel->addItems(DemoModels());
    auto *variantCaption = new QLabel(w.tabDemo);
    w.texts.text(variantCaption, TextoFixo("Variante"));
    w.cbDemoVariant = new QComboBox(w.tabDemo);
    w.cbDemoVariant->setObjectName(QStringLiteral("cbDemoVariant"));
    w.chkDemoDark = new QCheckBox(w.tabDemo);
    w.chkDemoDark->setObjectName(QStringLiteral("chkDemoDark"));
    w.texts.text(w.chkDemoDark, TextoFixo("Display escuro"));
    grid->addWidget(modelCaption, 0, 0);
    grid->addWidget(w.cbDemoModel, 0, 1);
    grid->addWidget(variantCaption, 1, 0);
    grid->addWidget(w.cbDemoVariant, 1, 1);
    grid->addWidget(w.chkDemoDark, 2, 1);
    grid->setColumnStretch(1, 1);
    col->addLayout(grid);
    col->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *start = new QPushButton(w.tabDemo);
    start->setObjectName(QStringLiteral("btnDemoStart"));
    w.texts.text(start, TextoFixo("Iniciar demonstração"));
    buttons->addWidget(start);
    col->addLayout(buttons);
    w.TabPopUp->addWidget(w.tabDemo);

    // The variants and the dark display follow the model.
    const auto fillVariants = [&w] {
        const QString model = w.cbDemoModel->currentText();
        w.cbDemoVariant->clear();
        // Each variant code is both the item's text and its data, and the data is what start reads
        // back.
        for (quint16 code : DemoVariants(model))
            w.cbDemoVariant->addItem(QString::number(code), code);
        const bool dark = DemoHasDarkDisplay(model);
        w.chkDemoDark->setEnabled(dark);
        // Models without a dark display also clear a previous tick, so a hidden choice is never
        // passed on.
        if (!dark)
            w.chkDemoDark->setChecked(false);
    };
    // Run once now so the first model's variants are there before any change of model.
    fillVariants();
    // tabDemo is the connection context, so the refill stops when that page is destroyed; the
    // lambda holds the window by reference.
    QObject::connect(w.cbDemoModel, &QComboBox::currentIndexChanged, w.tabDemo, fillVariants);
    QObject::connect(close, &QAbstractButton::clicked, &w, &TTesselSuite::ClosePopUp);
    QObject::connect(start, &QAbstractButton::clicked, &w, [&w] {
        TDemoChoice choice;
        choice.model = w.cbDemoModel->currentText();
        // An empty variant list gives invalid data, which reads as variant 0.
        choice.variant = quint16(w.cbDemoVariant->currentData().toUInt());
        choice.dark = w.chkDemoDark->isChecked();
        // The pop-up closes before the demo starts.
        w.ClosePopUp();
        w.StartDemo(choice);
    });
}

void buildHeaderMark(TTesselSuite &w, TDemoController &demo)
{
    w.demoMark = new QWidget(w.LayHeader);
    w.demoMark->setObjectName(QStringLiteral("demoMark"));
    auto *row = new QHBoxLayout(w.demoMark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    w.lblDemo = new QLabel(w.demoMark);
    w.lblDemo->setObjectName(QStringLiteral("lblDemo"));
    w.lblDemo->setAlignment(Qt::AlignCenter);
    w.lblDemo->setFixedHeight(28);
    w.texts.text(w.lblDemo, TextoFixo("Modo demonstração"));
    w.btnSairDemo = new QPushButton(w.demoMark);
    w.btnSairDemo->setObjectName(QStringLiteral("btnSairDemo"));
    w.texts.text(w.btnSairDemo, TextoFixo("Sair da demonstração"));
    w.btnSairDemo->setFixedHeight(28);
    row->addWidget(w.lblDemo, 0, Qt::AlignVCenter);
    row->addWidget(w.btnSairDemo, 0, Qt::AlignVCenter);
    // Beside the controller's identification, ahead of the stretch.
    if (auto *header = qobject_cast<QHBoxLayout *>(w.LayHeader->layout()))
        header->insertWidget(1, w.demoMark);
    // Hidden until the demo starts; if the header's layout is not a QHBoxLayout, the mark is never
    // placed in it.
    w.demoMark->hide();
    QObject::connect(w.btnSairDemo, &QAbstractButton::clicked, &demo, &TDemoController::Leave);
}

} // namespace

void BuildDemoScreens(TTesselSuite &w)
{
    TDemoController &demo = w.demo();
    // Offered where the window says no controller was found, beside the port to try.
    w.btnDemo = new QPushButton(w.noController);
    w.btnDemo->setObjectName(QStringLiteral("btnDemo"));
    w.texts.text(w.btnDemo, TextoFixo("Demo"));
    w.texts.hint(w.btnDemo, TextoFixo("Usar um controlador simulado, para treinamento"));
    // Inserted just before the try-port button, in the same row.
    w.noController->buttons->insertWidget(w.noController->buttons->indexOf(w.noController->btnTryPort), w.btnDemo);
    QObject::connect(w.btnDemo, &QAbstractButton::clicked, &w, &TTesselSuite::btnDemoClick);

    buildChooser(w);
    buildHeaderMark(w, demo);

    // After started or ended, exactly one of the two is visible: the header mark during a demo,
    // the Demo button otherwise.
    const auto follow = [&w, &demo] {
        w.demoMark->setVisible(demo.Active());
        w.btnDemo->setVisible(!demo.Active());
    };
    // follow is not run here, so the initial state comes from the mark being hidden at build time.
    QObject::connect(&demo, &TDemoController::started, &w, follow);
    QObject::connect(&demo, &TDemoController::ended, &w, follow);
    // Said once, so that the trainee knows why the demo is gone.
    QObject::connect(&demo, &TDemoController::realControllerFound, &w, [&w] {
        // Shown over the window's surface when a real controller appears.
        TNeoDialog::Show(w.surface(), QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("Um controlador foi conectado. A demonstração terminou.")));
    });
}
