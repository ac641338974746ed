#pragma once

#include <QLibrary>

// A shared library loaded the first time one of its functions is needed: a program then does not load at
// start-up, with the rest, what only some of its commands use (packages, signatures, spreadsheets).
class BibliotecaSobDemanda {
public:
    // nome: the library's file name as the system's loader knows it (its soname).
    explicit BibliotecaSobDemanda(const char* nome);

    // The function simbolo of the library; AppError, in the system's words, when it is not there.
    template <typename Funcao> Funcao funcao(const char* simbolo) {
        return reinterpret_cast<Funcao>(resolve(simbolo));
    }

private:
    QFunctionPointer resolve(const char* simbolo);

    QLibrary biblioteca_;
};

// Declares, in the struct of a table of functions, a member for every function of the list LISTA(F), of that
// function's own type: LISTA(BIBLIOTECA_SOB_DEMANDA_MEMBRO).
#define BIBLIOTECA_SOB_DEMANDA_MEMBRO(nome) decltype(&::nome) nome;

// Defines acesso(), the table Tipo of the functions of a list LISTA(F): every function of the list, looked up
// in the library soname at the first call. A load that failed is tried again at the next call.
#define BIBLIOTECA_SOB_DEMANDA(Tipo, acesso, LISTA, soname)                                                  \
    const Tipo& acesso() {                                                                                   \
        static const Tipo carregadas = [] {                                                                  \
            BibliotecaSobDemanda biblioteca(soname);                                                         \
            Tipo lidas{};                                                                                    \
            LISTA(BIBLIOTECA_SOB_DEMANDA_CARREGA)                                                            \
            return lidas;                                                                                    \
        }();                                                                                                 \
        return carregadas;                                                                                   \
    }
#define BIBLIOTECA_SOB_DEMANDA_CARREGA(nome) lidas.nome = biblioteca.funcao<decltype(&::nome)>(#nome);
