#include "core/data/ArquivoTabela.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/base/Utf8.h"
#include "core/base/Win1252.h"
#include "core/data/GravadorTabela.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <limits>

namespace {

const QString naoETabela = QStringLiteral("O arquivo não é uma tabela no formato XML (DATAPACKET).");

QDateTime dataHora(const QString& texto) {
    for (const QString& formato : {QStringLiteral("yyyyMMddThh:mm:sszzz"),
                                   QStringLiteral("yyyyMMddThh:mm:ss"), QStringLiteral("yyyyMMddThh:mm")}) {
        const QDateTime valor = QDateTime::fromString(texto, formato);
        if (valor.isValid())
            return valor;
    }
    return QDateTime::fromString(texto, QStringLiteral("yyyyMMdd"));
}

QTime hora(const QString& texto) {
    const QTime valor = QTime::fromString(texto, QStringLiteral("hh:mm:sszzz"));
    return valor.isValid() ? valor : QTime::fromString(texto, QStringLiteral("hh:mm:ss"));
}

[[noreturn]] void naoNumero(const CampoTabela& campo, QStringView texto) {
    throw AppError(QStringLiteral("O campo \"") + campo.nome +
                   QStringLiteral("\" tem um valor que não é um número: \"") + texto.toString() +
                   QStringLiteral("\"."));
}

// An integer beyond its field's width: stored, it would wrap into another number (a column of 32 bits
// keeps 99999999999 as 1215752191), so the file is refused instead.
void confereLimites(const CampoTabela& campo, qlonglong valor, QStringView texto) {
    using Tipo = CampoTabela::Tipo;
    qlonglong minimo = std::numeric_limits<qlonglong>::min();
    qlonglong maximo = std::numeric_limits<qlonglong>::max();
    if (campo.tipo == Tipo::Inteiro16) {
        minimo = std::numeric_limits<qint16>::min();
        maximo = std::numeric_limits<qint16>::max();
    } else if (campo.tipo == Tipo::Inteiro32) {
        minimo = std::numeric_limits<qint32>::min();
        maximo = std::numeric_limits<qint32>::max();
    }
    if (valor < minimo || valor > maximo)
        throw AppError(
            QStringLiteral("O campo \"%1\" tem o valor \"%2\", fora dos limites do seu tipo "
                           "(de %3 a %4).")
                .arg(campo.nome, texto.toString(), QString::number(minimo), QString::number(maximo)));
}

// A memo or blob as the file holds it: base64 with its padding, nothing else. Decoded leniently, a text
// that is no base64 (a statement written in clear, say) would become a few bytes of garbage.
QByteArray base64(const CampoTabela& campo, QStringView texto, int linha) {
    const auto lido =
        QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (texto.size() % 4 != 0 || !lido)
        throw AppError(QStringLiteral("O campo \"%1\" da linha %2 não traz um valor em base64 válido.")
                           .arg(campo.nome)
                           .arg(linha));
    return *lido;
}

// A row attribute's text as a value of the field's kind. A number field holding no number makes the file
// unsound: taken as 0 it would tie rows together that the file never tied.
QVariant valorDe(const CampoTabela& campo, QStringView texto, int linha) {
    using Tipo = CampoTabela::Tipo;
    bool numero = false;
    const bool numerico = campo.tipo == Tipo::Inteiro16 || campo.tipo == Tipo::Inteiro32 ||
                          campo.tipo == Tipo::Inteiro64 || campo.tipo == Tipo::Real ||
                          campo.tipo == Tipo::Decimal;
    if (numerico && texto.isEmpty())
        return {};
    switch (campo.tipo) {
    case Tipo::Inteiro16:
    case Tipo::Inteiro32:
    case Tipo::Inteiro64: {
        const qlonglong valor = texto.toLongLong(&numero);
        if (!numero)
            naoNumero(campo, texto);
        confereLimites(campo, valor, texto);
        return valor;
    }
    case Tipo::Real: {
        const double valor = texto.toDouble(&numero);
        if (!numero)
            naoNumero(campo, texto);
        return valor;
    }
    case Tipo::Decimal: {
        const auto valor = Decimal::fromText(texto.toString());
        if (!valor)
            naoNumero(campo, texto);
        return valor->toVariant();
    }
    case Tipo::Data:
        return QDate::fromString(texto.left(8).toString(), QStringLiteral("yyyyMMdd"));
    case Tipo::Hora:
        return hora(texto.toString());
    case Tipo::DataHora:
        return dataHora(texto.toString());
    case Tipo::Booleano:
        return texto.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    case Tipo::Memo:
        return Win1252::toUnicode(base64(campo, texto, linha));
    case Tipo::Blob:
        return base64(campo, texto, linha);
    case Tipo::Texto:
        break;
    }
    return texto.toString();
}

// The XML declaration at the head of the bytes; empty when there is none.
QByteArray declaracaoDe(const QByteArray& bytes) {
    const qsizetype fim = bytes.indexOf("?>");
    return bytes.startsWith("<?xml") && fim > 0 ? bytes.left(fim) : QByteArray();
}

bool declaraUtf8(const QByteArray& declaracao) {
    static const QRegularExpression utf8(QStringLiteral("encoding\\s*=\\s*[\"']utf-8[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    return utf8.match(QString::fromLatin1(declaracao)).hasMatch();
}

// What the reader is handed, a piece at a time: given a large file at once it decodes all of it into one
// buffer and reads several times slower. Bytes whose declaration names UTF-8 go as they are: the reader
// decodes them once, and refuses bytes that are no UTF-8. Otherwise the text is decoded here: UTF-8 after
// a byte-order mark, else Windows-1252, which old files were written in without saying so.
struct Fonte {
    QByteArray bytes;
    QString texto;
    bool decodificado = false;
    qsizetype entregue = 0;
};

constexpr qsizetype Pedaco = 64 * 1024;

Fonte fonteDe(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {{}, QString::fromUtf8(bytes.mid(3)), true};
    const QByteArray declaracao = declaracaoDe(bytes);
    if (declaraUtf8(declaracao))
        return {bytes, {}, false};
    QString texto = Win1252::toUnicode(bytes);
    // The text is already decoded: a declaration naming another code page must not be applied again.
    if (!declaracao.isEmpty())
        texto.replace(0, int(declaracao.size()) + 2, QStringLiteral("<?xml version=\"1.0\"?>"));
    return {{}, texto, true};
}

// Hands the reader the next piece; false when everything was handed.
bool entregaPedaco(QXmlStreamReader& xml, Fonte& fonte) {
    if (!fonte.decodificado) {
        const qsizetype tamanho = qMin(Pedaco, fonte.bytes.size() - fonte.entregue);
        if (tamanho <= 0)
            return false;
        xml.addData(fonte.bytes.mid(fonte.entregue, tamanho));
        fonte.entregue += tamanho;
        return true;
    }
    qsizetype fim = qMin(fonte.entregue + Pedaco, fonte.texto.size());
    if (fim <= fonte.entregue)
        return false;
    // The two halves of a character beyond 16 bits go together: apart, each would be refused.
    if (fim < fonte.texto.size() && fonte.texto.at(fim - 1).isHighSurrogate())
        ++fim;
    xml.addData(fonte.texto.mid(fonte.entregue, fim - fonte.entregue));
    fonte.entregue = fim;
    return true;
}

// Bytes declared UTF-8 that are not: the reader only says the XML is unsound, while the fault is the
// encoding, which the user can mend by saving the file again in one of them.
void confereUtf8(const QByteArray& bytes) {
    const Utf8::Exame exame = Utf8::examina(bytes);
    if (exame.invalido >= 0)
        throw AppError(QStringLiteral("O arquivo está declarado em UTF-8, mas ") +
                       Utf8::falha(bytes, exame.invalido));
}

CampoTabela campo(const QXmlStreamAttributes& atributos) {
    CampoTabela campo;
    campo.nome = atributos.value(QStringLiteral("attrname")).toString();
    const QString tipo = atributos.value(QStringLiteral("fieldtype")).toString();
    if (campo.nome.isEmpty() ||
        !CampoTabela::tipoDeArquivo(tipo, atributos.value(QStringLiteral("SUBTYPE")).toString(), campo.tipo))
        throw AppError(QStringLiteral("O campo \"") + campo.nome +
                       QStringLiteral("\" tem um tipo desconhecido (") + tipo + QStringLiteral(")."));
    campo.tamanho = atributos.value(QStringLiteral("WIDTH")).toInt();
    campo.decimais = atributos.value(QStringLiteral("DECIMALS")).toInt();
    campo.obrigatorio =
        atributos.value(QStringLiteral("required")).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return campo;
}

} // namespace

ArquivoTabela::ArquivoTabela(QList<CampoTabela> campos) : campos_(std::move(campos)) {
}

ArquivoTabela ArquivoTabela::le(const QString& arquivo) {
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(file.errorString());
    return leBytes(file.readAll());
}

ArquivoTabela ArquivoTabela::leBytes(const QByteArray& bytes) {
    QXmlStreamReader xml;
    Fonte fonte = fonteDe(bytes);
    entregaPedaco(xml, fonte);
    ArquivoTabela tabela;
    bool pacote = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && entregaPedaco(xml, fonte))
            continue;
        if (xml.atEnd())
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto nome = xml.name();
        if (nome == QStringLiteral("DATAPACKET"))
            pacote = true;
        else if (!pacote)
            break;
        else if (nome == QStringLiteral("FIELD"))
            tabela.campos_.append(campo(xml.attributes()));
        else if (nome == QStringLiteral("ROW")) {
            QVariantList valores;
            valores.reserve(tabela.campos_.size());
            const int linha = tabela.linhas() + 1;
            const QXmlStreamAttributes atributos = xml.attributes();
            for (const CampoTabela& c : std::as_const(tabela.campos_)) {
                const QStringView valor = atributos.value(c.nome);
                valores.append(valor.isNull() && !atributos.hasAttribute(c.nome) ? QVariant()
                                                                                 : valorDe(c, valor, linha));
            }
            tabela.linhas_.append(valores);
        }
    }
    if (xml.hasError() && !fonte.decodificado)
        confereUtf8(bytes);
    if (xml.hasError() || !pacote)
        throw AppError(naoETabela);
    return tabela;
}

void ArquivoTabela::grava(const QString& arquivo) const {
    GravadorTabela gravador(arquivo, campos_);
    for (const QVariantList& linha : linhas_)
        gravador.adiciona(linha);
    gravador.fecha();
}

int ArquivoTabela::indiceCampo(const QString& nome) const {
    for (qsizetype i = 0; i < campos_.size(); ++i)
        if (campos_.at(i).nome.compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant ArquivoTabela::valor(int linha, int campo) const {
    return linha >= 0 && linha < linhas_.size() ? linhas_.at(linha).value(campo) : QVariant();
}

QVariant ArquivoTabela::valor(int linha, const QString& campo) const {
    return valor(linha, indiceCampo(campo));
}

void ArquivoTabela::adiciona(QVariantList valores) {
    valores.resize(campos_.size());
    linhas_.append(std::move(valores));
}

QList<int> ArquivoTabela::localiza(const QStringList& campos, const QVariantList& valores) const {
    QList<int> indices;
    for (const QString& nome : campos)
        indices.append(indiceCampo(nome));
    QList<int> encontradas;
    for (int linha = 0; linha < linhas(); ++linha) {
        bool confere = true;
        for (qsizetype i = 0; confere && i < indices.size(); ++i) {
            const QVariant valor = this->valor(linha, indices.at(i));
            const QVariant procurado = valores.value(i);
            const auto a = Decimal::fromVariant(valor);
            const auto b = Decimal::fromVariant(procurado);
            const bool numeros =
                a && b && valor.typeId() != QMetaType::QString && procurado.typeId() != QMetaType::QString;
            confere = indices.at(i) >= 0 && valor.isNull() == procurado.isNull() &&
                      (numeros ? *a == *b : valor.toString() == procurado.toString());
        }
        if (confere)
            encontradas.append(linha);
    }
    return encontradas;
}
