#include "reports/export/LinhasTexto.h"

#include "reports/engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace LinhasTexto {

namespace {

// The runs of a block between two places of its text, each in its font and colour; neighbouring runs
// that look alike are one.
std::vector<TextRun> trechos(const QTextBlock& bloco, int inicio, int fim) {
    std::vector<TextRun> resultado;
    for (auto run = bloco.begin(); !run.atEnd(); ++run) {
        const QTextFragment fragmento = run.fragment();
        const int de = qMax(inicio, fragmento.position() - bloco.position());
        const int ate = qMin(fim, fragmento.position() - bloco.position() + fragmento.length());
        if (!fragmento.isValid() || de >= ate)
            continue;
        const QTextCharFormat formato = fragmento.charFormat();
        // What the run does not set comes from the document, as it prints.
        const QFont fonte = formato.font().resolve(bloco.document()->defaultFont());
        const QColor cor =
            formato.foreground().style() != Qt::NoBrush ? formato.foreground().color() : QColor(Qt::black);
        QString texto = bloco.text().mid(de, ate - de);
        texto.remove(QChar::ObjectReplacementCharacter);
        if (texto.isEmpty())
            continue;
        if (!resultado.empty() && resultado.back().font == fonte && resultado.back().color == cor)
            resultado.back().text += texto;
        else
            resultado.push_back({texto, fonte, cor});
    }
    return resultado;
}

void linhasDoRico(const RichTextItem& rico, std::vector<TextItem>& linhas, bool comTrechos) {
    QTextDocument documento;
    documento.setHtml(rico.html);
    TextMeasure::prepare(documento, rico.rect.width());
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next()) {
        const QTextLayout* layout = bloco.layout();
        const QPointF origem = documento.documentLayout()->blockBoundingRect(bloco).topLeft();
        const Qt::Alignment alinhamento = bloco.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
            const QTextLine linha = layout->lineAt(i);
            const double topo = origem.y() + linha.y() - rico.offset;
            // Only the lines the box shows: the rest print on the page before or after.
            if (topo + linha.height() / 2 < 0 || topo + linha.height() / 2 > rico.rect.height())
                continue;
            TextItem texto;
            const QString inteira = bloco.text().mid(linha.textStart(), linha.textLength());
            texto.text = inteira.trimmed();
            if (texto.text.isEmpty())
                continue;
            if (comTrechos) {
                // The runs of the trimmed text: from its first character that is not blank.
                int inicio = linha.textStart();
                while (inteira.at(inicio - linha.textStart()).isSpace())
                    ++inicio;
                texto.runs = trechos(bloco, inicio, inicio + int(texto.text.size()));
            }
            texto.rect = QRectF(rico.rect.left() + origem.x(), rico.rect.top() + topo, rico.rect.width(),
                                linha.height());
            texto.alignment = alinhamento == 0 ? Qt::AlignLeft : alinhamento;
            texto.color = Qt::black;
            linhas.push_back(texto);
        }
    }
}

} // namespace

std::vector<TextItem> daPagina(const PreparedPage& pagina, bool comTrechos) {
    std::vector<TextItem> linhas;
    linhas.reserve(pagina.items.size());
    for (const PageItem& item : pagina.items) {
        if (const auto* texto = std::get_if<TextItem>(&item))
            linhas.push_back(*texto);
        else if (const auto* rico = std::get_if<RichTextItem>(&item))
            linhasDoRico(*rico, linhas, comTrechos);
    }
    return linhas;
}

std::vector<Linha> linhas(std::vector<TextItem> textos) {
    // Half the height of a line of ten points at 96 pixels per inch.
    constexpr double MeiaLinha = 8;
    // Pages are laid out from the top down: most come in order already.
    const auto acima = [](const TextItem& a, const TextItem& b) { return a.rect.top() < b.rect.top(); };
    if (!std::is_sorted(textos.begin(), textos.end(), acima))
        std::stable_sort(textos.begin(), textos.end(), acima);
    std::vector<Linha> resultado;
    for (TextItem& texto : textos) {
        if (texto.text.trimmed().isEmpty())
            continue;
        if (resultado.empty() || texto.rect.top() - resultado.back().topo >= MeiaLinha)
            resultado.push_back({texto.rect.top(), texto.rect.bottom(), {}});
        Linha& linha = resultado.back();
        linha.fundo = qMax(linha.fundo, texto.rect.bottom());
        linha.textos.push_back(std::move(texto));
    }
    // The texts of a band's row come from left to right already, most often.
    const auto antes = [](const TextItem& a, const TextItem& b) { return a.rect.left() < b.rect.left(); };
    for (Linha& linha : resultado) {
        if (!std::is_sorted(linha.textos.begin(), linha.textos.end(), antes))
            std::stable_sort(linha.textos.begin(), linha.textos.end(), antes);
    }
    return resultado;
}

} // namespace LinhasTexto
