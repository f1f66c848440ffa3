#pragma once

#include <QObject>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TController;
class TCurveEditor;
class TParameterScreen;

// The curve drawn on black: resistance up, the quantity across. Points are
// dragged with the left button; in interpolation mode two clicks pick the
// ends of a straight line.
class TCurveGraph : public QWidget {
    Q_OBJECT
public:
    explicit TCurveGraph(TCurveEditor &editor, QWidget *parent = nullptr);

    // Point being dragged, -1 none.
    int FDraggingIndex = -1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TCurveEditor &m_editor;
};

// The analog-input page (TabAnalog: the sensor type of inputs 1..3) and
// the curve editor page (TabAnalogMap: grid, graph, new sensor, curve
// files and the send to the controller). Both fill static pages of the
// parameter screen.
class TCurvePages : public QObject {
    Q_OBJECT
public:
    TCurvePages(TParameterScreen &screen, TController &controller);

    // Dialogs, set by the window or by tests: the chosen path (empty when
    // cancelled) for a filter, and a plain message.
    std::function<QString(const QString &filter)> askOpenPath;
    std::function<QString(const QString &filter)> askSavePath;
    std::function<void(const QString &message)> showMessageBox;

    TCurveEditor &editor() const { return *m_editor; }

    // The builder of TreeAn1..TreeAn3.
    void Open(int anInput);
    // A radio button of the analog-input page clicked.
    void RadioClicked(int type);
    // "Editar Curva".
    void EditCurve();
    // The buttons of the editor.
    void NewSensorClick();
    void NewSensorChoice(bool inverted);
    void NewSensorCancel();
    void NewSensorOk();
    void OpenClick();
    void SaveClick();
    void SendClick();

    // The dialog filter of the curve on screen ("Sensor de Temperatura (*.tsr)").
    QString fileFilter() const;

    QWidget *analogPage() const { return m_analog; }
    QWidget *mapPage() const { return m_map; }
    QLabel *titleAnalog = nullptr;
    QWidget *LayAnalog = nullptr;
    std::array<QRadioButton *, 7> Rb{};
    QPushButton *Button14 = nullptr;
    TCurveGraph *graph = nullptr;
    QTableWidget *Grid = nullptr;
    QCheckBox *invertSensor = nullptr;
    QCheckBox *cbInterpol = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnSend = nullptr;
    QFrame *rectNew = nullptr;
    QRadioButton *rbDirect = nullptr;
    QRadioButton *rbInverse = nullptr;
    QLabel *lblSentence = nullptr;
    QPushButton *btnNewCancel = nullptr;
    QPushButton *btnNewOk = nullptr;

private:
    void buildAnalogPage();
    void buildMapPage();
    void showChoice();
    void refreshAll();
    void refreshCells(const QList<int> &points);
    void gridEdited(int row, int column);
    void syncPicks();
    void placeDialog();

    TParameterScreen &m_screen;
    TController &m_controller;
    TCurveEditor *m_editor;
    QWidget *m_analog;
    QWidget *m_map;
    bool m_filling = false;
};
