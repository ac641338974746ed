/*
 * Keeps a prepared report's fonts, messages and pages. fontIndex and addMessage keep their lists
 * free of duplicates. numberPages writes the page-number marks, and because the last-page number
 * comes from the page count, it must run after the last page is added. texts reads one page's text
 * items, and translate shifts any page item.
 */
#include "reports/engine/PreparedReport.h"

// Returns the position of an equal font and appends the font only when none matches, so indexes
// already handed out keep their meaning.
int PreparedReport::fontIndex(const QFont& font) {
    const qsizetype found = fonts.indexOf(font);
    if (found >= 0)
        return int(found);
    fonts.append(font);
    return int(fonts.size() - 1);
}

void PreparedReport::addMessage(const QString& message) {
    if (!messages.contains(message))
        messages.append(message);
}

void PreparedReport::numberPages() {
    const QString last = QString::number(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QString number = QString::number(i + 1);
        for (PageItem& item : pages[i].items) {
            auto* text = std::get_if<TextItem>(&item);
            // Only text items flagged as holding marks are changed, and the flag is then cleared,
            // so a second call leaves the numbers as they are.
            if (text == nullptr || !text->pageNumbers)
                continue;
            text->text.replace(PageNumberMark, number).replace(LastPageMark, last);
            text->pageNumbers = false;
        }
    }
}

QStringList PreparedReport::texts(int page) const {
    QStringList result;
    for (const PageItem& item : pages.at(std::size_t(page)).items) {
        if (const auto* text = std::get_if<TextItem>(&item))
            result << text->text;
    }
    return result;
}

// Moves every piece of geometry the item holds; the last branch covers every other alternative,
// moving its rect and each of its bars.
void PreparedReport::translate(PageItem& item, const QPointF& by) {
    std::visit(
        [&](auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, TextItem> || std::is_same_v<T, RichTextItem>) {
                it.rect.translate(by);
            } else if constexpr (std::is_same_v<T, ImageItem>) {
                it.target.translate(by);
            } else if constexpr (std::is_same_v<T, LineItem>) {
                it.line.translate(by);
            } else if constexpr (std::is_same_v<T, ShapeItem>) {
                it.rect.translate(by);
                it.points.translate(by);
            } else {
                it.rect.translate(by);
                for (QRectF& bar : it.bars)
                    bar.translate(by);
            }
        },
        item);
}
