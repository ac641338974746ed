/*
 * Drives TFrmEditor the way a user would and checks the results against rows in an embedded test
 * database. initTestCase opens one database and session for the whole run. Before each test, init
 * installs a fresh scripted UI service and a fresh report. That report's query supplies the fields
 * the autotext menu lists. After each test, cleanup requires every queued answer to have been
 * used. Each test makes its own text object, edits it, saves or leaves, and often opens a second
 * editor on the same id to see what came through.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "reports/designer/FrmEditor.h"
#include "reports/designer/LocalizarTexto.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

// The text editor of memos and rich texts on a report stored in a real database: formatting through its
// toolbar, what "Salvar" stores for each kind, files opened, field marks and the find.
class TestFrmEditor : public QObject {
    Q_OBJECT

private:
    // Inserts a text object of the given kind under the current report and returns its new id, so
    // each test works on an object with no stored value yet.
    qint64 objeto(int tipo) {
        return db_
            .scalar(
                QStringLiteral("insert into relobjetos (idrelatorio, idtipo, nome) values (?, ?, 'RLTexto1') "
                               "returning id"),
                {relatorio_, tipo})
            .toLongLong();
    }
    // Reads back the single property row of type 37 for the object; this is where the tests find
    // what "Salvar" wrote, as RTF or as UTF-8 text depending on the kind.
    QByteArray gravado(qint64 id) {
        return db_
            .scalar(QStringLiteral("select valor from relpropriedades where idobjeto = ? and idtipo = 37"),
                    {id})
            .toByteArray();
    }
    // Selects the characters from inicio, tamanho long.
    static void seleciona(QTextEdit* texto, int inicio, int tamanho) {
        // A cursor on the document, not the editor's own, so the selection is built first and then
        // handed to the editor in one step; the toolbar then updates once.
        QTextCursor cursor(texto->document());
        cursor.setPosition(inicio);
        cursor.setPosition(inicio + tamanho, QTextCursor::KeepAnchor);
        texto->setTextCursor(cursor);
    }
    // Returns the format of the character at posicao. QTextCursor::charFormat gives the format of
    // the character before the cursor, hence the +1. For example, posicao 6 in "Ação negrita"
    // reads the "e" of "negrita".
    static QTextCharFormat formatoEm(QTextEdit* texto, int posicao) {
        QTextCursor cursor(texto->document());
        cursor.setPosition(posicao + 1);
        return cursor.charFormat();
    }
    // Writes bytes to a file named nome in the temporary folder and returns its path, for the
    // open-file tests to choose.
    QString arquivo(const QString& nome, const QByteArray& bytes) {
        const QString caminho = pasta_.filePath(nome);
        QFile saida(caminho);
        // QVERIFY returns on failure, which a function returning QString cannot do, so it runs
        // inside a lambda. A failed open marks the test failed and the write then goes nowhere.
        [&] { QVERIFY(saida.open(QIODevice::WriteOnly)); }();
        saida.write(bytes);
        return caminho;
    }
    // What the user sees of a text, block by block: its text, whether it stands in a table or a list,
    // its alignment and the size, weight and slant of each run.
    static QStringList vista(const QTextDocument& documento) {
        QStringList linhas;
        for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next()) {
            QString linha = bloco.text();
            if (QTextCursor(bloco).currentTable() != nullptr)
                linha += QStringLiteral(" [tabela]");
            if (bloco.textList() != nullptr)
                linha += QStringLiteral(" [lista]");
            linha += QStringLiteral(" [alinhamento %1]")
                         .arg(int(bloco.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
            // One entry per fragment, that is per run of equal formatting, so a change of size,
            // weight or slant inside a line shows as a split.
            for (auto it = bloco.begin(); !it.atEnd(); ++it) {
                const QFont fonte = it.fragment().charFormat().font();
                linha += QStringLiteral(" [%1: %2%3%4]")
                             .arg(it.fragment().text())
                             .arg(fonte.pointSizeF())
                             .arg(fonte.bold() ? QStringLiteral(" negrito") : QString())
                             .arg(fonte.italic() ? QStringLiteral(" itálico") : QString());
            }
            linhas << linha;
        }
        return linhas;
    }
    // "Ação negrita" with "negrita" bold and red, centred, through the toolbar.
    void formata(TFrmEditor& editor) {
        // Positions 5 to 11 are "negrita", which is the 7-character selection below. The second
        // line is there so the tests can check that formatting stayed on the first block.
        editor.RichEdit1->setPlainText(QStringLiteral("Ação negrita\nsegunda linha"));
        seleciona(editor.RichEdit1, 5, 7);
        editor.Negrito1->trigger();
        // The answer is queued before Cor1 fires, because the colour dialog is modal. The handler
        // checks the dialog's object name, picks the red, and accepts.
        ui_->onModal(ScriptedUiService::checked([](QDialog& caixa) {
            QCOMPARE(caixa.objectName(), QStringLiteral("Caixa"));
            static_cast<QColorDialog&>(caixa).setCurrentColor(QColor(200, 0, 0));
            caixa.accept();
        }));
        editor.Cor1->trigger();
        // Centring acts on the block holding the selection, so only the first line is centred.
        editor.Centro1->trigger();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        // A single embedded database serves every test; init clears the reports between them.
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
    }
    void init() {
        // A new scripted service per test, so answers and recorded messages never leak from one
        // test to the next.
        ui_ = &ScriptedUiService::install();
        db_.exec(QStringLiteral("delete from relatorios"));
        // The query names two fields, codigo and "Descrição". autoTexto expects them as the marks
        // <CODIGO> and <DESCRIÇÃO>.
        relatorio_ =
            db_.scalar(QStringLiteral("insert into relatorios (titulo, menu, sql, modulo) values ('Itens', "
                                      "'MenuItens', ?, 'MIREL') returning id"),
                       {QStringLiteral("select 1 as codigo, 'a' as \"Descrição\" from rdb$database")})
                .toLongLong();
    }
    // Any answer a test queued but the code never asked for fails that test here.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }

    // A rich text keeps bold, colour, alignment and accents through the database; the toolbar shows
    // them again where the cursor stands.
    void richTextIdaEVolta() {
        const qint64 id = objeto(TFrmEditor::TipoRichText);
        {
            // The first editor lives in its own scope, so it is destroyed before the second one
            // reads the row.
            TFrmEditor editor(db_, id);
            QCOMPARE(editor.windowTitle(), QStringLiteral("Editor de Textos"));
            // "Salvar" is off until the text changes and goes off again after a save.
            QVERIFY(!editor.Salvar1->isEnabled());
            formata(editor);
            QVERIFY(editor.Salvar1->isEnabled());
            editor.SalvarClick();
            QVERIFY(editor.gravou());
            QVERIFY(!editor.Salvar1->isEnabled());
        }
        // A rich text is stored as RTF; compare memoGuardaTextoSimples, where the same edits store
        // plain text.
        QVERIFY(gravado(id).startsWith("{\\rtf"));
        TFrmEditor editor(db_, id);
        QCOMPARE(editor.RichEdit1->toPlainText(), QStringLiteral("Ação negrita\nsegunda linha"));
        QVERIFY(formatoEm(editor.RichEdit1, 6).font().bold());
        QCOMPARE(formatoEm(editor.RichEdit1, 6).foreground().color(), QColor(200, 0, 0));
        QVERIFY(!formatoEm(editor.RichEdit1, 1).font().bold());
        QCOMPARE(editor.RichEdit1->document()->firstBlock().blockFormat().alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(editor.RichEdit1->document()->lastBlock().blockFormat().alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        seleciona(editor.RichEdit1, 6, 2);
        QVERIFY(editor.Negrito1->isChecked());
        QVERIFY(editor.Centro1->isChecked());
        // In "Ação negrita\nsegunda linha" the first block takes positions 0 to 12, so position 15
        // falls inside "segunda". That is the second block, which is not bold and is left aligned.
        seleciona(editor.RichEdit1, 15, 2);
        QVERIFY(!editor.Negrito1->isChecked());
        QVERIFY(editor.Esquerda1->isChecked());
    }

    void memoGuardaTextoSimples() {
        const qint64 id = objeto(TFrmEditor::TipoMemo);
        TFrmEditor editor(db_, id);
        // The same bold, colour and centring as the rich text, yet the memo keeps only the
        // characters, encoded as UTF-8.
        formata(editor);
        editor.SalvarClick();
        QCOMPARE(QString::fromUtf8(gravado(id)), QStringLiteral("Ação negrita\nsegunda linha"));
    }

    // Closing without "Salvar" stores nothing.
    void fecharNaoGrava() {
        const qint64 id = objeto(TFrmEditor::TipoMemo);
        // A stored value is put in first so the test can show it is loaded on opening and left
        // untouched on leaving.
        db_.exec(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, 37, ?)"),
                 {id, QByteArray("Antes")});
        TFrmEditor editor(db_, id);
        QCOMPARE(editor.RichEdit1->toPlainText(), QStringLiteral("Antes"));
        editor.RichEdit1->setPlainText(QStringLiteral("Depois"));
        editor.Sair1->trigger();
        QVERIFY(!editor.gravou());
        QCOMPARE(gravado(id), QByteArray("Antes"));
    }

    void abrir_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("bytes");
        // A null string in this column means the file must be refused; an empty one would not.
        QTest::addColumn<QString>("texto"); // null: refused
        QTest::newRow("rtf") << QStringLiteral("modelo.rtf") << QByteArray("{\\rtf1\\ansi Rela\\'e7\\'e3o}")
                             << QStringLiteral("Relação");
        QTest::newRow("doc em rtf") << QStringLiteral("modelo.doc") << QByteArray("{\\rtf1 Texto}")
                                    << QStringLiteral("Texto");
        QTest::newRow("doc do Word") << QStringLiteral("modelo.doc")
                                     << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << QString();
        QTest::newRow("txt em Windows-1252")
            << QStringLiteral("nota.txt") << QByteArray("Rela\xE7\xE3o") << QStringLiteral("Relação");
        QTest::newRow("txt em UTF-8")
            << QStringLiteral("nota8.txt") << QStringLiteral("Relação").toUtf8() << QStringLiteral("Relação");
    }
    void abrir() {
        QFETCH(QString, nome);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, texto);
        TFrmEditor editor(db_, objeto(TFrmEditor::TipoRichText));
        // Text already in the editor, so a refusal can be seen to keep it.
        editor.RichEdit1->setPlainText(QStringLiteral("Anterior"));
        // The path is queued as the answer to the open-file dialog that AbrirClick shows.
        ui_->choose(arquivo(nome, bytes));
        editor.AbrirClick();
        QCOMPARE(
            ui_->messages().constFirst().filter,
            QStringLiteral("Arquivos Rich Text Format|*.rtf|Arquivos do Word|*.doc|Arquivos texto|*.txt "));
        if (texto.isNull()) {
            QCOMPARE(ui_->texts(), QStringList{QStringLiteral("O arquivo não está no formato RTF!")});
            QCOMPARE(editor.RichEdit1->toPlainText(), QStringLiteral("Anterior"));
        } else {
            QVERIFY(ui_->texts().isEmpty());
            QCOMPARE(editor.RichEdit1->toPlainText(), texto);
            // A freshly opened file counts as unchanged.
            QVERIFY(!editor.RichEdit1->document()->isModified());
        }
    }

    void salvarComo() {
        TFrmEditor editor(db_, objeto(TFrmEditor::TipoRichText));
        editor.RichEdit1->setPlainText(QStringLiteral("Relação"));
        // The chosen name has no extension; the file is then found as copia.rtf, so the editor
        // adds ".rtf".
        ui_->choose(pasta_.filePath(QStringLiteral("copia")));
        editor.SalvarcomoClick();
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Salvar modelo"));
        QCOMPARE(ui_->lastMessage().filter, QStringLiteral("Arquivos RTF|*.rtf"));
        QVERIFY(editor.abre(pasta_.filePath(QStringLiteral("copia.rtf"))));
        QCOMPARE(editor.RichEdit1->toPlainText(), QStringLiteral("Relação"));
    }

    // One entry per field of the report's query; choosing one puts its mark in at the cursor.
    void autoTexto() {
        TFrmEditor editor(db_, objeto(TFrmEditor::TipoMemo));
        QStringList entradas;
        for (QAction* entrada : editor.Autotexto1->actions())
            entradas << entrada->text();
        QCOMPARE(entradas, (QStringList{QStringLiteral("<CODIGO>"), QStringLiteral("<DESCRIÇÃO>")}));
        editor.RichEdit1->setPlainText(QStringLiteral("Item: "));
        editor.RichEdit1->moveCursor(QTextCursor::End);
        // Entry 1 is <DESCRIÇÃO>; it goes in at the cursor, which was moved past "Item: ".
        editor.Autotexto1->actions().at(1)->trigger();
        QCOMPARE(editor.RichEdit1->toPlainText(), QStringLiteral("Item: <DESCRIÇÃO>"));
    }

    void localizaComCaixa() {
        TFrmEditor editor(db_, objeto(TFrmEditor::TipoMemo));
        editor.RichEdit1->setPlainText(QStringLiteral("AÇÃO ação ação"));
        // The first hit is at 5, not 0, so the search is case-sensitive. Each later search starts
        // after the current selection: 5, then 10, then no more.
        QVERIFY(LocalizarTexto::localiza(*editor.RichEdit1, QStringLiteral("ação")));
        QCOMPARE(editor.RichEdit1->textCursor().selectionStart(), 5);
        QVERIFY(LocalizarTexto::localiza(*editor.RichEdit1, QStringLiteral("ação")));
        QCOMPARE(editor.RichEdit1->textCursor().selectionStart(), 10);
        // After the last hit, the failure shows a message box and returns false.
        QVERIFY(!LocalizarTexto::localiza(*editor.RichEdit1, QStringLiteral("ação")));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Texto não encontrado.")});
        // Nothing selected: from the start.
        editor.RichEdit1->moveCursor(QTextCursor::End);
        QVERIFY(LocalizarTexto::localiza(*editor.RichEdit1, QStringLiteral("AÇÃO")));
        QCOMPARE(editor.RichEdit1->textCursor().selectionStart(), 0);
    }

    void fonteETamanho() {
        const qint64 id = objeto(TFrmEditor::TipoRichText);
        TFrmEditor editor(db_, id);
        QCOMPARE(editor.ComboBox1->toolTip(), QStringLiteral("Fonte"));
        QCOMPARE(editor.ComboBox2->itemText(0), QStringLiteral("8"));
        // Sixteen sizes, beginning at 8.
        QCOMPARE(editor.ComboBox2->count(), 16);
        // An empty text opens at size 10, one of the list's sizes.
        QCOMPARE(editor.ComboBox2->currentText(), QStringLiteral("10"));
        QVERIFY(editor.ComboBox2->findText(editor.ComboBox2->currentText()) >= 0);
        editor.RichEdit1->insertPlainText(QStringLiteral("x"));
        QCOMPARE(formatoEm(editor.RichEdit1, 1).font().pointSizeF(), 10.0);
        editor.RichEdit1->setPlainText(QStringLiteral("grande"));
        editor.RichEdit1->selectAll();
        editor.ComboBox2->setCurrentText(QStringLiteral("24"));
        // Typing a size only takes effect on Return; it then applies to the whole selection.
        QTest::keyClick(editor.ComboBox2, Qt::Key_Return);
        QCOMPARE(formatoEm(editor.RichEdit1, 2).fontPointSize(), 24.0);
        editor.SalvarClick();
        // A second editor on the same id, while the first is still open, reads the size back from
        // the stored RTF.
        TFrmEditor outro(db_, id);
        QCOMPARE(formatoEm(outro.RichEdit1, 2).fontPointSize(), 24.0);
    }

    void colarHtml_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("textos"); // what must be there after the reload
        // Sizes per row: 20 for the h1 and 12 for the h3, measured at the first character after
        // the reload.
        QTest::addColumn<double>("titulo");      // the size of the first line after the reload
        QTest::newRow("título e tabela")
            << QStringLiteral("<h1>Relação de itens</h1><table border=1><tr><td>Código</td><td>Item</td></tr>"
                              "<tr><td>1</td><td>Parafuso</td></tr></table><p>Fim</p>")
            << QStringList{QStringLiteral("Relação de itens"), QStringLiteral("Código"),
                           QStringLiteral("Parafuso"), QStringLiteral("Fim")}
            << 20.0;
        QTest::newRow("lista e estilos")
            << QStringLiteral("<h3 align=center>Avisos</h3><ul><li><b>Um</b></li><li><i>Dois</i></li></ul>"
                              "<p style=\"font-size:18pt\">Grande</p>")
            << QStringList{QStringLiteral("Avisos"), QStringLiteral("Um"), QStringLiteral("Dois"),
                           QStringLiteral("Grande")}
            << 12.0;
    }
    // Pasted HTML shows what "Salvar" can keep: after saving and opening again the text looks as it did
    // before saving, headings at their size, the cells of a table among the lines.
    void colarHtml() {
        QFETCH(QString, html);
        QFETCH(QStringList, textos);
        QFETCH(double, titulo);
        const qint64 id = objeto(TFrmEditor::TipoRichText);
        QStringList antes;
        {
            TFrmEditor editor(db_, id);
            // The clipboard takes ownership of the QMimeData, so it is not deleted here.
            auto* dados = new QMimeData;
            dados->setHtml(html);
            QGuiApplication::clipboard()->setMimeData(dados);
            editor.Colar1->trigger();
            // The view is taken after pasting and before saving; it must match the view after
            // reopening, so the paste may only show formatting that the save can keep.
            antes = vista(*editor.RichEdit1->document());
            editor.SalvarClick();
        }
        TFrmEditor editor(db_, id);
        const QStringList depois = vista(*editor.RichEdit1->document());
        QCOMPARE(depois, antes);
        for (const QString& texto : textos)
            QVERIFY2(editor.RichEdit1->toPlainText().contains(texto), qPrintable(texto));
        QCOMPARE(formatoEm(editor.RichEdit1, 0).font().pointSizeF(), titulo);
        // Both headings must come back bold.
        QVERIFY(formatoEm(editor.RichEdit1, 0).font().bold());
    }

private:
    // The embedded database that initTestCase opens through db_.
    TestDatabase base_;
    // The field marks read the report's query through the program's session.
    TDM dm_;
    // A reference into dm_; it is bound in declaration order, so it must stay declared after dm_.
    Database& db_ = dm_.ZConnection1;
    // The program folder that the session is opened on.
    QTemporaryDir programa_;
    // Folder for the files the tests write and choose.
    QTemporaryDir pasta_;
    ScriptedUiService* ui_ = nullptr;
    // Id of the report that init makes fresh for each test; each text object is created under it.
    qint64 relatorio_ = 0;
};

QTEST_MAIN(TestFrmEditor)
#include "tst_FrmEditor.moc"
