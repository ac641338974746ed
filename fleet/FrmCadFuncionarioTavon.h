#pragma once

#include "registries/FrmCadFuncionario.h"

// One driver: the employee window of the fleet program, whose save also checks the driving licence, since
// the history names drivers and the alerts after login list the licences due.
class TFrmCadFuncionarioTavon : public TFrmCadFuncionario {
    Q_OBJECT

public:
    explicit TFrmCadFuncionarioTavon(QWidget* parent = nullptr);

protected:
    // A licence number needs its category and a valid validity; no number needs the user's word, asked on
    // every save (also the one an account button makes first).
    bool validaCondutor() override;
};
