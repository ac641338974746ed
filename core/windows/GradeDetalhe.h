#pragma once

#include "core/windows/ListWindow.h"

#include <QGroupBox>
#include <functional>

class ListModel;
class QHBoxLayout;
class QPushButton;
class QTableView;

// The rows that belong to the row of an edit window (an export's sources, a group's items), in a group
// box: a grid and the buttons "Novo [F1]" (Button3), "Alterar [F2]" (Button4) and "Excluir [F3]"
// (Button5), and any more of the window's own. Each row is written at once by its command. The window
// passes its key presses through teclaFuncao() so that F1 to F3 press the buttons; a double click is
// "Alterar".
class GradeDetalhe : public QGroupBox {
    Q_OBJECT

public:
    GradeDetalhe(const QString& titulo, QList<ListWindow::Column> colunas, QWidget* parent);

    // The commands of the three buttons.
    void setComandos(std::function<void()> novo, std::function<void()> altera, std::function<void()> exclui);
    // One more button below the three.
    QPushButton* adicionaBotao(const QString& nome, const QString& texto, std::function<void()> comando);

    // Lists the rows (a select with their "id") and makes the row with this id current (0: the first).
    void abre(const QString& sql, const QVariantList& parametros, qint64 id = 0);
    // Runs the last list again, keeping the row with this id current (0: the first).
    void atualiza(qint64 id = 0);
    bool temLinhas() const;
    bool aberta() const;
    int linhaAtual() const;
    qint64 idAtual() const;
    QVariant valorAtual(const QString& campo) const;
    ListModel& modelo() const { return *modelo_; }

    // F1 to F3 without modifiers press their buttons; true when the key was one of them.
    bool teclaFuncao(QKeyEvent* evento);

    QTableView* DBGrid1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void seleciona(qint64 id);

    QList<ListWindow::Column> colunas_;
    ListModel* modelo_;
    QHBoxLayout* botoes_;
};
