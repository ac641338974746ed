#pragma once

#include <QString>

#include <initializer_list>

class FiltroLista;
class QHBoxLayout;
class QDateEdit;
class QEvent;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// The pieces the small shared dialogs are built from, so that they look and behave alike.
namespace DialogoPadrao {

// The bold line across the top of a dialog ("Informe a data...").
QLabel* cabecalho(QWidget* janela, const QString& texto);
// A button named as the window's component; Enter presses it while it has the focus.
QPushButton* botao(QWidget* janela, const QString& nome, const QString& texto);
// The row of buttons at the foot of a dialog, kept to the right.
QHBoxLayout* rodape(std::initializer_list<QPushButton*> botoes);
// A date picker showing dd/MM/yyyy, with a calendar.
QDateEdit* seletorData(QWidget* janela, const QString& nome);
// A read-only grid over the list, one row at a time, painted as the generic windows paint theirs.
QTableView* grade(QWidget* janela, FiltroLista& lista);
// Widths from the rows that fit in the grid, none wider than a readable start.
void ajustaLarguras(QTableView* grade);

} // namespace DialogoPadrao
