/*
 * Tests the RTF reader, the writer and marker replacement together. Most checks go through a
 * QTextDocument: RtfReader::read fills one from bytes, and RtfWriter::write turns one back into
 * bytes. The helpers in the anonymous namespace reduce a document to its raw text, the format at a
 * snippet, or a list of looks for each paragraph, so that a document written and read back can be
 * compared with the one it came from. RtfMarkers replaces or finds placeholder words in RTF bytes
 * and is judged by the text the reader then shows. The last tests feed damaged, cut and random
 * input and only require that reading does not fail and that rewriting keeps the text.
 */
#include "core/richtext/RtfMarkers.h"
#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// The header the settings window puts into an empty settings row.
const QByteArray defaultHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Arial;}{\\f1\\fnil MS Sans Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\b\\fs16 <NomeInstituicao>\\b0\r\n"
    "\\par <CNPJInstituicao>\\f1\r\n"
    "\\par }";

// Written the way a word processor writes: tables, style sheet, document information, a generator
// mark, a picture with its fallback, words this reader does not know.
const QByteArray wordProcessorSample =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman{\\*\\falt Times};}{\\f2\\fswiss Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green77\\blue187;}\r\n"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\b Heading 1;}}\r\n"
    "{\\info{\\author Fulano}{\\title T\\'edtulo}}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f2\\fs32 Relat\\'f3rio Anual\\b0\\par\r\n"
    "\\pard\\sa200\\sl276\\slmult1\\qj\\f0\\fs24 Servi\\'e7o de \\cf1 manuten\\u231?\\u227?o\\cf0 , "
    "\\i it\\'e1lico\\i0 , \\ul sublinhado\\ulnone  e \\{chaves\\} com \\\\barra.\\line Segunda "
    "linha\\tab fim\\par\r\n"
    "\\pard\\qr\\f1\\fs20\\cf2 Assinatura\\par\r\n"
    "{\\*\\shppict{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}}{\\nonshppict{\\pict\\wmetafile8 "
    "0100}}\\pard\\par\r\n"
    "}\r\n";

// toPlainText turns paragraph and line separators into newlines, unlike rawText below.
QString plainText(const QByteArray& rtf) {
    QTextDocument document;
    RtfReader::read(rtf, document);
    return document.toPlainText();
}

// Line separators, tabs and no-break spaces as they are in the document.
QString rawText(const QByteArray& rtf) {
    QTextDocument document;
    RtfReader::read(rtf, document);
    return document.toRawText();
}

// charFormat gives the format of the character before the cursor, so the cursor goes one past the
// match's start to read the snippet's first character; a snippet that is not found gives a default
// format, which reads as normal weight with no foreground.
QTextCharFormat formatOf(const QTextDocument& document, const QString& snippet) {
    const QTextCursor found = document.find(snippet, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return {};
    QTextCursor first(found);
    first.setPosition(found.selectionStart() + 1);
    return first.charFormat();
}

Qt::Alignment alignmentOf(const QTextDocument& document, const QString& snippet) {
    // find is case-insensitive by default here, and the alignment is taken from the block holding
    // the first match.
    return document.find(snippet).block().blockFormat().alignment();
}

QString family(const QTextCharFormat& format) {
    // The reader sets the family list property, so its first entry is taken; it is empty when no
    // family was set.
    return format.property(QTextFormat::FontFamilies).toStringList().value(0);
}

// Anything with no justify, centre or right bit, AlignLeft or an unset alignment alike, reads as
// 'l', so the two compare equal.
char alignmentLetter(Qt::Alignment alignment) {
    if (alignment & Qt::AlignJustify)
        return 'j';
    if (alignment & Qt::AlignHCenter)
        return 'c';
    if (alignment & Qt::AlignRight)
        return 'r';
    return 'l';
}

// What a reader of the document sees, with unset properties taken from the document's defaults and
// neighbouring characters of the same look joined, so that two documents can be compared.
QStringList looks(const QTextDocument& document) {
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Each line starts with the block's alignment letter and a colon, e.g. 'c:' for a centred
        // paragraph.
        QString line = QString(QLatin1Char(alignmentLetter(block.blockFormat().alignment()))) + u':';
        QString lastLook;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // An unset family or size is taken from the document's default font, so a format that
            // states the default and one that leaves it unset look the same.
            const QString name = family(format).isEmpty() ? document.defaultFont().family() : family(format);
            const qreal size = format.hasProperty(QTextFormat::FontPointSize)
                                   ? format.fontPointSize()
                                   : document.defaultFont().pointSizeF();
            const QString look =
                QStringLiteral("[%1 %2 b%3 i%4 u%5 s%6 %7]")
                    .arg(name)
                    .arg(size)
                    .arg(format.fontWeight() >= QFont::DemiBold)
                    .arg(format.fontItalic())
                    .arg(format.fontUnderline())
                    .arg(format.fontStrikeOut())
                    .arg(format.foreground().style() == Qt::NoBrush ? QStringLiteral("auto")
                                                                    : format.foreground().color().name());
            // A look is written only when it changes, so text split into fragments of equal format
            // gives the same line as one fragment.
            if (look != lastLook)
                line += look;
            lastLook = look;
            line += it.fragment().text();
        }
        lines << line;
    }
    return lines;
}

// Braces balance when escaped ones are left out, and no group closes before it opened.
bool bracesBalance(const QByteArray& rtf) {
    // A backslash skips the byte after it, so escaped braces and backslashes never count; e.g.
    // '{a\}}' gives depth 1, the skipped '}', then depth 0, which balances.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// Whatever a document read from any bytes holds, writing it and reading that back gives the same text.
void verifyRewriteKeepsText(const QByteArray& input) {
    // The result of reading the input is not checked, because damaged input may be refused.
    // Whatever the reader put into the document must still be written as balanced RTF that reads
    // back with the same raw text. A failing QVERIFY here returns only from this helper.
    QTextDocument first;
    RtfReader::read(input, first);
    const QByteArray written = RtfWriter::write(first);
    QVERIFY2(bracesBalance(written), written.constData());
    QTextDocument second;
    QVERIFY(RtfReader::read(written, second));
    QCOMPARE(second.toRawText(), first.toRawText());
}

} // namespace

class TestRichText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhatAWordProcessorWrites() {
        QTextDocument document;
        QVERIFY(RtfReader::read(wordProcessorSample, document));
        QCOMPARE(
            document.toRawText(),
            QStringLiteral("Relatório Anual\u2029Serviço de manutenção, itálico, sublinhado e {chaves} com "
                           "\\barra.\u2028Segunda linha\tfim\u2029Assinatura\u2029"));

        const QTextCharFormat title = formatOf(document, QStringLiteral("Relatório"));
        QCOMPARE(family(title), QStringLiteral("Arial"));
        // '\fs' counts half-points, so '\fs32' is 16 points, '\fs24' 12 and '\fs20' 10.
        QCOMPARE(title.fontPointSize(), 16.0);
        QCOMPARE(title.fontWeight(), int(QFont::Bold));
        QCOMPARE(alignmentOf(document, QStringLiteral("Relatório")), Qt::AlignHCenter);

        const QTextCharFormat body = formatOf(document, QStringLiteral("Serviço"));
        QCOMPARE(family(body), QStringLiteral("Calibri"));
        QCOMPARE(body.fontPointSize(), 12.0);
        QCOMPARE(body.fontWeight(), int(QFont::Normal));
        // Before any '\cf' the foreground has no brush, not a black one.
        QCOMPARE(body.foreground().style(), Qt::NoBrush);
        QCOMPARE(alignmentOf(document, QStringLiteral("Serviço")), Qt::AlignJustify);

        QCOMPARE(formatOf(document, QStringLiteral("manutenção")).foreground().color(), QColor(255, 0, 0));
        // '\cf0' returns to automatic colour, not to black.
        QCOMPARE(formatOf(document, QStringLiteral(", itálico")).foreground().style(), Qt::NoBrush);
        QVERIFY(formatOf(document, QStringLiteral("itálico")).fontItalic());
        QVERIFY(!formatOf(document, QStringLiteral(", sub")).fontItalic());
        QVERIFY(formatOf(document, QStringLiteral("sublinhado")).fontUnderline());
        QVERIFY(!formatOf(document, QStringLiteral(" e {")).fontUnderline());

        const QTextCharFormat signature = formatOf(document, QStringLiteral("Assinatura"));
        // The name is read without its '{\*\falt ...}' alternative.
        QCOMPARE(family(signature), QStringLiteral("Times New Roman"));
        QCOMPARE(signature.fontPointSize(), 10.0);
        // Entry 0 of the colour table is the empty automatic one, so '\cf1' is red and '\cf2' is
        // (0, 77, 187).
        QCOMPARE(signature.foreground().color(), QColor(0, 77, 187));
        QCOMPARE(alignmentOf(document, QStringLiteral("Assinatura")), Qt::AlignRight);
    }

    void readsTheDefaultHeader() {
        QTextDocument document;
        QVERIFY(RtfReader::read(defaultHeader, document));
        // '\b0' ends bold before the '\par', so the second line is of normal weight; '\fs16' gives
        // 8 points.
        QCOMPARE(document.toPlainText(), QStringLiteral("<NomeInstituicao>\n<CNPJInstituicao>"));
        const QTextCharFormat name = formatOf(document, QStringLiteral("<NomeInstituicao>"));
        QCOMPARE(name.fontWeight(), int(QFont::Bold));
        QCOMPARE(family(name), QStringLiteral("Arial"));
        QCOMPARE(name.fontPointSize(), 8.0);
        const QTextCharFormat cnpj = formatOf(document, QStringLiteral("<CNPJInstituicao>"));
        QCOMPARE(cnpj.fontWeight(), int(QFont::Normal));
        // The switch to '\f1' comes after this text, so the text stays in Arial.
        QCOMPARE(family(cnpj), QStringLiteral("Arial"));
        QCOMPARE(cnpj.fontPointSize(), 8.0);
    }

    void textOfEscapesAndWords_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Code page escapes are read whatever the case of their hex digits.
        QTest::newRow("code page escapes") << QByteArray("\\'e7\\'E3\\'80") << QStringLiteral("çã€");
        // Raw bytes above 0x7F decode to the same characters as their escapes.
        QTest::newRow("code page bytes") << QByteArray("a\xe7\xe3o") << QStringLiteral("ação");
        QTest::newRow("escaped braces and backslash") << QByteArray("\\{x\\}\\\\") << QStringLiteral("{x}\\");
        QTest::newRow("no-break space") << QByteArray("a\\~b") << QStringLiteral("a\u00A0b");
        QTest::newRow("typographic words") << QByteArray("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote"
                                                         "\\rdblquote")
                                           << QStringLiteral("—–•‘’“”");
        QTest::newRow("line break and tab")
            << QByteArray("a\\line b\\tab c") << QStringLiteral("a\u2028b\tc");
        // The optional hyphen adds nothing to the text.
        QTest::newRow("optional hyphen") << QByteArray("a\\-b") << QStringLiteral("ab");
        // Line ends in the file are not text; only control words make breaks.
        QTest::newRow("line ends of the file") << QByteArray("a\r\nb\nc") << QStringLiteral("abc");
        // A control word ends with its number and swallows one following space; '\bar-4' takes -4
        // as its number, and 'y' stays text.
        QTest::newRow("unknown word with number") << QByteArray("\\foo123 x\\bar-4y") << QStringLiteral("xy");
        // A '{\*' group is skipped whole, nested groups included, while an unknown word without
        // '\*' leaves its group's text shown.
        QTest::newRow("ignorable destination")
            << QByteArray("{\\*\\unknown hidden {nested}}visible") << QStringLiteral("visible");
        QTest::newRow("unknown group keeps its text")
            << QByteArray("{\\unknownword shown}") << QStringLiteral("shown");
        // The instruction is skipped and only the field's result is shown.
        QTest::newRow("field shows its result") << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"x\"}"
                                                              "{\\fldrslt link}}")
                                                << QStringLiteral("link");
        QTest::newRow("picture") << QByteArray("{\\pict\\pngblip 89504e47}after") << QStringLiteral("after");
        // '\bin3' takes the next three bytes '{}}' as data, so they close no group; the following
        // '}' ends the picture, and only 'x' is left.
        QTest::newRow("binary data") << QByteArray("{\\pict\\bin3 {}}}x") << QStringLiteral("x");
        // A '\'' not followed by two hex digits gives nothing, and the letters after it stay text.
        QTest::newRow("broken escape") << QByteArray("\\'zz") << QStringLiteral("zz");
        // A backslash before a line feed is read as '\par'.
        QTest::newRow("backslash and line end is a paragraph")
            << QByteArray("a\\\nb") << QStringLiteral("a\u2029b");
        // Text after the outermost group has closed is dropped.
        QTest::newRow("text after the document's group") << QByteArray("a}b") << QStringLiteral("a");
        // 231 is 'ç'; by default one fallback character follows and is skipped.
        QTest::newRow("unicode with fallback") << QByteArray("\\u231?x") << QStringLiteral("çx");
        QTest::newRow("longer fallback") << QByteArray("\\uc2\\u231??x") << QStringLiteral("çx");
        QTest::newRow("no fallback") << QByteArray("\\uc0\\u231 x") << QStringLiteral("çx");
        // A '\'' escape counts as one fallback character.
        QTest::newRow("escaped fallback") << QByteArray("\\u231\\'e7x") << QStringLiteral("çx");
        // The group's end stops the skipping after one of the two fallback characters, and the '}'
        // itself is not swallowed.
        QTest::newRow("fallback cut by a group end") << QByteArray("{\\uc2\\u231?}x") << QStringLiteral("çx");
        QTest::newRow("fallback length is per group")
            << QByteArray("{\\uc2 a}\\u231?x") << QStringLiteral("açx");
        // Negative values are 16-bit two's complement: -3913 + 65536 = 61623 = 0xF0B7.
        QTest::newRow("negative unicode") << QByteArray("\\u-3913?") << QStringLiteral("\uF0B7");
        // -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, a high and a low surrogate that join
        // into U+1F600.
        QTest::newRow("surrogate pair") << QByteArray("\\u-10179?\\u-8704?") << QStringLiteral("\U0001F600");
    }
    void textOfEscapesAndWords() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // Each body is wrapped in a minimal document header.
        QCOMPARE(rawText("{\\rtf1\\ansi " + body + "}"), text);
    }

    void formattingFollowsGroupsAndResets() {
        QTextDocument document;
        // '{\b a}' is bold only inside its group; '\b\i' makes 'c' both; '\plain' resets the
        // character format for 'd'; '\qc' centres the paragraph of 'e'; the next paragraph keeps
        // the centring across '\par' until '\pard'; '\b1' and '\b0' switch bold on and off
        // explicitly.
        RtfReader::read("{\\rtf1{\\b a}b\\b\\i c\\plain d\\qc e\\par f\\par\\pard g\\b1 h\\b0 i}", document);
        QCOMPARE(document.toPlainText(), QStringLiteral("abcde\nf\nghi"));
        QVERIFY(formatOf(document, QStringLiteral("a")).fontWeight() == QFont::Bold);
        QVERIFY(formatOf(document, QStringLiteral("b")).fontWeight() == QFont::Normal);
        QVERIFY(formatOf(document, QStringLiteral("c")).fontItalic());
        QVERIFY(!formatOf(document, QStringLiteral("d")).fontItalic());
        QVERIFY(formatOf(document, QStringLiteral("d")).fontWeight() == QFont::Normal);
        QVERIFY(formatOf(document, QStringLiteral("h")).fontWeight() == QFont::Bold);
        QVERIFY(formatOf(document, QStringLiteral("i")).fontWeight() == QFont::Normal);
        // Alignment belongs to the paragraph and holds until \pard.
        QCOMPARE(alignmentOf(document, QStringLiteral("e")), Qt::AlignHCenter);
        QCOMPARE(alignmentOf(document, QStringLiteral("f")), Qt::AlignHCenter);
        QCOMPARE(alignmentOf(document, QStringLiteral("g")), Qt::AlignLeft);
    }

    void fontAndColourTables_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QColor>("color");
        // Entries may be written without groups, each ended by ';'.
        QTest::newRow("entries without groups")
            << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fmodern Courier;}\\f1 x}")
            << QStringLiteral("Courier") << QColor();
        QTest::newRow("accented name") << QByteArray("{\\rtf1{\\fonttbl{\\f2 Fonte S\\'e3o;}}\\f2 x}")
                                       << QStringLiteral("Fonte São") << QColor();
        // A group's closing brace ends a name as well as ';' does.
        QTest::newRow("name without semicolon")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial}{\\f1 Verdana}}\\f1 x}") << QStringLiteral("Verdana")
            << QColor();
        // Font 9 is not in the table, so the '\deff1' font 'B' is used.
        QTest::newRow("unknown font is the default")
            << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f9 x}") << QStringLiteral("B")
            << QColor();
        QTest::newRow("colour") << QByteArray("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf1 x}")
                                << QString() << QColor(1, 2, 3);
        // An index past the table's end leaves the colour automatic.
        QTest::newRow("colour beyond the table")
            << QByteArray("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf5 x}") << QString() << QColor();
        QTest::newRow("automatic colour")
            << QByteArray("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf1\\cf0 x}") << QString() << QColor();
        // Components are clamped to 0..255: 300 becomes 255 and -5 becomes 0.
        QTest::newRow("components out of range")
            << QByteArray("{\\rtf1{\\colortbl;\\red300\\green-5\\blue7;}\\cf1 x}") << QString()
            << QColor(255, 0, 7);
    }
    void fontAndColourTables() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, family);
        QFETCH(QColor, color);
        QTextDocument document;
        RtfReader::read(rtf, document);
        QCOMPARE(document.toPlainText(), QStringLiteral("x"));
        const QTextCharFormat format = formatOf(document, QStringLiteral("x"));
        // '::' reaches the helper, because the local QString named family hides it.
        QCOMPARE(::family(format), family);
        // An invalid expected colour stands for an automatic foreground, which has no brush.
        if (color.isValid())
            QCOMPARE(format.foreground().color(), color);
        else
            QCOMPARE(format.foreground().style(), Qt::NoBrush);
    }

    void plainTextIsNotRichText() {
        QTextDocument document;
        document.setPlainText(QStringLiteral("old"));
        // Input that does not start with '{\rtf' is refused, and the document loses its old text
        // instead of keeping 'old'.
        QVERIFY(!RtfReader::read("Texto simples {\\rtf1}", document));
        QVERIFY(document.isEmpty());
        // Spaces and line ends before the header are allowed.
        QVERIFY(RtfReader::isRtf(" \r\n{\\rtf1}"));
    }

    void roundTripKeepsTextAndFormatting_data() {
        QTest::addColumn<QString>("html");
        QTest::newRow("styles") << QStringLiteral(
            "<p>plain <b>bold</b> <i>italic</i> <u>under</u> <s>strike</s> <b><i><u>all</u></i></b></p>");
        QTest::newRow("fonts and sizes")
            << QStringLiteral("<p><span style=\"font-family:'Courier New'; font-size:8pt\">small</span> "
                              "<span style=\"font-family:Arial; font-size:20pt\">big</span> "
                              "<span style=\"font-size:10.5pt\">half</span></p>");
        // Red is used twice and black is set explicitly, which looks() tells apart from automatic.
        QTest::newRow("colours") << QStringLiteral("<p><span style=\"color:#ff0000\">red</span> "
                                                   "<span style=\"color:#000000\">black</span> "
                                                   "<span style=\"color:#123456\">other</span> "
                                                   "<span style=\"color:#ff0000\">red again</span></p>");
        QTest::newRow("alignments") << QStringLiteral("<p align=left>l</p><p align=center>c</p>"
                                                      "<p align=right>r</p><p align=justify>j</p>");
        QTest::newRow("formatting inside a word") << QStringLiteral("<p>ab<b>cd</b>e<i>f</i></p>");
        // Empty paragraphs between others must survive the round trip.
        QTest::newRow("empty lines") << QStringLiteral("<p>a</p><p></p><p></p><p>b</p>");
        // 'white-space:pre' keeps the spaces and the tab; the characters cover escaped ones, the
        // code page, characters outside it and characters outside the basic plane.
        QTest::newRow("special characters")
            << QStringLiteral("<p style=\"white-space:pre\">{chaves} \\barra\\ ação € ł 日本 \U0001F600 "
                              "a\tb<br/>nova linha</p>");
        QTest::newRow("markers") << QStringLiteral(
            "<p align=center><b style=\"font-family:Arial; font-size:8pt\">"
            "&lt;NomeInstituicao&gt;</b></p><p>&lt;CNPJInstituicao&gt;</p>");
        QTest::newRow("empty document") << QString();
    }
    void roundTripKeepsTextAndFormatting() {
        QFETCH(QString, html);
        QTextDocument original;
        original.setHtml(html);
        const QByteArray rtf = RtfWriter::write(original);
        QTextDocument copy;
        QVERIFY(RtfReader::read(rtf, copy));
        // Looks and raw text are compared, not the file's bytes, since the file is the writer's
        // own form.
        QCOMPARE(looks(copy), looks(original));
        QCOMPARE(copy.toRawText(), original.toRawText());
        // Writing what was read gives the same file: nothing drifts over repeated saves.
        QCOMPARE(RtfWriter::write(copy), rtf);
    }

    void writesAFileWordProcessorsOpen() {
        QTextDocument document;
        document.setHtml(
            QStringLiteral("<p align=center><b>Título</b> <span style=\"color:#00ff00\">ç</span></p>"));
        const QByteArray rtf = RtfWriter::write(document);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
        QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 "));
        // The colour table starts with the empty automatic entry, followed by the single green
        // used.
        QVERIFY(rtf.contains("{\\colortbl ;\\red0\\green255\\blue0;}"));
        QVERIFY(rtf.contains("\\pard\\qc "));
        // 'í' is written as a code page escape, so the loop below can require every byte to be
        // 7-bit.
        QVERIFY(rtf.contains("T\\'edtulo"));
        QVERIFY(bracesBalance(rtf));
        for (const char c : rtf)
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, rtf.constData());
    }

    void picturesAreLeftOutOfTheText() {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("antes"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        cursor.insertImage(image);
        cursor.insertText(QStringLiteral("depois"));
        // The image is not written into the text, so reading back gives only the text around it.
        QCOMPARE(plainText(RtfWriter::write(document)), QStringLiteral("antesdepois"));
    }

    // The rich-text export writes its paragraphs one by one, without a document: a placed paragraph of
    // styled runs on tab stops and a picture come out as the document holding them is written.
    void paragraphsWrittenOneByOneAreWrittenAsTheDocument() {
        QFont font(QStringLiteral("Arial"), 12);
        font.setBold(true);
        QFont other(QStringLiteral("Courier"), 9);
        other.setItalic(true);
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Placement values are in pixels.
        RtfWriter::Placement placed;
        placed.pageBreak = true;
        placed.left = 10;
        placed.right = 20;
        placed.top = 30;
        placed.lineHeight = 17;
        placed.tabs = {QTextOption::Tab(100, QTextOption::RightTab),
                       QTextOption::Tab(200, QTextOption::CenterTab)};

        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Courier"), 9));
        QTextCursor cursor(&document);
        QTextBlockFormat block;
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        block.setLeftMargin(placed.left);
        block.setRightMargin(placed.right);
        block.setTopMargin(placed.top);
        block.setLineHeight(*placed.lineHeight, QTextBlockFormat::FixedHeight);
        block.setTabPositions(placed.tabs);
        block.setAlignment(Qt::AlignRight);
        cursor.setBlockFormat(block);
        QTextCharFormat red;
        red.setFont(font, QTextCharFormat::FontPropertiesAll);
        red.setForeground(QColor(Qt::red));
        cursor.insertText(QStringLiteral("Preço\t{1}"), red);
        QTextCharFormat italic;
        italic.setFont(other, QTextCharFormat::FontPropertiesAll);
        cursor.insertText(QStringLiteral(" ł"), italic);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("figura")), image);
        QTextImageFormat shown;
        shown.setName(QStringLiteral("figura"));
        shown.setWidth(8);
        shown.setHeight(4);
        cursor.insertImage(shown);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        RtfWriter::Options options;
        options.section = "\\paperw11910\r\n";
        options.placement = true;
        options.pictures = true;

        // The writer gets the document's default font so that it can write text in that font as
        // write() does.
        RtfWriter writer(document.defaultFont());
        writer.paragraph(Qt::AlignRight, &placed);
        // styleOf gives the style for a font and a colour; an invalid QColor is used where the
        // document's run has no foreground.
        writer.text(QStringLiteral("Preço\t{1}"), writer.styleOf(font, Qt::red));
        writer.text(QStringLiteral(" ł"), writer.styleOf(other, QColor()));
        writer.endParagraph();
        // A default Placement is used for the paragraphs that have no placement.
        const RtfWriter::Placement plain;
        writer.paragraph({}, &plain);
        writer.picture(image, 8, 4);
        writer.endParagraph();
        // A last empty paragraph matches the empty block that insertBlock left after the picture.
        writer.paragraph({}, &plain);
        writer.endParagraph();
        const QByteArray rtf = writer.file(options.section);
        QCOMPARE(rtf, RtfWriter::write(document, options));
        // Pixels become twips at 15 each: left 10 gives '\li150', right 20 gives '\ri300', top 30
        // gives '\sb450', line height 17 gives '\sl-255' (a negative '\sl' means exactly that
        // height), and tabs at 100 and 200 give 1500 and 3000.
        QVERIFY2(rtf.contains(
                     "\\pard\\qr\\pagebb\\li150\\ri300\\sb450\\sl-255\\slmult0\\tqr\\tx1500\\tqc\\tx3000 "),
                 rtf.constData());
        // The picture's shown size of 8×4 becomes 120×60 twips at the same rate, not the image's
        // own 4×2.
        QVERIFY2(rtf.contains("\\picwgoal120\\pichgoal60"), rtf.constData());
    }

    // A writer that writes blocks of one document, then of another made where the first was, writes each
    // in its own looks.
    void blocksOfADocumentMadeWhereAnotherWasKeepTheirLooks() {
        RtfWriter writer(QFont(QStringLiteral("Arial"), 10));
        for (const bool bold : {true, false}) {
            // Made and freed in turn, the two most often share an address.
            auto document = std::make_unique<QTextDocument>();
            QTextCursor cursor(document.get());
            QTextCharFormat format;
            format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(!bold);
            cursor.insertText(bold ? QStringLiteral("negrito") : QStringLiteral("italico"), format);
            writer.paragraph({});
            writer.block(document->begin(), false);
            writer.endParagraph();
        }
        QTextDocument read;
        QVERIFY(RtfReader::read(writer.file({}), read));
        const QTextBlock second = read.begin().next();
        QCOMPARE(second.text(), QStringLiteral("italico"));
        const QTextCharFormat looks = second.begin().fragment().charFormat();
        // Fails if the italic run of the second document comes out with the looks of the first.
        QVERIFY2(looks.fontItalic() && looks.fontWeight() < QFont::Bold, writer.file({}).constData());
    }
    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("plain") << QStringLiteral("Abc 123;<>") << QByteArray("Abc 123;<>");
        QTest::newRow("braces and backslash") << QStringLiteral("a{b}c\\d") << QByteArray("a\\{b\\}c\\\\d");
        // 'ç', 'ã' and '€' are in code page 1252 and get '\'' escapes.
        QTest::newRow("code page") << QStringLiteral("ação€") << QByteArray("a\\'e7\\'e3o\\'80");
        QTest::newRow("outside the code page") << QStringLiteral("ł") << QByteArray("{\\uc1\\u322?}");
        // A character outside the basic plane is written as two negative surrogate values, each in
        // its own group.
        QTest::newRow("outside the basic plane")
            << QStringLiteral("\U0001F600") << QByteArray("{\\uc1\\u-10179?}{\\uc1\\u-8704?}");
        // '\n' becomes '\par', U+2028 becomes '\line' and '\r' is dropped; the spaces after 'tab'
        // and 'par' end those control words.
        QTest::newRow("tab and line ends")
            << QStringLiteral("a\tb\nc\u2028d\re") << QByteArray("a\\tab b\\par c\\line de");
    }
    void escape() {
        QFETCH(QString, text);
        QFETCH(QByteArray, rtf);
        QCOMPARE(RtfWriter::escape(text), rtf);
    }

    void replaceMarkers_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("text");
        QTest::newRow("default header")
            << defaultHeader << QStringLiteral("Prefeitura Municipal de São José")
            << QStringLiteral("12.345.678/0001-90")
            << QStringLiteral("Prefeitura Municipal de São José\n12.345.678/0001-90");
        // Braces and backslashes in the values are escaped, so the file still balances and reads
        // back verbatim.
        QTest::newRow("braces, backslash and accents")
            << defaultHeader << QStringLiteral("Ação {Social} \\ Saúde}") << QStringLiteral("{1}")
            << QStringLiteral("Ação {Social} \\ Saúde}\n{1}");
        QTest::newRow("outside the code page")
            << defaultHeader << QStringLiteral("Łódź Ltda") << QString() << QStringLiteral("Łódź Ltda\n");
        // Markers are replaced whatever their case.
        QTest::newRow("markers in another case")
            << QByteArray("{\\rtf1 <nomeinstituicao> / <CNPJINSTITUICAO>}") << QStringLiteral("N")
            << QStringLiteral("C") << QStringLiteral("N / C");
        // Written straight after '\b', 'Ana' would join the control word as '\bAna', so the
        // replacement must keep them apart.
        QTest::newRow("right after a word")
            << QByteArray("{\\rtf1\\b<NomeInstituicao>\\b0\\fs16<CNPJInstituicao>}") << QStringLiteral("Ana")
            << QStringLiteral(" 12.3") << QStringLiteral("Ana 12.3");
        // '\\' is an escaped backslash, so the 'b' after it is text and the marker follows plain
        // text.
        QTest::newRow("after an escaped backslash")
            << QByteArray("{\\rtf1\\\\b<NomeInstituicao>}") << QStringLiteral("Ana") << QString()
            << QStringLiteral("\\bAna");
        // A marker broken by a group boundary is still replaced.
        QTest::newRow("split by a group")
            << QByteArray("{\\rtf1 <Nome{\\b Instituicao}> <CNPJInstituicao>}") << QStringLiteral("A{b}")
            << QStringLiteral("1") << QStringLiteral("A{b} 1");
        QTest::newRow("split by a word") << QByteArray("{\\rtf1 <Nome\\i Instituicao\\i0 >}")
                                         << QStringLiteral("Ana") << QString() << QStringLiteral("Ana");
        QTest::newRow("split by a line end") << QByteArray("{\\rtf1 <Nome\r\nInstituicao>}")
                                             << QStringLiteral("Ana") << QString() << QStringLiteral("Ana");
        // Values are not scanned again, so a marker inside a value stays as text.
        QTest::newRow("value holding a marker")
            << defaultHeader << QStringLiteral("<CNPJInstituicao> <NomeInstituicao>") << QStringLiteral("1")
            << QStringLiteral("<CNPJInstituicao> <NomeInstituicao>\n1");
        // A newline in the value becomes a paragraph break.
        QTest::newRow("value on two lines") << defaultHeader << QStringLiteral("linha 1\nlinha 2")
                                            << QStringLiteral("1") << QStringLiteral("linha 1\nlinha 2\n1");
        QTest::newRow("no markers") << QByteArray("{\\rtf1 nada}") << QStringLiteral("N")
                                    << QStringLiteral("C") << QStringLiteral("nada");
    }
    void replaceMarkers() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, name);
        QFETCH(QString, cnpj);
        QFETCH(QString, text);
        const QByteArray replaced = RtfMarkers::replace(
            rtf, {{QStringLiteral("<NomeInstituicao>"), name}, {QStringLiteral("<CNPJInstituicao>"), cnpj}});
        QVERIFY2(bracesBalance(replaced), replaced.constData());
        QCOMPARE(plainText(replaced), text);
    }

    void replacementKeepsTheFileAndTheFormat() {
        // Words this reader does not know stay as they were.
        QCOMPARE(RtfMarkers::replace("{\\rtf1{\\*\\keep me}\\qc <NomeInstituicao>}",
                                     QStringLiteral("<NomeInstituicao>"), QStringLiteral("A{B}\\ç")),
                 QByteArray("{\\rtf1{\\*\\keep me}\\qc A\\{B\\}\\\\\\'e7}"));

        QTextDocument header;
        RtfReader::read(
            RtfMarkers::replace(defaultHeader, {{QStringLiteral("<NomeInstituicao>"), QStringLiteral("Ana")},
                                                {QStringLiteral("<CNPJInstituicao>"), QStringLiteral("1")}}),
            header);
        QCOMPARE(formatOf(header, QStringLiteral("Ana")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(header, QStringLiteral("1")).fontWeight(), int(QFont::Normal));

        // A split marker takes the format of its first character.
        QTextDocument split;
        // The marker begins inside the bold coloured group and ends outside it; the value takes
        // the bold and the colour of the '<'.
        RtfReader::read(
            RtfMarkers::replace("{\\rtf1{\\colortbl;\\red9\\green8\\blue7;}x{\\b\\cf1 <Nome}Instituicao>}",
                                QStringLiteral("<NomeInstituicao>"), QStringLiteral("Ana")),
            split);
        QCOMPARE(split.toPlainText(), QStringLiteral("xAna"));
        QCOMPARE(formatOf(split, QStringLiteral("Ana")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(split, QStringLiteral("Ana")).foreground().color(), QColor(9, 8, 7));
        QCOMPARE(formatOf(split, QStringLiteral("x")).fontWeight(), int(QFont::Normal));
    }

    void containsLooksAtTheVisibleText_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<bool>("found");
        QTest::newRow("whole") << defaultHeader << true;
        // Unlike replace, contains matches case exactly.
        QTest::newRow("another case") << QByteArray("{\\rtf1 <NOMEinstituicao>}") << false;
        QTest::newRow("split") << QByteArray("{\\rtf1 <Nome{\\b Instituicao}>}") << true;
        QTest::newRow("absent") << QByteArray("{\\rtf1 <CNPJInstituicao>}") << false;
        // A marker found only in a skipped '{\*' group is not visible text.
        QTest::newRow("only in a hidden group")
            << QByteArray("{\\rtf1{\\*\\generator <NomeInstituicao>}x}") << false;
        // Bytes that are not RTF never contain a marker.
        QTest::newRow("not rich text") << QByteArray("<NomeInstituicao>") << false;
    }
    void containsLooksAtTheVisibleText() {
        QFETCH(QByteArray, rtf);
        QFETCH(bool, found);
        QCOMPARE(RtfMarkers::contains(rtf, QStringLiteral("<NomeInstituicao>")), found);
    }

    void damagedInputIsReadWithoutFailing_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << QByteArray("{\\rtf");
        QTest::newRow("groups left open") << QByteArray("{\\rtf1{{{{{ x");
        QTest::newRow("stray group ends") << QByteArray("{\\rtf1}}}}}}");
        QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 x\\");
        QTest::newRow("escape at the end") << QByteArray("{\\rtf1 x\\'");
        QTest::newRow("half an escape") << QByteArray("{\\rtf1 x\\'4");
        QTest::newRow("unicode at the end") << QByteArray("{\\rtf1 x\\u");
        QTest::newRow("minus at the end") << QByteArray("{\\rtf1 x\\u-");
        // A '\bin' length far past the end of the input.
        QTest::newRow("huge binary length") << QByteArray("{\\rtf1\\bin2147483647 x");
        QTest::newRow("negative binary length") << QByteArray("{\\rtf1\\bin-5 x}");
        QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999 x\\u99999999999 y\\cf-7 z}");
        // A fallback count far above the text left skips all of that text.
        QTest::newRow("huge fallback") << QByteArray("{\\rtf1\\uc999999\\u65 abcdefghijklmnop}");
        QTest::newRow("cut in the font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial");
        // 100000 open groups, far past any nesting limit.
        QTest::newRow("deep nesting") << "{\\rtf1" + QByteArray(100'000, '{') + "x";
        QTest::newRow("many group ends") << "{\\rtf1 x" + QByteArray(100'000, '}');
        // The length is given explicitly so that the two NUL bytes are kept; the literal is 14
        // bytes long.
        QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b\\\0c}", 14);
        QTest::newRow("very long word") << "{\\rtf1\\" + QByteArray(100'000, 'a') + " x}";
    }
    void damagedInputIsReadWithoutFailing() {
        QFETCH(QByteArray, rtf);
        verifyRewriteKeepsText(rtf);
    }

    void everyCutOfASampleIsRead() {
        for (const QByteArray& sample : {wordProcessorSample, defaultHeader}) {
            // Every prefix of the sample, from empty to whole.
            for (qsizetype length = 0; length <= sample.size(); ++length) {
                verifyRewriteKeepsText(sample.left(length));
                // A failed QVERIFY inside the helper returns only from the helper, so the failure
                // is checked here to stop and report the cut.
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(QStringLiteral("cut at %1").arg(length)));
            }
        }
        // Nothing is lost before the cut: the text up to a whole paragraph is there.
        const qsizetype cut = wordProcessorSample.indexOf("Assinatura");
        QVERIFY(
            plainText(wordProcessorSample.left(cut)).startsWith(QStringLiteral("Relatório Anual\nServiço")));
    }

    void randomBytesAreReadWithoutFailing() {
        // Bytes drawn mostly from the syntax's own characters reach the parser's corners.
        const QByteArray alphabet = "{}\\\\\\'*abcdefubinparqcfs0123456789- ;\r\n\xe7";
        // A fixed seed draws the same 2000 inputs on every run, and a failure reports its input in
        // hex to reproduce it.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 2000; ++round) {
            QByteArray rtf = "{\\rtf1";
            const int length = random.bounded(300);
            for (int i = 0; i < length; ++i)
                rtf += random.bounded(4) == 0 ? char(random.bounded(256))
                                              : alphabet.at(random.bounded(int(alphabet.size())));
            verifyRewriteKeepsText(rtf);
            if (QTest::currentTestFailed())
                QFAIL(rtf.toHex().constData());
        }
    }

    void nestingPastTheLimitKeepsItsPlace() {
        // 600 groups go past the reader's nesting limit, yet closing them must still return to the
        // outer level, so the bold set inside ends before 'y'.
        const QByteArray rtf = "{\\rtf1" + QByteArray(600, '{') + "\\b x" + QByteArray(600, '}') + "y}";
        QTextDocument document;
        RtfReader::read(rtf, document);
        QCOMPARE(document.toPlainText(), QStringLiteral("xy"));
        QCOMPARE(formatOf(document, QStringLiteral("x")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(document, QStringLiteral("y")).fontWeight(), int(QFont::Normal));
    }
};

QTEST_MAIN(TestRichText)
#include "tst_RichText.moc"
