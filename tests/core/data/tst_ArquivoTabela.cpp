/*
 * Exercises ArquivoTabela, a table of typed fields (CampoTabela) whose rows are added with
 * adiciona, saved with grava as a DATAPACKET XML file, loaded back with le or leBytes, and
 * searched with localiza. One test carries every field kind through a write and a read. Others
 * check that values and names XML cannot hold are refused with the field named and no file left
 * behind. The rest check that the reader picks UTF-8 or Windows-1252 from the declaration or
 * byte-order mark, keeps integers within their width, and rejects anything that is not a packet.
 * The small helpers read and write raw bytes in temporary folders so packets can be crafted byte
 * by byte.
 */
#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/base/Win1252.h"
#include "core/data/ArquivoTabela.h"
#include "tests/support/XmlBemFormado.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Tipo = CampoTabela::Tipo;

// Gives the whole file as raw bytes, or an empty array when it cannot be opened, so later
// startsWith and contains checks fail instead of reading nothing silently.
QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes exactly as given, so tests can build packets in any encoding; if the open
// fails, QVERIFY returns from this helper and fails the running test.
void escreve(const QString& arquivo, const QByteArray& bytes) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The result of fromText is dereferenced unchecked, so only well-formed decimal literals may be
// passed here.
QVariant decimal(const char* texto) {
    return Decimal::fromText(QString::fromLatin1(texto))->toVariant();
}

} // namespace

class TestArquivoTabela : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row holds a non-null value of every kind and must read back equal; a second row mixes
    // nulls with empty texts so the two stay distinguishable after the trip.
    void everyKindComesBackAsItWent() {
        // The fifth member marks ID as required; the width 100 and the 18 digits with 2 decimals
        // must reappear as attributes of the written FIELD elements.
        const QList<CampoTabela> campos{
            {QStringLiteral("ID"), Tipo::Inteiro32, 0, 0, true},
            {QStringLiteral("Tipo"), Tipo::Inteiro16},
            {QStringLiteral("GRANDE"), Tipo::Inteiro64},
            {QStringLiteral("DESCRICAO"), Tipo::Texto, 100},
            {QStringLiteral("VALOR"), Tipo::Decimal, 18, 2},
            {QStringLiteral("TAXA"), Tipo::Real},
            {QStringLiteral("DATA"), Tipo::Data},
            {QStringLiteral("HORA"), Tipo::Hora},
            {QStringLiteral("MOMENTO"), Tipo::DataHora},
            {QStringLiteral("ATIVO"), Tipo::Booleano},
            {QStringLiteral("SQL"), Tipo::Memo},
            {QStringLiteral("IMAGEM"), Tipo::Blob},
        };
        ArquivoTabela tabela(campos);
        // The values are picked to be hard to keep: 9007199254740993 lies just past 2^53, where
        // doubles no longer hold every integer; the text carries markup characters, quotes and CR
        // LF; the decimal fills all 18 digits; the bytes start with a NUL.
        const QVariantList cheia{1,
                                 qint64(2),
                                 qint64(9007199254740993),
                                 QStringLiteral("Pré <\"a\" & 'b'>\r\nfim"),
                                 decimal("9999999999999999.99"),
                                 0.1,
                                 QDate(2024, 2, 29),
                                 QTime(23, 59, 58, 7),
                                 QDateTime(QDate(1999, 12, 31), QTime(14, 5)),
                                 true,
                                 QStringLiteral("select 'ç'\r\nfrom x where a < 1"),
                                 QByteArray("\x00\xff\x89PNG", 6)};
        tabela.adiciona(cheia);
        // Null against empty text: the empty text stays a text, the null stays null.
        tabela.adiciona({2, QVariant(), QVariant(), QString(""), QVariant(), QVariant(), QVariant(),
                         QVariant(), QVariant(), false, QString(""), QVariant()});
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Estoque.exp"));
        // Writes to a fresh temporary folder, so every run starts with no file there.
        tabela.grava(arquivo);

        const QByteArray bytes = le(arquivo);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
        // Markup characters are written as entities and CR LF as the references &#13;&#10;,
        // because XML attribute normalization would turn raw line breaks into blanks when the file
        // is read; é appears as its two UTF-8 bytes.
        QVERIFY(bytes.contains("DESCRICAO=\"Pr\xc3\xa9 &lt;&quot;a&quot; &amp; 'b'&gt;&#13;&#10;fim\""));
        // A Decimal field is declared as fieldtype fixed, with its places in DECIMALS and its
        // digits in WIDTH.
        QVERIFY(
            bytes.contains("<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"18\"/>"));
        QVERIFY(bytes.contains("<FIELD attrname=\"ID\" fieldtype=\"i4\" required=\"true\"/>"));
        // The decimal is written as exact text, not as a floating-point value that would round its
        // last digits.
        QVERIFY(bytes.contains("VALOR=\"9999999999999999.99\""));
        // An empty error text from the well-formedness check means any XML parser would accept the
        // file.
        QCOMPARE(XmlBemFormado::erros(arquivo), QString());

        const ArquivoTabela lida = ArquivoTabela::le(arquivo);
        QCOMPARE(lida.campos().size(), campos.size());
        for (qsizetype i = 0; i < campos.size(); ++i) {
            QCOMPARE(lida.campos().at(i).nome, campos.at(i).nome);
            QCOMPARE(lida.campos().at(i).tipo, campos.at(i).tipo);
            QCOMPARE(lida.campos().at(i).tamanho, campos.at(i).tamanho);
            QCOMPARE(lida.campos().at(i).decimais, campos.at(i).decimais);
            QCOMPARE(lida.campos().at(i).obrigatorio, campos.at(i).obrigatorio);
        }
        QCOMPARE(lida.linhas(), 2);
        // The decimal is compared through its text, since it comes back as a Decimal variant;
        // every other kind must equal the value that went in, and the field name labels any
        // failure.
        for (int c = 0; c < campos.size(); ++c)
            if (campos.at(c).tipo == Tipo::Decimal)
                QCOMPARE(Decimal::fromVariant(lida.valor(0, c))->toText(),
                         QStringLiteral("9999999999999999.99"));
            else
                QVERIFY2(lida.valor(0, c) == cheia.at(c), qPrintable(campos.at(c).nome));
        // Field names are looked up ignoring case, so "descricao" finds DESCRICAO; the empty text
        // comes back as an empty QString.
        QCOMPARE(lida.valor(1, QStringLiteral("descricao")), QVariant(QString("")));
        // An empty text must not read back as null.
        QVERIFY(!lida.valor(1, QStringLiteral("DESCRICAO")).isNull());
        // Nulls of every kind are kept: here a Decimal, and below a 16-bit integer.
        QVERIFY(lida.valor(1, QStringLiteral("VALOR")).isNull());
        QVERIFY(lida.valor(1, QStringLiteral("tipo")).isNull());
        // The Memo keeps its empty text too, just as the Texto field does.
        QCOMPARE(lida.valor(1, QStringLiteral("SQL")), QVariant(QString("")));
    }

    // What XML cannot hold is refused with the field, and no malformed file is left.
    void whatXmlCannotHoldIsRefused_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("outroNome");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        // Code 1 is a control character XML 1.0 does not allow; the message gives the code in
        // decimal.
        QTest::newRow("a control character")
            << "NOME"
            << "OBS" << QVariant(QStringLiteral("a\u0001b"))
            << "O campo \"NOME\" tem o caractere de código 1, que um arquivo XML não admite; a linha não foi "
               "gravada.";
        // 0xD800 is 55296: the first half of a surrogate pair with no second half, which cannot be
        // encoded.
        QTest::newRow("a lone surrogate")
            << "NOME"
            << "OBS" << QVariant(QString(QChar(0xD800)))
            << "O campo \"NOME\" tem o caractere de código 55296, que um arquivo XML não admite; a linha não "
               "foi gravada.";
        // Field names become attributes of each ROW, so a blank in a name is refused before
        // anything is written.
        QTest::newRow("a name with a blank")
            << "MEU CAMPO"
            << "OBS" << QVariant(QStringLiteral("a"))
            << "O campo \"MEU CAMPO\" não pode dar nome a um atributo XML: dê-lhe na consulta um nome só de "
               "letras, algarismos e \"_\".";
        // Two fields named ID would put two attributes of one name on a ROW, which XML forbids.
        QTest::newRow("two fields of one name")
            << "ID"
            << "ID" << QVariant(QStringLiteral("a"))
            << "A consulta tem mais de um campo de nome \"ID\": dê a cada um o seu nome.";
    }
    void whatXmlCannotHoldIsRefused() {
        QFETCH(QString, nome);
        QFETCH(QString, outroNome);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        // The second field, a Memo, always holds the harmless text "obs", so only the row's first
        // field (or the clash of names) can cause the refusal.
        ArquivoTabela tabela({{nome, Tipo::Texto, 10}, {outroNome, Tipo::Memo}});
        tabela.adiciona({valor, QStringLiteral("obs")});
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Ruim.exp"));
        // grava must throw an AppError with the exact message; getting past it fails the test.
        try {
            tabela.grava(arquivo);
            QFAIL("written");
        } catch (const AppError& erro) {
            QCOMPARE(erro.message(), mensagem);
        }
        // Not even a partial file may remain where the target was.
        QVERIFY(!QFile::exists(arquivo));
    }

    // With no encoding declared, the packet's bytes are taken as Windows-1252, including one byte
    // outside Latin-1; blanks between the declaration and the root are allowed.
    void anUndeclaredPacketIsWindows1252() {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Antigo.xml"));
        escreve(arquivo,
                "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/>"
                "<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
                "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW NOME=\"Ma\xe7\xe3 \x80\" OBS=\"TWHn4yCA\"/>"
                "<ROW/></ROWDATA></DATAPACKET>");
        // The bin.hex field with SUBTYPE Text is expected to yield the same text as the plain NOME
        // attribute.
        const ArquivoTabela lida = ArquivoTabela::le(arquivo);
        QCOMPARE(lida.linhas(), 2);
        QCOMPARE(lida.valor(0, 0).toString(), QStringLiteral("Maçã €"));
        QCOMPARE(lida.valor(0, 1).toString(), QStringLiteral("Maçã €"));
        // A ROW with no attributes is still a row, with every field null.
        QVERIFY(lida.valor(1, 0).isNull());
    }

    // A file far larger than the pieces the reader is handed: characters of several bytes, and those
    // beyond 16 bits, come back whole wherever a piece ends (the blanks move the ends across them).
    void aLargeFileComesBackWhole_data() {
        QTest::addColumn<QByteArray>("inicio");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("brancos");
        // The blank counts 0 to 3 shift every following byte, so the ends of the pieces fall at
        // different points inside the multi-byte characters.
        for (int brancos = 0; brancos < 4; ++brancos) {
            QTest::addRow("declared UTF-8, %d", brancos)
                << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << true << brancos;
            // The byte-order mark wins over the declared windows-1252: the body is written as
            // UTF-8 and must read back whole.
            QTest::addRow("byte-order mark, %d", brancos)
                << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?>") << true
                << brancos;
            // With no encoding declared, the body is written in Windows-1252 and must be read as
            // such.
            QTest::addRow("undeclared Windows-1252, %d", brancos)
                << QByteArray("<?xml version=\"1.0\"?>") << false << brancos;
        }
    }
    void aLargeFileComesBackWhole() {
        QFETCH(QByteArray, inicio);
        QFETCH(bool, utf8);
        QFETCH(int, brancos);
        // In UTF-8 each "ç" is 2 bytes and each emoji, outside 16 bits, is 4 bytes (a surrogate
        // pair in QString): 30000 × 6 = 180000 bytes. In Windows-1252 "ç€" is 2 bytes: 50000 × 2 =
        // 100000 bytes, both far past WIDTH 100.
        const QString texto =
            utf8 ? QStringLiteral("ç\U0001F600").repeated(30000) : QStringLiteral("ç€").repeated(50000);
        const QByteArray valor = utf8 ? texto.toUtf8() : Win1252::fromUnicode(texto);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Grande.rel"));
        escreve(arquivo, inicio + QByteArray(brancos, ' ') +
                             "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"NOME\" "
                             "fieldtype=\"string\" WIDTH=\"100\"/></FIELDS></METADATA><ROWDATA><ROW NOME=\"" +
                             valor + "\"/><ROW NOME=\"fim\"/></ROWDATA></DATAPACKET>");
        const ArquivoTabela lida = ArquivoTabela::le(arquivo);
        QCOMPARE(lida.linhas(), 2);
        QVERIFY(lida.valor(0, 0).toString() == texto);
        // The short row after the huge attribute shows the reader carried on correctly past it.
        QCOMPARE(lida.valor(1, 0).toString(), QStringLiteral("fim"));
    }

    void whatIsNoPacketIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A binary header of another table format, not XML at all.
        QTest::newRow("old binary table")
            << QByteArray("\x96\x19\xe0\xbd\x01\x00\x00\x00\x18\x00\x00\x00", 12);
        QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><rows><row/></rows>");
        QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>");
        // An empty file is refused as well, not read as an empty table.
        QTest::newRow("empty") << QByteArray();
        // Declared UTF-8 but holding a Windows-1252 byte: read as it stands it would change the text.
        QTest::newRow("declared UTF-8, other bytes")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                          "<FIELDS><FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS>"
                          "</METADATA><ROWDATA><ROW NOME=\"Ma\xe7\xe3\"/></ROWDATA></DATAPACKET>");
    }
    void whatIsNoPacketIsRefused() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Velho.exp"));
        escreve(arquivo, bytes);
        // Both an unreadable packet and a file that does not exist must end in AppError, not in an
        // empty table.
        QVERIFY_THROWS_EXCEPTION(AppError, ArquivoTabela::le(arquivo));
        QVERIFY_THROWS_EXCEPTION(AppError, ArquivoTabela::le(pasta.filePath(QStringLiteral("nenhum.exp"))));
    }

    // An integer is taken only within its field's width, and bytes declared UTF-8 that are not are
    // refused as an encoding fault: each with its reason.
    void integersBeyondTheirWidthAndMixedEncodingsAreRefused_data() {
        QTest::addColumn<QByteArray>("fieldtype");
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("mensagem");
        // %1 is the value as written; %2 and %3 are the limits of the field's integer type.
        const QString fora =
            QStringLiteral("O campo \"N\" tem o valor \"%1\", fora dos limites do seu tipo (de %2 a %3).");
        // An empty message means the value is accepted; the i4 limits are -2^31 and 2^31 - 1 and
        // are both allowed.
        QTest::newRow("i4 at its top") << QByteArray("i4") << QByteArray("2147483647") << QString();
        QTest::newRow("i4 at its bottom") << QByteArray("i4") << QByteArray("-2147483648") << QString();
        QTest::newRow("i4 over") << QByteArray("i4") << QByteArray("99999999999")
                                 << fora.arg(QStringLiteral("99999999999"), QStringLiteral("-2147483648"),
                                             QStringLiteral("2147483647"));
        QTest::newRow("i4 under") << QByteArray("i4") << QByteArray("-2147483649")
                                  << fora.arg(QStringLiteral("-2147483649"), QStringLiteral("-2147483648"),
                                              QStringLiteral("2147483647"));
        // 32768 is one past the top of i2.
        QTest::newRow("i2 over") << QByteArray("i2") << QByteArray("32768")
                                 << fora.arg(QStringLiteral("32768"), QStringLiteral("-32768"),
                                             QStringLiteral("32767"));
        // The same 11-digit value refused for i4 fits in i8.
        QTest::newRow("i8 far") << QByteArray("i8") << QByteArray("99999999999") << QString();
        // 2^63 is one past the largest qint64, so it fails as not a number, before any range check
        // is made.
        QTest::newRow("i8 beyond 64 bits")
            << QByteArray("i8") << QByteArray("9223372036854775808")
            << QStringLiteral("O campo \"N\" tem um valor que não é um número: \"9223372036854775808\".");
        QTest::newRow("a Latin-1 byte in UTF-8")
            << QByteArray("string") << QByteArray("\n Ma\xe7\xe3")
            << QStringLiteral("O arquivo está declarado em UTF-8, mas a linha 2 tem o byte 0xE7, que o UTF-8 "
                              "não admite (talvez um trecho em Windows-1252). Grave o arquivo todo numa só "
                              "codificação.");
    }
    void integersBeyondTheirWidthAndMixedEncodingsAreRefused() {
        QFETCH(QByteArray, fieldtype);
        QFETCH(QByteArray, valor);
        QFETCH(QString, mensagem);
        // Builds a one-field packet, declared UTF-8, with the given type and a single row holding
        // the given value.
        const QByteArray bytes =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"N\" fieldtype=\"" +
            fieldtype + "\" WIDTH=\"20\"/></FIELDS></METADATA><ROWDATA><ROW N=\"" + valor +
            "\"/></ROWDATA></DATAPACKET>";
        try {
            // leBytes parses from memory, with no file involved.
            const ArquivoTabela lida = ArquivoTabela::leBytes(bytes);
            // Reaching this point when a refusal was expected fails, printing the expected
            // message.
            QVERIFY2(mensagem.isEmpty(), qPrintable(mensagem));
            QCOMPARE(lida.valor(0, 0).toLongLong(), valor.toLongLong());
        } catch (const AppError& erro) {
            QCOMPARE(erro.message(), mensagem);
        }
    }

    // localiza takes parallel lists of field names and values and returns the zero-based indexes
    // of every matching row.
    void rowsAreFoundByFieldValues() {
        ArquivoTabela tabela({{QStringLiteral("Tipo"), Tipo::Inteiro32},
                              {QStringLiteral("ID"), Tipo::Inteiro32},
                              {QStringLiteral("Descricao"), Tipo::Texto, 100}});
        tabela.adiciona({0, 7, QStringLiteral("Estoque")});
        tabela.adiciona({1, 10, QStringLiteral("d'Água")});
        tabela.adiciona({1, 11, QStringLiteral("10")});
        tabela.adiciona({1, 12, QVariant()});
        // Names match regardless of case; rows 1 to 3 have Tipo 1, and a null Descricao does not
        // stop row 3 from matching.
        QCOMPARE(tabela.localiza({QStringLiteral("TIPO")}, {1}), (QList<int>{1, 2, 3}));
        // Values match across types: qint64(1) matches the int 1 and 10.0 matches ID 10, and both
        // conditions must hold.
        QCOMPARE(tabela.localiza({QStringLiteral("tipo"), QStringLiteral("id")}, {qint64(1), 10.0}),
                 QList<int>{1});
        QCOMPARE(tabela.localiza({QStringLiteral("descricao")}, {QStringLiteral("d'Água")}), QList<int>{1});
        // The integer 10 finds the text "10"; only Descricao is searched, so the row whose ID is
        // 10 does not count.
        QCOMPARE(tabela.localiza({QStringLiteral("descricao")}, {10}), QList<int>{2});
        // A null value finds the row whose field is null.
        QCOMPARE(tabela.localiza({QStringLiteral("descricao")}, {QVariant()}), QList<int>{3});
        // An unknown field gives no rows rather than an error.
        QCOMPARE(tabela.localiza({QStringLiteral("falta")}, {1}), QList<int>{});
    }
};

QTEST_MAIN(TestArquivoTabela)
#include "tst_ArquivoTabela.moc"
