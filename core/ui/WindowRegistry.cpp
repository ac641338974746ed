/*
 * Keeps one entry per name, in registration order, each owning its window once made. A second list
 * records names in creation order so that destroiTodas can delete them in reverse. janela() and
 * criaTodas both make windows through cria and then adota. Windows passed in ready-made also go
 * through adota, which is the only place that records creation order.
 */
#include "core/ui/WindowRegistry.h"

#include <algorithm>

// The registry from instance() is a function static, so without an earlier destroiTodas its
// windows go at static teardown.
WindowRegistry::~WindowRegistry() {
    destroiTodas();
}

WindowRegistry& WindowRegistry::instance() {
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registra(const QString& nome, Fabrica fabrica) {
    if (procura(nome))
        throw AppError(QStringLiteral("A janela %1 já foi registrada.").arg(nome));
    // The procura check above keeps names unique.
    entradas_.push_back({nome, std::move(fabrica), nullptr});
}

void WindowRegistry::registra(const QString& nome, std::unique_ptr<QWidget> janela) {
    if (!janela)
        throw AppError(QStringLiteral("A janela %1 não existe.").arg(nome));
    // The empty factory is never called, because adota fills the entry at once.
    registra(nome, Fabrica{});
    adota(entradas_.back(), std::move(janela));
}

QStringList WindowRegistry::nomes() const {
    QStringList lista;
    for (const Entrada& entrada : entradas_)
        lista << entrada.nome;
    return lista;
}

bool WindowRegistry::existe(const QString& nome) const {
    return std::any_of(entradas_.begin(), entradas_.end(), [&](const Entrada& e) { return e.nome == nome; });
}

void WindowRegistry::criaTodas(const std::function<void(const QString& nome)>& aCadaJanela) {
    for (Entrada& e : entradas_) {
        // Windows already made are skipped but still reported, so aCadaJanela runs once per
        // registered name: with 10 names of which 3 exist, it runs 10 times.
        if (!e.janela)
            cria(e);
        if (aCadaJanela)
            aCadaJanela(e.nome);
    }
}

QWidget& WindowRegistry::janela(const QString& nome) {
    Entrada& e = entrada(nome);
    return e.janela ? *e.janela : cria(e);
}

void WindowRegistry::destroiTodas() {
    // Created A, C, B are destroyed B, C, A.
    for (auto nome = ordemCriacao_.rbegin(); nome != ordemCriacao_.rend(); ++nome)
        procura(*nome)->janela.reset();
    ordemCriacao_.clear();
    // Once cleared, the same names can be registered again.
    entradas_.clear();
}

WindowRegistry::Entrada& WindowRegistry::entrada(const QString& nome) {
    if (Entrada* e = procura(nome))
        return *e;
    throw AppError(QStringLiteral("A janela %1 não foi registrada.").arg(nome));
}

WindowRegistry::Entrada* WindowRegistry::procura(const QString& nome) {
    auto e =
        std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& x) { return x.nome == nome; });
    return e == entradas_.end() ? nullptr : &*e;
}

QWidget& WindowRegistry::cria(Entrada& entrada) {
    // On a null result the entry stays uncreated, so the next janela() calls the factory again.
    std::unique_ptr<QWidget> janela = entrada.fabrica();
    if (!janela)
        throw AppError(QStringLiteral("A janela %1 não pôde ser criada.").arg(entrada.nome));
    return adota(entrada, std::move(janela));
}

QWidget& WindowRegistry::adota(Entrada& entrada, std::unique_ptr<QWidget> janela) {
    // The error log and the access rows know a window by its name.
    if (janela->objectName().isEmpty())
        janela->setObjectName(entrada.nome);
    entrada.janela = std::move(janela);
    ordemCriacao_.push_back(entrada.nome);
    return *entrada.janela;
}
