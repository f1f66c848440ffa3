/*
 * Builds the main window's style sheet as one literal string. Most rules target widgets by object
 * name (#name) or by a "role" dynamic property on labels. Generic rules such as QLabel,
 * QPushButton or QListWidget give the base look, and named rules override them by selector
 * specificity rather than by order. Some rules are scoped by descendant selectors, so they reach
 * only widgets under a given named container.
 */
#include "Style.h"

// Returns the sheet for the window's root. Names like #surface or #pageTitle only take effect on
// widgets whose objectName matches exactly.
QString SuiteStyleSheet()
{
    // An ID selector outranks a type selector wherever it sits. So #searchResults keeps no border
    // although the plain QListWidget rule comes later, and #btnSairDemo stays transparent over the
    // cyan QPushButton rule. Label rules keyed on the "role" property are matched when the style
    // is applied; a label whose role changes afterwards keeps its old look until it is polished
    // again. The radio indicator's gradient is cyan to 0.45 and black from 0.5, giving a dot
    // inside a black ring within the cyan border. Zero-height add-line and sub-line hide the
    // scroll arrows.
    return QStringLiteral(R"(
QWidget#surface { background: #000000; color: #E6E6E6; font-family: "DejaVu Sans", "Segoe UI", sans-serif; font-size: 13px; }
QWidget#LayHeader { background: #0C0C0E; border-bottom: 1px solid #232429; }
QLabel { color: #E6E6E6; background: transparent; }
QLabel#Text2 { color: #BFC3CC; font-size: 13px; }
QLabel#header1 { color: #00FFFF; font-size: 17px; font-weight: bold; }
QLabel#devID { color: #8A8F99; font-size: 12px; }
QLabel#lblSlogan { color: #BFC3CC; font-size: 16px; }
QLabel#lblCheck { color: #E08327; font-size: 15px; }
QLabel#lblStatus { color: #00FFFF; font-size: 15px; }
QLabel#txtVer { color: #6C717A; font-size: 12px; }
QLabel#lblModel { color: #00FFFF; font-size: 18px; font-weight: bold; }
QLabel#pageTitle, QLabel#lblCenter { color: #FFFFFF; font-size: 20px; font-weight: bold; }
QWidget#idioma, QStackedWidget#TabPopUp, QWidget#noController { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1E2025, stop:1 #16171B);
                                          border: 1px solid #2D323E; border-radius: 12px; }
QWidget#prefsRule { background: #2D323E; }
QLabel#lblPortHint { color: #E0B060; font-size: 13px; }
QLabel#flagName { color: #BFC3CC; font-size: 14px; }
QTreeWidget { background: #0E0E10; color: #E6E6E6; border: none; border-right: 1px solid #232429;
              font-size: 14px; outline: 0; padding-top: 8px; padding-left: 6px; }
QTreeWidget::item { height: 28px; }
QTreeWidget::item:hover { background: #1C1D21; }
QTreeWidget::item:selected { background: #15393D; color: #00FFFF; }
QTreeWidget::item:disabled { color: #4A4D55; }
QLineEdit#searchField { background: #16171B; color: #E6E6E6; border: none; border-bottom: 1px solid #2D323E;
                        border-right: 1px solid #232429; padding: 7px 8px; font-size: 14px; }
QLineEdit#searchField:focus { border-bottom: 1px solid #00FFFF; }
QListWidget#searchResults { border: none; border-right: 1px solid #232429; border-radius: 0; font-size: 13px; padding-top: 4px; }
QListWidget#searchResults::item { padding: 5px 8px; border-bottom: 1px solid #1C1D21; }
QListWidget#searchResults::item:hover { background: #1C1D21; }
QListWidget#searchResults::item:selected { background: #15393D; color: #00FFFF; }
QLineEdit#Titulo { background: transparent; color: #FFFFFF; font-size: 20px; font-weight: bold; }
QScrollArea, QWidget#pageContent { background: transparent; }
QScrollBar:vertical { background: #101012; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: #2D323E; border-radius: 5px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
QRadioButton { color: #E6E6E6; font-size: 15px; spacing: 8px; }
QRadioButton::indicator { width: 16px; height: 16px; border-radius: 9px; border: 2px solid #00FFFF; background: #000000; }
QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                                  stop:0 #00FFFF, stop:0.45 #00FFFF, stop:0.5 #000000, stop:1 #000000); }
QPushButton { background: #00FFFF; color: #000000; border: none; border-radius: 5px; padding: 8px 18px; font-weight: bold; }
QPushButton:disabled { background: #2D323E; color: #6C717A; }
QListWidget { background: #0E0E10; color: #E6E6E6; border: 1px solid #2D323E; border-radius: 6px; outline: 0; }
QListWidget#ListBoxLog { font-family: "DejaVu Sans Mono", monospace; font-size: 13px; padding: 4px; }
QToolTip { background: #1A1D26; color: #E6E6E6; border: 1px solid #2D323E; }
QWidget#monPanel, QWidget#monStatus { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1E2025, stop:1 #16171B);
                                      border: 1px solid #2D323E; border-radius: 12px; }
QWidget#layEletronico { border: 1px solid #2D323E; border-radius: 10px; }
QWidget#monAlarmLine { background: #0C0C0E; border: 1px solid #232429; border-radius: 8px; }
QWidget#monWire { background: #3A3F4B; }
QLabel[role="caption"] { color: #BFC3CC; font-size: 14px; }
QLabel[role="tag"] { color: #6C717A; font-size: 12px; }
QLabel[role="unit"] { color: #8A8F99; font-size: 13px; }
QLabel[role="value"] { color: #00FFFF; font-size: 17px; font-weight: bold; }
QLabel[role="gaugeValue"] { color: #FFFFFF; font-size: 20px; font-weight: bold; }
QLabel[role="gaugeValueBig"] { color: #FFFFFF; font-size: 34px; font-weight: bold; }
QLabel[role="counter"] { color: #00FFFF; font-size: 24px; font-weight: bold; font-family: "DejaVu Sans Mono", monospace; }
QLabel[role="counterFrac"] { color: #7FD8D8; font-size: 18px; font-weight: bold; font-family: "DejaVu Sans Mono", monospace; }
QLabel[role="alarm"] { font-size: 17px; font-weight: bold; }
TPanelKey { font-size: 13px; }
QLabel#lblDemo { background: #E08327; color: #000000; font-size: 13px; font-weight: bold; border-radius: 5px; padding: 4px 10px; }
QPushButton#btnSairDemo { background: transparent; color: #E08327; border: 1px solid #E08327; padding: 4px 10px; }
QWidget#tabDemo QComboBox { background: #26272C; color: #FFFFFF; border: 1px solid #3A3B42; border-radius: 4px; padding: 4px 8px; font-size: 14px; }
QWidget#tabDemo QComboBox QAbstractItemView { background: #26272C; color: #FFFFFF; selection-background-color: #00FFFF; selection-color: #000000; }
QWidget#tabDemo QCheckBox { color: #E6E6E6; font-size: 15px; spacing: 8px; }
)");
}
