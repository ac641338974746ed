#pragma once

#include "core/windows/ListWindow.h"

// The institutions the programs serve, and the choice of the current one ("Selecionar [F4]").
class TFrmInstituicoes : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmInstituicoes(QWidget* parent = nullptr);

    // Makes the current row the current institution, after the user confirms.
    void ToolButton4Click();

    // Refusal of F4 to a user bound to another institution.
    static const QString InstituicaoNaoPermitida;

Q_SIGNALS:
    // The current institution changed: the main window's institution panel shows this text (empty when
    // there is no current institution any more).
    void instituicaoSelecionada(const QString& painel);

protected:
    Query query() const override;
    void newRowDefaults() override;
    qint64 rowOnShow() const override;
    void removed(qint64 id) override;

private:
    bool podeSelecionar(qint64 id) const;

    QToolButton* ToolButton4;
};
