/*
 * Tests FieldMerge::merge, which replaces <FIELD> marks in a template with values from one row of
 * a ReportDataset. The test builds that row with record and passes row 0. The data-driven merges
 * cases cover plain and RTF templates. Marks match in any case, decimals use a comma, nulls
 * vanish, and a value holding its own mark is defused while another field's mark is merged in
 * turn. In RTF, plain values get escapes and \par for line breaks, while RTF values are embedded
 * without their outer group. mergedRichTextStaysReadable parses a merged RTF back to plain text,
 * and the last test merges with no dataset.
 */
#include "core/base/Win1252.h"
#include "core/richtext/RtfReader.h"
#include "reports/engine/FieldMerge.h"
#include "reports/engine/ReportDataset.h"

#include <QTextDocument>
#include <QtTest>

namespace {

using Kind = ReportDataset::FieldKind;

// One record: NOME, OBS, VALOR and RTF, with NOME and OBS as each row gives them.
std::unique_ptr<ReportDataset> record(const QVariant& nome, const QVariant& obs) {
    // VALOR is a Decimal field with 2, and the merges cases expect its 12.5 to come out as
    // "12,50"; RTF holds a whole RTF document so the cases can embed it.
    auto dataset = std::make_unique<ReportDataset>(QList<ReportDataset::Field>{
        {QStringLiteral("NOME"), Kind::Text, -1},
        {QStringLiteral("OBS"), Kind::Memo, -1},
        {QStringLiteral("VALOR"), Kind::Decimal, 2},
        {QStringLiteral("RTF"), Kind::Memo, -1},
    });
    // Only NOME and OBS vary per case; VALOR and RTF are fixed, so every case reads row 0 of a
    // one-row dataset.
    dataset->addRow(
        {nome, obs, 12.5, QStringLiteral("{\\rtf1\\ansi\\deff0 texto \\b negrito\\b0\\par\r\n}")});
    return dataset;
}

// Encodes the RTF to Windows-1252 bytes, parses them with RtfReader into a QTextDocument and
// returns the document's plain text, so a merge result can be checked for how it reads rather than
// for its exact markup.
QString plainText(const QString& rtf) {
    QTextDocument document;
    RtfReader::read(Win1252::fromUnicode(rtf), document);
    return document.toPlainText();
}

} // namespace

class TestFieldMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("nome");
        QTest::addColumn<QVariant>("obs");
        QTest::addColumn<QString>("expected");
        const QVariant ana(QStringLiteral("Ana"));
        const QVariant none;
        // The rich cases below show escaping: "{", "}" and "\" gain a backslash, ç and ã become
        // \'e7 and \'e3, and CR LF becomes \par. An RTF value loses its {\rtf1 wrapper and
        // trailing CR LF, and a template's bare \tab gains a space even with no mark in it.
        QTest::newRow("a mark") << "Olá <NOME>!" << ana << none << "Olá Ana!";
        QTest::newRow("marks in any case") << "<nome> e <Nome>" << ana << none << "Ana e Ana";
        QTest::newRow("a decimal") << "Valor: <VALOR>" << ana << none << "Valor: 12,50";
        QTest::newRow("a null") << "[<OBS>]" << ana << none << "[]";
        QTest::newRow("own mark defused")
            << "Olá <NOME>!" << QVariant("<nome> x") << none << "Olá <[NOME]> x!";
        QTest::newRow("another field's mark is taken in")
            << "<NOME>" << QVariant("<VALOR>") << none << "12,50";
        QTest::newRow("plain lines stay lines")
            << "Obs: <OBS>" << ana << QVariant("linha 1\r\nlinha 2") << "Obs: linha 1\r\nlinha 2";
        QTest::newRow("plain value escaped in rich text")
            << "{\\rtf1\\ansi <NOME>\\par }" << QVariant("A {b} \\ c") << none
            << "{\\rtf1\\ansi A \\{b\\} \\\\ c\\par }";
        QTest::newRow("accents escaped in rich text")
            << "{\\rtf1\\ansi <NOME>}" << QVariant("Ação") << none << "{\\rtf1\\ansi A\\'e7\\'e3o}";
        QTest::newRow("lines of a plain value in rich text")
            << "{\\rtf1\\ansi <OBS>}" << ana << QVariant("um\r\ndois") << "{\\rtf1\\ansi um\\par dois}";
        QTest::newRow("rich value embedded") << "{\\rtf1\\ansi X<RTF>Y}" << ana << none
                                             << "{\\rtf1\\ansi X\\ansi\\deff0 texto \\b negrito\\b0\\par Y}";
        QTest::newRow("closing paragraph of a rich value")
            << "{\\rtf1\\ansi <OBS>!}" << ana << QVariant("{\\rtf1 abc\\par }")
            << "{\\rtf1\\ansi abc\\par !}";
        QTest::newRow("rich value in plain text") << "<RTF>" << ana << none << "texto negrito";
        QTest::newRow("tab before a word")
            << "{\\rtf1 a\\tab\\par }" << ana << none << "{\\rtf1 a\\tab \\par }";
    }
    void merges() {
        QFETCH(QString, text);
        QFETCH(QVariant, nome);
        QFETCH(QVariant, obs);
        QFETCH(QString, expected);
        const auto dataset = record(nome, obs);
        // Row 0 is the only row record adds.
        QCOMPARE(FieldMerge::merge(text, dataset.get(), 0), expected);
    }

    void mergedRichTextStaysReadable() {
        const auto dataset =
            record(QStringLiteral("Ação {1} \\ fim"), QStringLiteral("{\\rtf1 outro\\par }"));
        const QString merged = FieldMerge::merge(
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 Nome: <NOME>\\par Obs: <OBS>\\par Rtf: <RTF>}"),
            dataset.get(), 0);
        // OBS is itself RTF ending in \par and the template adds another \par after it, so "outro"
        // is followed by an empty line before "Rtf:".
        QCOMPARE(plainText(merged),
                 QStringLiteral("Nome: Ação {1} \\ fim\nObs: outro\n\nRtf: texto negrito"));
    }

    void withoutDataTheTextStays() {
        // With a null dataset and row -1 the template must come back unchanged, mark and all.
        QCOMPARE(FieldMerge::merge(QStringLiteral("Olá <NOME>"), nullptr, -1), QStringLiteral("Olá <NOME>"));
    }
};

QTEST_MAIN(TestFieldMerge)
#include "tst_FieldMerge.moc"
