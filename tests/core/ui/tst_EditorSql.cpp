#include "core/ui/DialogoLocalizar.h"
#include "core/ui/EditorSql.h"
#include "tests/support/ScriptedUiService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The SQL editor of the export, import and report windows: find, replace and F3 with the texts kept for
// the whole run (shared by every editor), undo, and the modified flag its windows ask about.
class TestEditorSql : public QObject {
    Q_OBJECT

private:
    // Where the selection starts, and what it holds.
    static QString selecao(const EditorSql& editor) {
        return QString::number(editor.textCursor().selectionStart()) + QLatin1Char(':') +
               editor.textCursor().selectedText();
    }

private Q_SLOTS:
    void initTestCase() { ui_ = &ScriptedUiService::install(); }

    void findReplaceAndF3KeepTheirTexts() {
        QWidget janela;
        auto* primeiro = new EditorSql(&janela);
        primeiro->setPlainText(QStringLiteral("select nome from t where nome = 1\nselect NOME from u"));
        janela.show();
        QTest::keyClick(primeiro, Qt::Key_F, Qt::ControlModifier);
        DialogoLocalizar* caixa = primeiro->dialogo();
        QVERIFY(caixa != nullptr && caixa->isVisible());
        QVERIFY(caixa->EditSubstituir->isHidden());
        caixa->EditLocalizar->setText(QStringLiteral("nome"));
        caixa->ButtonLocalizar->click();
        QCOMPARE(selecao(*primeiro), QStringLiteral("7:nome"));
        // F3 goes on without the box, without regard to case, and starts again at the top.
        QVERIFY(primeiro->fechaDialogos());
        QVERIFY(!primeiro->fechaDialogos());
        QStringList achados;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(primeiro, Qt::Key_F3);
            achados << selecao(*primeiro);
        }
        QCOMPARE(achados, (QStringList{"25:nome", "41:NOME", "7:nome"}));

        // Another editor's replace box starts with the kept text.
        auto* segundo = new EditorSql(&janela);
        const QString original = QStringLiteral("select nome, sobrenome from pessoas where nome <> ''");
        segundo->setPlainText(original);
        QTest::keyClick(segundo, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(segundo->dialogo()->EditLocalizar->text(), QStringLiteral("nome"));
        QVERIFY(!segundo->dialogo()->EditSubstituir->isHidden());
        segundo->dialogo()->EditSubstituir->setText(QStringLiteral("apelido"));
        segundo->dialogo()->ButtonTodos->click();
        QCOMPARE(segundo->toPlainText(),
                 QStringLiteral("select apelido, sobreapelido from pessoas where apelido <> ''"));
        QCOMPARE(EditorSql::TextoSubstituir, QStringLiteral("apelido"));
        // All the replacements are one step to undo.
        QTest::keyClick(segundo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(segundo->toPlainText(), original);

        // One at a time: the selected match is replaced and the next one selected.
        segundo->moveCursor(QTextCursor::Start);
        QVERIFY(segundo->localizaProxima());
        QVERIFY(segundo->substitui());
        QCOMPARE(segundo->toPlainText().left(22), QStringLiteral("select apelido, sobren"));
        QCOMPARE(selecao(*segundo), QStringLiteral("21:nome"));

        ui_->clear();
        EditorSql::TextoLocalizar = QStringLiteral("tabela_ausente");
        QTest::keyClick(segundo, Qt::Key_F3);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Texto não encontrado.")});
    }

    void theModifiedFlagFollowsTyping() {
        EditorSql editor;
        editor.setPlainText(QStringLiteral("select 1 from rdb$database"));
        editor.setModificado(false);
        QVERIFY(!editor.modificado());
        editor.show();
        editor.moveCursor(QTextCursor::End);
        QTest::keyClicks(&editor, QStringLiteral(" where 1 = 1"));
        QVERIFY(editor.modificado());
        editor.setModificado(false);
        QVERIFY(!editor.modificado());
    }

private:
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestEditorSql)
#include "tst_EditorSql.moc"
