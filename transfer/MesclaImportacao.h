#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <optional>

// The values the statements of an import take: a token, a name between "<" and ">" in any case, stands
// for <IDINSTITUICAO>, else a field of the check query's row, else a field of the source record. A
// statement is bound (liga): each token becomes a parameter, also one inside a longer literal, whose
// literal becomes a concatenation ('lote <T>' reads ('lote ' || ?)). Where a value must be written into
// the text (mescla: the log, the clipboard, a statement that takes no parameters) it goes through
// ValorSQL: in a quoted literal its quotes doubled, elsewhere a number (in brackets when signed), a
// quoted date or text, or NULL. A value put in is never read again, so nothing read from a source can
// change what a statement does. A token inside a quoted literal that names nothing stays as it is (the
// literal's own text); anywhere else it leaves a statement that cannot be built, and so does a token that
// only the check query names when that query gave no row: AppError.
class MesclaImportacao {
public:
    // A statement with a parameter in the place of each token: it can be prepared once and run with the
    // values of every record.
    struct Ligada {
        QString sql; // with parameters wide enough for any value
        QStringList nomes;
        QList<bool> entreAspas; // the token was a literal of its own: '<X>'
        QList<bool> noTexto;    // the token was part of a longer literal: its value is text, null empty
        QStringList partes;     // the statement's text around its parameters
        // The statement with these placeholders, one per token, in order.
        QString comLugares(const QStringList& lugares) const;
        // The statement with parameters of that many characters: the client copies each parameter's
        // whole width on every run, so a narrow one moves far less per record.
        QString comLargura(int largura) const;
    };
    static constexpr int larguraMaxima = 8191;

    void instituicao(qint64 id) { instituicao_ = id; }
    // The check query's row: its fields, and their values. When it gave no row its fields stand for
    // nothing: the source's fields of the same names keep their values.
    void conferencia(const QStringList& campos, const QVariantList& valores);
    void limpaConferencia();
    // The source's fields, then the record that stands; dica follows the message of a token that names
    // no field.
    void origem(const QStringList& campos, const QString& dica = {});
    void registro(const QVariantList& valores) { registro_ = valores; }
    void limpa();

    QString mescla(const QString& comando) const;
    Ligada liga(const QString& comando) const;
    // The values of a bound statement's tokens that stand now, as the source and check gave them.
    QVariantList parametros(const Ligada& ligada) const;

private:
    std::optional<QVariant> valor(const QString& nome) const;
    [[noreturn]] void semValor(const QString& nome) const;
    template <typename F> void percorre(const QString& comando, F&& token) const;

    std::optional<qint64> instituicao_;
    QHash<QString, int> camposConferencia_;
    QVariantList conferencia_;
    QHash<QString, int> conferenciaSemLinha_;
    QStringList nomesOrigem_;
    QString dica_;
    QHash<QString, int> camposOrigem_;
    QVariantList registro_;
};
