#pragma once

#include <functional>
#include <utility>

// An edit window with a moment between its checks and its save, where another terminal can take the
// code or the name the checks found free.
template <class Janela> class GravacaoConcorrente : public Janela {
public:
    std::function<void()> entreChecagemEGravacao;

protected:
    void setFixedColumns() override {
        if (entreChecagemEGravacao)
            std::exchange(entreChecagemEGravacao, nullptr)();
        Janela::setFixedColumns();
    }
};
