#include "reports/export/LinhasTexto.h"

#include "reports/engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace LinhasTexto {

namespace {

void linhasDoRico(const RichTextItem& rico, std::vector<TextItem>& linhas) {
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
            texto.text = bloco.text().mid(linha.textStart(), linha.textLength()).trimmed();
            if (texto.text.isEmpty())
                continue;
            texto.rect = QRectF(rico.rect.left() + origem.x(), rico.rect.top() + topo, rico.rect.width(),
                                linha.height());
            texto.alignment = alinhamento == 0 ? Qt::AlignLeft : alinhamento;
            texto.color = Qt::black;
            linhas.push_back(texto);
        }
    }
}

} // namespace

std::vector<TextItem> daPagina(const PreparedPage& pagina) {
    std::vector<TextItem> linhas;
    linhas.reserve(pagina.items.size());
    for (const PageItem& item : pagina.items) {
        if (const auto* texto = std::get_if<TextItem>(&item))
            linhas.push_back(*texto);
        else if (const auto* rico = std::get_if<RichTextItem>(&item))
            linhasDoRico(*rico, linhas);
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
