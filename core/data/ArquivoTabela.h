#pragma once

#include "core/data/CampoTabela.h"

#include <QList>
#include <QVariant>

// A table file in memory: the definition files that travel in transfer packages (.exp, .gex, .imp, .gim,
// .rel) and the XML data packets of imports and exports. Its fields carry their own definitions; values
// are QVariants (null when the file has none): text and memos as QString, integers as qint64, reals as
// double, decimals as Decimal, QDate, QTime, QDateTime, bool, and blobs as QByteArray.
// The layout is GravadorTabela's; files without an encoding declaration are read as Windows-1252.
class ArquivoTabela {
public:
    ArquivoTabela() = default;
    explicit ArquivoTabela(QList<CampoTabela> campos);

    // Reads a file; raises AppError with the reason when it cannot be opened or is no such file (the
    // old binary table files among them): readers show their own open-failure message.
    static ArquivoTabela le(const QString& arquivo);
    // The same from the file's bytes.
    static ArquivoTabela leBytes(const QByteArray& bytes);
    // Writes the file (replacing one of that name); raises AppError when it cannot.
    void grava(const QString& arquivo) const;

    const QList<CampoTabela>& campos() const { return campos_; }
    // The field of that name, compared without regard to case; -1 when there is none.
    int indiceCampo(const QString& nome) const;
    int linhas() const { return int(linhas_.size()); }
    QVariant valor(int linha, int campo) const;
    // By field name; null when the table has no such field.
    QVariant valor(int linha, const QString& campo) const;
    void adiciona(QVariantList valores);

    // The rows, in file order, whose named fields hold the given values (numbers compared as numbers,
    // anything else as exact text).
    QList<int> localiza(const QStringList& campos, const QVariantList& valores) const;

private:
    QList<CampoTabela> campos_;
    QList<QVariantList> linhas_;
};
