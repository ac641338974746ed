/*
 * Reads a dBase or FoxPro table file whole into an ArquivoTabela. le checks the header, turns the
 * field descriptors into Campo entries with their offsets inside a record, and decodes each record
 * not marked deleted through valor. Text and memo bytes go through a decoder chosen from the
 * header's language byte. Memo fields come from the neighbouring .dbt or .fpt file, which Memos
 * reads whole once per table. A value that does not fit its file raises ValorInvalido, and le
 * turns it into an AppError naming the file, record and field.
 */
#include "transfer/LeitorDbf.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/base/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// One field descriptor. inicio is the offset inside a record, counting the record's first byte,
// the deletion flag, as 0.
struct Campo {
    QString nome;
    char tipo = 'C';
    int inicio = 0;
    int tamanho = 0;
    int decimais = 0;
};

// The code page of the language byte; Windows-1252 for the ones without a decoder here.
std::function<QString(const QByteArray&)> decodificador(quint8 idioma) {
    const char* nome = nullptr;
    switch (idioma) {
    case 0x01:
        nome = "IBM437";
        break;
    case 0x02:
        nome = "IBM850";
        break;
    case 0x64:
        nome = "IBM852";
        break;
    case 0x65:
        nome = "IBM866";
        break;
    case 0xC8:
        nome = "windows-1250";
        break;
    case 0xC9:
        nome = "windows-1251";
        break;
    default:
        break;
    }
    if (nome) {
        // Shared so the decoder can be captured by a copyable std::function.
        auto decodificador = std::make_shared<QStringDecoder>(nome);
        if (decodificador->isValid())
            return [decodificador](const QByteArray& bytes) { return QString(decodificador->decode(bytes)); };
    }
    // Also used when a named code page has no valid decoder on this system.
    return [](const QByteArray& bytes) { return Win1252::toUnicode(bytes); };
}

[[noreturn]] void invalido(const QString& arquivo) {
    throw AppError(QStringLiteral("O arquivo \"") + arquivo + QStringLiteral("\" não é uma tabela dBase."));
}

// A value that the file cannot hold where it says: the message names the table, the record and the field.
struct ValorInvalido {
    QString motivo;
};

// The memo file beside the table (.dbt or .fpt, in any case). Pointers and lengths come from the files,
// so each is checked in 64 bits against the memo file before a byte is read.
class Memos {
public:
    // Every file in the table's folder with the same base name (compared without case) and
    // extension dbt or fpt is taken, and the last one listed wins. If it cannot be opened, its
    // name is still kept with no bytes, so any memo read then reports a block outside the file.
    Memos(const QString& tabela, quint8 versao) : dbase3_(versao == 0x83) {
        const QFileInfo info(tabela);
        const QStringList nomes = QDir(info.absolutePath()).entryList(QDir::Files);
        for (const QString& nome : nomes) {
            const QFileInfo memo(nome);
            const QString extensao = memo.suffix().toLower();
            if (memo.completeBaseName().compare(info.completeBaseName(), Qt::CaseInsensitive) != 0 ||
                (extensao != QStringLiteral("dbt") && extensao != QStringLiteral("fpt")))
                continue;
            QFile file(QDir(info.absolutePath()).filePath(nome));
            if (file.open(QIODevice::ReadOnly))
                bytes_ = file.readAll();
            fox_ = extensao == QStringLiteral("fpt");
            nome_ = nome;
        }
        // Block size: FoxPro stores it big-endian at offset 6, and dBase IV little-endian at
        // offset 20. Version 0x83 (dBase III) and a stored 0 both fall back to 512.
        if (fox_ && bytes_.size() >= 8)
            bloco_ = qFromBigEndian<quint16>(bytes_.constData() + 6);
        else if (!dbase3_ && bytes_.size() >= 22)
            bloco_ = qFromLittleEndian<quint16>(bytes_.constData() + 20);
        if (bloco_ == 0)
            bloco_ = 512;
    }

    // The memo of that block; 0 is none. ValorInvalido when the block or its length lies outside the file.
    QByteArray memo(qint64 numero) const {
        if (numero == 0)
            return {};
        if (nome_.isEmpty())
            throw ValorInvalido{QStringLiteral("não há ao lado da tabela o arquivo (.dbt ou .fpt) dos seus "
                                               "textos (memo).")};
        const qint64 tamanhoArquivo = bytes_.size();
        // Keeps the block's start inside the file. A 1024-byte file with 512-byte blocks accepts
        // blocks 0 and 1 only.
        if (numero < 0 || numero > (tamanhoArquivo - 1) / bloco_)
            throw ValorInvalido{QStringLiteral("o texto (memo) do bloco %1 fica fora do arquivo \"%2\".")
                                    .arg(numero)
                                    .arg(nome_)};
        const qint64 inicio = numero * bloco_;
        const char* dados = bytes_.constData() + inicio;
        const qint64 resto = tamanhoArquivo - inicio;
        if (fox_)
            return trecho(dados, resto, 8, qFromBigEndian<quint32>(dados + 4), numero);
        if (!dbase3_ && resto >= 8 && quint8(dados[0]) == 0xFF && quint8(dados[1]) == 0xFF)
            return trecho(dados, resto, 8, qint64(qFromLittleEndian<quint32>(dados + 4)) - 8, numero);
        // Otherwise the text runs to the first 0x1A byte or to the end of the file.
        const QByteArray texto(dados, resto);
        const qsizetype fim = texto.indexOf('\x1A');
        return fim < 0 ? texto : texto.left(fim);
    }

private:
    // The tamanho bytes after a block header of cabecalho bytes, all of them inside the file.
    QByteArray trecho(const char* dados, qint64 resto, qint64 cabecalho, qint64 tamanho,
                      qint64 numero) const {
        // A negative length or one past the file's end is rejected before any copy.
        if (resto < cabecalho || tamanho < 0 || tamanho > resto - cabecalho)
            throw ValorInvalido{QStringLiteral("o texto (memo) do bloco %1 passa do fim do arquivo \"%2\".")
                                    .arg(numero)
                                    .arg(nome_)};
        return QByteArray(dados + cabecalho, tamanho);
    }

    QByteArray bytes_;
    QString nome_;
    bool fox_ = false;
    bool dbase3_ = false;
    qint64 bloco_ = 0;
};

// The bytes a field of a binary type needs; 0 for a field read as text.
int larguraBinaria(const Campo& c) {
    // le rejects a field shorter than this, so the fixed-width reads in valor never pass the
    // field's bytes.
    switch (c.tipo) {
    case 'I':
        return 4;
    case 'Y':
    case 'B':
    case 'T':
        return 8;
    default:
        return 0;
    }
}

CampoTabela campoTabela(const Campo& c) {
    using Tipo = CampoTabela::Tipo;
    CampoTabela campo;
    campo.nome = c.nome;
    campo.tamanho = c.tamanho;
    // N and F with decimals become Decimal, without them a 64-bit integer. Y is a decimal with 4
    // places, and unknown letters are read as text.
    switch (c.tipo) {
    case 'N':
    case 'F':
        campo.tipo = c.decimais > 0 ? Tipo::Decimal : Tipo::Inteiro64;
        campo.decimais = c.decimais;
        break;
    case 'I':
        campo.tipo = Tipo::Inteiro32;
        break;
    case 'Y':
        campo.tipo = Tipo::Decimal;
        campo.decimais = 4;
        break;
    case 'B':
        campo.tipo = Tipo::Real;
        break;
    case 'D':
        campo.tipo = Tipo::Data;
        break;
    case 'T':
        campo.tipo = Tipo::DataHora;
        break;
    case 'L':
        campo.tipo = Tipo::Booleano;
        break;
    case 'M':
        campo.tipo = Tipo::Memo;
        break;
    default:
        campo.tipo = Tipo::Texto;
    }
    return campo;
}

QVariant numero(const QByteArray& texto) {
    const QString limpo = QString::fromLatin1(texto).trimmed();
    // Blank text, or text starting with "*", gives null.
    if (limpo.isEmpty() || limpo.startsWith(QLatin1Char('*')))
        return {};
    // Text without a decimal point is tried as a 64-bit integer first; anything else, or an
    // integer that does not fit, goes to Decimal, and text that is no number there gives null.
    if (!limpo.contains(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 inteiro = limpo.toLongLong(&ok);
        if (ok)
            return inteiro;
    }
    const auto decimal = Decimal::fromText(limpo);
    return decimal ? decimal->toVariant() : QVariant();
}

// The block a memo field points to: 4 bytes in FoxPro tables, else digits (blank: none).
qint64 ponteiroMemo(const Campo& c, const QByteArray& bruto) {
    // A 4-byte field holds a little-endian binary block number; any other width holds digits with
    // blanks, e.g. "        12" gives 12.
    if (c.tamanho == 4)
        return qFromLittleEndian<qint32>(bruto.constData());
    const QByteArray digitos = bruto.trimmed();
    if (digitos.isEmpty())
        return 0;
    bool ok = false;
    const qint64 bloco = digitos.toLongLong(&ok);
    if (!ok)
        throw ValorInvalido{QStringLiteral("o endereço do texto (memo) \"%1\" não é um número.")
                                .arg(QString::fromLatin1(digitos))};
    return bloco;
}

QVariant valor(const Campo& c, const char* dados, const Memos& memos,
               const std::function<QString(const QByteArray&)>& texto) {
    const QByteArray bruto(dados + c.inicio, c.tamanho);
    switch (c.tipo) {
    case 'N':
    case 'F':
        return numero(bruto);
    case 'I':
        return qint64(qFromLittleEndian<qint32>(bruto.constData()));
    case 'Y':
        // The stored 64-bit integer is scaled by 4 places: 123456 becomes 12.3456.
        return Decimal(qFromLittleEndian<qint64>(bruto.constData()), 4).toVariant();
    case 'B': {
        double v = 0;
        // Eight raw bytes copied as a double in the host's byte order.
        std::memcpy(&v, bruto.constData(), sizeof v);
        return v;
    }
    case 'D': {
        // Expects "yyyyMMdd"; blank or impossible dates give null.
        const QDate dia = QDate::fromString(QString::fromLatin1(bruto).trimmed(), QStringLiteral("yyyyMMdd"));
        return dia.isValid() ? QVariant(dia) : QVariant();
    }
    case 'T': {
        // A Julian day number followed by milliseconds since midnight; a day of 0 or less gives
        // null.
        const qint32 dia = qFromLittleEndian<qint32>(bruto.constData());
        const qint32 ms = qFromLittleEndian<qint32>(bruto.constData() + 4);
        if (dia <= 0)
            return {};
        return QDateTime(QDate::fromJulianDay(dia), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case 'L': {
        // T, t, Y and y are true, F, f, N and n are false, and anything else (blank, "?") is null.
        const char l = bruto.isEmpty() ? ' ' : bruto.at(0);
        if (QByteArray("TtYy").contains(l))
            return true;
        if (QByteArray("FfNn").contains(l))
            return false;
        return {};
    }
    case 'M': {
        const QByteArray memo = memos.memo(ponteiroMemo(c, bruto));
        return memo.isEmpty() ? QVariant() : QVariant(texto(memo));
    }
    default: {
        QByteArray t = bruto;
        // Trailing blanks and NUL bytes are dropped; text left empty is null.
        while (t.endsWith(' ') || t.endsWith('\0'))
            t.chop(1);
        return t.isEmpty() ? QVariant() : QVariant(texto(t));
    }
    }
}

} // namespace

namespace LeitorDbf {

ArquivoTabela le(const QString& arquivo) {
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo \"") + arquivo +
                       QStringLiteral("\": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    // 33 bytes is the smallest size that holds the 32-byte header plus its terminator.
    if (bytes.size() < 33)
        invalido(arquivo);
    const char* h = bytes.constData();
    const quint8 versao = quint8(h[0]);
    // Header fields: version at byte 0, record count at 4, header length at 8, record length at
    // 10, all little-endian.
    const quint32 registros = qFromLittleEndian<quint32>(h + 4);
    const quint16 cabecalho = qFromLittleEndian<quint16>(h + 8);
    const quint16 tamanhoRegistro = qFromLittleEndian<quint16>(h + 10);
    // Besides a known version byte, the header length and every record must fit the file. The sum
    // is taken in 64 bits so a huge count cannot wrap.
    if (!QByteArray("\x02\x03\x04\x05\x30\x31\x32\x43\x63\x83\x8b\x8e\xcb\xf5\xfb", 15)
             .contains(char(versao)) ||
        cabecalho < 33 || tamanhoRegistro < 1 ||
        qint64(cabecalho) + qint64(registros) * tamanhoRegistro > bytes.size())
        invalido(arquivo);
    // Byte 29 holds the language.
    const auto texto = decodificador(quint8(h[29]));
    QList<Campo> campos;
    // Starts at 1 because byte 0 of each record is the deletion flag.
    int inicio = 1;
    // Descriptors are 32 bytes each, read from offset 32 until the 0x0D terminator or the end of
    // the header.
    for (int d = 32; d + 32 <= cabecalho && h[d] != '\x0D'; d += 32) {
        Campo c;
        // The name is up to 11 bytes and stops at the first NUL.
        c.nome = QString::fromLatin1(h + d, int(qstrnlen(h + d, 11)));
        c.tipo = h[d + 11];
        c.tamanho = quint8(h[d + 16]);
        c.decimais = quint8(h[d + 17]);
        c.inicio = inicio;
        inicio += c.tamanho;
        // A field that would end past the record length makes the file invalid, so every field
        // read stays inside its record.
        if (inicio > tamanhoRegistro)
            invalido(arquivo);
        if (c.tamanho < larguraBinaria(c))
            throw AppError(QStringLiteral("O arquivo \"%1\" não pode ser lido: o campo \"%2\" tem %3 bytes, "
                                          "menos que os %4 do seu tipo.")
                               .arg(arquivo, c.nome)
                               .arg(c.tamanho)
                               .arg(larguraBinaria(c)));
        // FoxPro's hidden null flags.
        if (c.tipo != '0')
            campos << c;
    }
    QList<CampoTabela> definicao;
    for (const Campo& c : std::as_const(campos))
        definicao << campoTabela(c);
    ArquivoTabela tabela(definicao);
    const Memos memos(arquivo, versao);
    for (quint32 r = 0; r < registros; ++r) {
        // The file size check above guarantees every record start lies inside bytes.
        const char* dados = h + cabecalho + qint64(r) * tamanhoRegistro;
        // Records flagged "*" as deleted are skipped.
        if (dados[0] == '*')
            continue;
        QVariantList linha;
        for (const Campo& c : std::as_const(campos)) {
            try {
                linha << valor(c, dados, memos, texto);
            } catch (const ValorInvalido& erro) {
                // Record numbers in the message count from 1 and include deleted records.
                throw AppError(
                    QStringLiteral("O arquivo \"%1\" não pode ser lido: no registro %2, campo \"%3\", ")
                        .arg(arquivo)
                        .arg(r + 1)
                        .arg(c.nome) +
                    erro.motivo);
            }
        }
        tabela.adiciona(std::move(linha));
    }
    return tabela;
}

} // namespace LeitorDbf
